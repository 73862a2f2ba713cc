// The scripted player's queue and the checks that go with runs through the main loop.
#include "harness/player.h"

namespace harness {

void Player::input(Input in) { steps.push_back({Kind::Input, in, nullptr, nullptr}); }

void Player::click(Input at)
{
    input(at);
    input(pressed(at));
    input(at);
}

void Player::waitUntil(std::function<bool()> condition, Input meanwhile)
{
    steps.push_back({Kind::Wait, meanwhile, std::move(condition), nullptr});
}

void Player::then(std::function<void()> action) { steps.push_back({Kind::Action, {}, nullptr, std::move(action)}); }

void Player::prepend(const Player& other) { steps.insert(steps.begin(), other.steps.begin(), other.steps.end()); }

Input Player::next()
{
    while (!steps.empty()) {
        Step step = steps.front();
        if (step.kind == Kind::Action) {
            steps.pop_front();
            step.action();
            continue;
        }
        if (step.kind == Kind::Wait) {
            if (!step.condition()) return last = step.in;
            steps.pop_front();
            continue;
        }
        steps.pop_front();
        return last = step.in;
    }
    return last;
}

bool tableFrameSince(size_t since)
{
    const auto& records = log();
    for (size_t i = since; i < records.size(); ++i) {
        if (records[i].kind == Event::Rest && records[i].seconds == 0.001) return true;
    }
    return false;
}

bool shownBright(const Picture& shown, const Picture& card, int x, int y, int stride)
{
    for (int j = 0; j < card.height; j += stride) {
        for (int i = 0; i < card.width; i += stride) {
            if (card.at(i, j).a == 255 && shown.at(x + i, y + j) != card.at(i, j)) return false;
        }
    }
    return true;
}

}  // namespace harness
