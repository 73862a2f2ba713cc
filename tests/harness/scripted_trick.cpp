// The trick that passes every screen: a queue of player steps, each waiting for the screen it
// acts on by the hot item the last flip showed.
#include "harness/scripted_trick.h"

#include "core/game_state.h"
#include "input/input.h"
#include "app/app.h"
#include "screens/screens.h"

namespace harness {
namespace {

// Positions inside the settings panel's hit rectangles.
constexpr Input deck24{410, 260, 0, false};
constexpr Input animationsToggle{410, 290, 0, false};
constexpr Input closeButton{380, 365, 0, false};

}  // namespace

ScriptedTrick::ScriptedTrick(std::function<void(const Moment&)> alsoAtFlip) : testAtFlip(std::move(alsoAtFlip))
{
    onFlip([this](const Moment& m) {
        hotAtFlip = hotItem;
        if (testAtFlip) testAtFlip(m);
    });
    script([this](const Moment&) { return next(); });
    continueAfterDeal();
    for (int row : {0, 2}) player.click(rowBox(row));
    player.click(revealButton);
    player.waitUntil([this] { return hotAtFlip == HOT_REVEAL_OK; }, continueButton);
    player.click(continueButton);
    player.waitUntil([this] { return hotAtFlip == HOT_MENU_SETTINGS; }, settingsButton);
    player.click(settingsButton);
    player.waitUntil([this] { return hotAtFlip == HOT_SETTINGS_OK; }, closeButton);
    player.click(deck24);
    player.click(animationsToggle);
    player.click(closeButton);
    player.waitUntil([this] { return hotAtFlip == HOT_MENU_NEW_DEAL; }, newDealButton);
    player.click(newDealButton);
    continueAfterDeal();
    player.waitUntil([this] { return hotAtFlip == HOT_MENU_EXIT; }, exitButton);
    player.click(exitButton);
}

ScriptedTrick::~ScriptedTrick()
{
    onFlip({});
    script([](const Moment&) { return Input{}; });
}

void ScriptedTrick::play()
{
    showTitleScreen();
    runMainTableScreen();
}

void ScriptedTrick::continueAfterDeal()
{
    player.waitUntil([this] { return hotAtFlip == HOT_DEAL_OK; }, continueButton);
    player.click(continueButton);
    player.input(awayFromControls);
    player.waitUntil([this] { return hotAtFlip == HOT_NONE; }, awayFromControls);
}

}  // namespace harness
