// The end-to-end tests' eyes, lent to the web tests (tests/web), which take the browser's
// pictures themselves: what a picture of the game shows, recognised as the native tests
// recognise it, and the native game's own pictures of the same screens to compare with.
//   web_screens judge <picture.png>    one line of JSON: which screen it is, the dealt cards and
//                                      the grid's, the ticks, the controls' middles (in picture
//                                      pixels), for a picture at an art scale of 1, 2 or 3 ("scale"
//                                      0 and nothing else for a picture of another size)
//   web_screens sharpness <picture.png>  one line of JSON: how sharp the dealt cards' ink is in a
//                                      picture of the dealing wait at any size (inkEdgeRise)
//   web_screens native <folder>        the native game on a virtual X server of its own: its title
//                                      at rest, dealing wait and table, saved as PNGs there
//   web_screens areas                  one line of JSON: every control's hit rectangle and touch
//                                      area, by hot id
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/game_screens.h"
#include "gfx/atlas.h"
#include "e2e/x_session.h"
#include "input/input.h"

namespace {

using e2e::Image;

constexpr double hangTimeout = e2e::hangTimeout;
constexpr double titleQuiet = 0.25;  // a screen at rest: its picture unchanged this long
constexpr int restX = 400;  // where the pointer rests on the table, over no control
constexpr int restY = 20;

Image loadPicture(const char* path)
{
    Image image;
    ALLEGRO_BITMAP* bitmap = al_load_bitmap(path);
    if (bitmap == nullptr) return image;
    image.width = al_get_bitmap_width(bitmap);
    image.height = al_get_bitmap_height(bitmap);
    image.rgb.resize(static_cast<size_t>(3 * image.width * image.height));
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    for (int y = 0; y < image.height; ++y) {
        const auto* row = static_cast<const unsigned char*>(region->data) + static_cast<ptrdiff_t>(y) * region->pitch;
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c) image.rgb[static_cast<size_t>(3 * (y * image.width + x) + c)] = row[4 * x + c];
        }
    }
    al_unlock_bitmap(bitmap);
    al_destroy_bitmap(bitmap);
    return image;
}

bool savePicture(const Image& image, const std::string& path)
{
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(image.width, image.height);
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    for (int y = 0; y < image.height; ++y) {
        auto* row = static_cast<unsigned char*>(region->data) + static_cast<ptrdiff_t>(y) * region->pitch;
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c) row[4 * x + c] = image.rgb[static_cast<size_t>(3 * (y * image.width + x) + c)];
            row[4 * x + 3] = 255;
        }
    }
    al_unlock_bitmap(bitmap);
    const bool saved = al_save_bitmap(path.c_str(), bitmap);
    al_destroy_bitmap(bitmap);
    return saved;
}

std::string list(const std::vector<int>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text + "]";
}

const char* truth(bool value) { return value ? "true" : "false"; }

int judge(const char* path)
{
    Image picture = loadPicture(path);
    picture.scale = picture.width / 800;
    if (picture.empty()) {
        std::fprintf(stderr, "%s: no picture\n", path);
        return 1;
    }
    // A canvas between two sizes (the page has sized it, the game not drawn at that size yet), or
    // one whose picture lies at no whole art scale: nothing recognised.
    if (picture.scale < 1 || picture.scale > atlas::largestArtScale || picture.width != 800 * picture.scale ||
        picture.height != 600 * picture.scale) {
        std::printf("{\"scale\":0}\n");
        return 0;
    }
    std::vector<int> menu, rows, toggles;
    for (int i = 0; i < 4; ++i) menu.push_back(e2e::menuButtonShown(picture, i) ? 1 : 0);
    for (int i = 0; i < 4; ++i) rows.push_back(e2e::rowTicked(picture, i) ? 1 : 0);
    for (int j = 0; j < 2; ++j) toggles.push_back(e2e::toggleTicked(picture, j) ? 1 : 0);
    const bool dealing = e2e::dealingWait(picture);
    const bool idle = e2e::tableIdle(picture);
    std::vector<int> deal, grid;
    if (dealing) {
        for (const e2e::DealtCard& card : e2e::recogniseDeal(picture, e2e::sheet(picture.scale))) {
            deal.push_back(card.face);
        }
    }
    if (idle) grid = e2e::recogniseGrid(picture, e2e::sheet(picture.scale));
    std::string controls = "{";
    const std::pair<const char*, int> named[] = {
        {"dealOk", HOT_DEAL_OK}, {"reveal", HOT_MENU_REVEAL}, {"newDeal", HOT_MENU_NEW_DEAL},
        {"settings", HOT_MENU_SETTINGS}, {"exit", HOT_MENU_EXIT}, {"revealOk", HOT_REVEAL_OK},
        {"row1", HOT_ROW_1}, {"row2", HOT_ROW_2}, {"row3", HOT_ROW_3}, {"row4", HOT_ROW_4},
        {"deck52", HOT_DECK_52}, {"settingsOk", HOT_SETTINGS_OK}};
    for (const auto& [name, id] : named) {
        if (controls.size() > 1) controls += ",";
        controls += "\"" + std::string(name) + "\":[" + std::to_string(e2e::middleX(id)) + "," +
                    std::to_string(e2e::middleY(id)) + "]";
    }
    controls += "}";
    std::printf("{\"scale\":%d,\"dealingWait\":%s,\"revealWait\":%s,\"tableIdle\":%s,\"settingsOpen\":%s,\"menuButtons\":%s,"
                "\"rowTicks\":%s,\"toggleTicks\":%s,\"deal\":%s,\"grid\":%s,\"gridSlots\":%s,\"controls\":%s}\n",
                picture.scale, truth(dealing), truth(e2e::revealWait(picture)), truth(idle), truth(e2e::settingsOpen(picture)),
                list(menu).c_str(), list(rows).c_str(), list(toggles).c_str(), list(deal).c_str(), list(grid).c_str(),
                [] {
                    std::vector<int> corners;
                    for (int s = 0; s < 20; ++s) {
                        corners.push_back(e2e::gridSlotX(s));
                        corners.push_back(e2e::gridSlotY(s));
                    }
                    return list(corners);
                }().c_str(),
                controls.c_str());
    return 0;
}

// The dealt cards of a dealing wait shown at any size: each card dealt second in a pair lies
// whole, within a few pixels of its place (its random offset), and the median of all their ink's
// steps to the white is how sharp the picture shows them, in the picture's own pixels.
int sharpness(const char* path)
{
    const Image picture = loadPicture(path);
    if (picture.empty()) return 1;
    const double scale = picture.width / 800.0;
    // Inside the card wherever its offset put it (up to 9 right, 19 up), and inside its rounded
    // edge: pips and letters on white only.
    constexpr int left = 15, right = 76, top = 6, bottom = 94;
    std::vector<e2e::Rect> cards;
    for (int k = 1; k < 20; k += 2) {
        const int baseX = 50 + 145 * ((k % 10) / 2) + 30, baseY = 100 + 170 * (k / 10);
        const int x = static_cast<int>(std::ceil((baseX + left) * scale));
        const int y = static_cast<int>(std::ceil((baseY + top) * scale));
        cards.push_back({x, y, static_cast<int>((baseX + right) * scale) - x, static_cast<int>((baseY + bottom) * scale) - y});
    }
    std::printf("{\"width\":%d,\"height\":%d,\"inkEdgeRise\":%.3f}\n", picture.width, picture.height,
                e2e::inkEdgeRise(picture, cards));
    return 0;
}

// Every control's hit rectangle and touch area (input/input.h), bounds inclusive, by hot id.
int areas()
{
    std::string text = "{";
    for (const HotRect& hit : hotRects) {
        for (const HotRect& touch : touchAreas) {
            if (touch.id != hit.id) continue;
            if (text.size() > 1) text += ",";
            text += "\"" + std::to_string(hit.id) + "\":{\"hit\":" +
                    list({hit.left, hit.right, hit.top, hit.bottom}) + ",\"touch\":" +
                    list({touch.left, touch.right, touch.top, touch.bottom}) + "}";
        }
    }
    std::printf("%s}\n", text.c_str());
    return 0;
}

// The title at rest. Its fade-in brightens it step by step, and however slowly a busy machine
// draws the steps, the picture it holds until its fade-out darkens it is its brightest: the
// title is watched until it darkens, and its brightest picture kept. (A picture that merely
// stays the same for a while can be a step of the fade that a busy machine held up.)
Image titleAtRest(const e2e::GameProcess& game)
{
    constexpr double darkening = 0.5;  // mean brightness lost once the fade-out has begun
    Image brightest;
    const auto start = e2e::Clock::now();
    while (e2e::secondsSince(start) < hangTimeout) {
        const Image shot = game.screenshot();
        if (shot.empty()) break;
        if (brightest.empty() || shot.meanBrightness() > brightest.meanBrightness()) {
            brightest = shot;
        } else if (shot.meanBrightness() < brightest.meanBrightness() - darkening) {
            return brightest;
        }
    }
    return {};
}

// The same three screens the web tests compare: the title at rest, the dealing wait, the table.
int native(const std::string& folder)
{
    e2e::XServer server;
    e2e::GameProcess game(server, e2e::gameExecutable(), e2e::gameDirectory());
    if (!game.findWindow(hangTimeout)) {
        std::fprintf(stderr, "the native game's window never appeared\n");
        return 1;
    }
    const Image title = titleAtRest(game);
    game.click(400, 300);  // on the title, or on the table of the deal its end began: on no control
    const Image dealing = game.waitFor(e2e::dealingWait, hangTimeout);
    game.click(e2e::middleX(HOT_DEAL_OK), e2e::middleY(HOT_DEAL_OK));
    // The pointer off every control, so that no highlight shows on the table.
    game.moveTo(restX, restY);
    game.waitFor(e2e::tableIdle, hangTimeout);
    const Image table = game.waitForSteadyPicture(titleQuiet, hangTimeout);
    if (title.empty() || dealing.empty() || table.empty()) {
        std::fprintf(stderr, "the native game did not show its title, dealing wait and table\n");
        return 1;
    }
    const bool saved = savePicture(title, folder + "/title.png") && savePicture(dealing, folder + "/dealing.png") &&
                       savePicture(table, folder + "/table.png");
    return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!al_init() || !al_init_image_addon()) return 1;
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "judge") return judge(argv[2]);
    if (command == "native") return native(argv[2]);
    if (command == "sharpness") return sharpness(argv[2]);
    if (argc == 2 && std::string(argv[1]) == "areas") return areas();
    std::fprintf(stderr, "usage: web_screens judge <picture.png> | sharpness <picture.png> | native <folder> | areas\n");
    return 2;
}
