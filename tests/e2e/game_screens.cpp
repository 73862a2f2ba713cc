/*
 * Recognises the game's screens by comparing fixed places in a screenshot with pieces of the
 * generated sheet. Each test picks the sheet by the picture's own scale, so the caller must have
 * set that scale before asking. Places are written in 800 x 600 coordinates whatever the scale.
 * Buttons go through showsPiece and ticks through showsTick, while control middles come from the
 * game's own hit rectangles.
 */
#include "e2e/game_screens.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/data_names.h"
#include "gfx/atlas.h"
#include "input/input.h"

namespace e2e {
namespace {

constexpr int continueX = 650;  // the dealing and reveal continue buttons
constexpr int continueY = 515;
constexpr int menuX = 650;
constexpr int menuTop = 448;
constexpr int menuPitch = 35;
constexpr int closeButtonX = 315;
constexpr int closeButtonY = 350;
constexpr int newDealButton = 1;
constexpr int exitButton = 3;
constexpr int lastSlot = 19;
constexpr int rowTickX = 610;  // row box i's tick at (610, 94 + 124 i)
constexpr int rowTickTop = 94;
constexpr int rowPitch = 124;
constexpr int toggleTickX = 405;  // toggle j's tick at (405, 285 + 30 j)
constexpr int toggleTickTop = 285;
constexpr int togglePitch = 30;

const HotRect& hotRect(int id)
{
    // The id must be one listed in hotRects.
    return *std::find_if(std::begin(hotRects), std::end(hotRects), [id](const HotRect& r) { return r.id == id; });
}

// A tick is mostly see-through: its opaque pixels alone are compared, every one of them.
bool showsTick(const Image& shot, SheetPiece tick, int x, int y)
{
    const int k = shot.scale;
    // From here the tick's rectangle counts scaled sheet pixels, while x and y stay in 800 x 600
    // terms and are multiplied below: at scale 2, a tick at (610, 218) is compared from pixel
    // (1220, 436).
    tick = atlas::atScale(tick, k);
    int compared = 0;
    for (int j = 0; j < tick.h; ++j) {
        for (int i = 0; i < tick.w; ++i) {
            const std::uint8_t* p = sheet(k).at(tick.x + i, tick.y + j);
            if (p[3] != 255) continue;
            const Rgb shown = shot.at(x * k + i, y * k + j);
            if (std::abs(shown.r - p[0]) > pixelTolerance || std::abs(shown.g - p[1]) > pixelTolerance ||
                std::abs(shown.b - p[2]) > pixelTolerance) {
                return false;
            }
            ++compared;
        }
    }
    // A piece without one opaque pixel matches nothing, rather than everything.
    return compared > 0;
}

}  // namespace

namespace {

std::string fromEnvironment(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return value != nullptr && *value != '\0' ? value : otherwise;
}

}  // namespace

std::string gameExecutable() { return fromEnvironment("MAGICZNE_PARY_E2E_GAME", GAME_EXECUTABLE); }
std::string gameDirectory() { return fromEnvironment("MAGICZNE_PARY_E2E_DIRECTORY", GAME_DATA_DIR); }

const Sheet& sheet(int scale)
{
    static const Sheet* loaded[atlas::largestArtScale] = {};
    // A reference to the slot, so that the assignment below fills the cache. Scales start at 1 and
    // slots at 0, so scale must lie between 1 and largestArtScale. A loaded sheet is kept until
    // the process ends, which keeps returned references valid.
    const Sheet*& at = loaded[scale - 1];
    if (at == nullptr) at = new Sheet(std::string(GAME_DATA_DIR) + "/" + dataFile::sheetAtScale[scale - 1], scale);
    return *at;
}

int middleX(int hotId)
{
    const HotRect& r = hotRect(hotId);
    return (r.left + r.right) / 2;
}
int middleY(int hotId)
{
    const HotRect& r = hotRect(hotId);
    return (r.top + r.bottom) / 2;
}

bool dealingWait(const Image& picture)
{
    return showsPiece(picture, sheet(picture.scale), atlas::continueDealing, continueX, continueY);
}
bool revealWait(const Image& picture)
{
    return showsPiece(picture, sheet(picture.scale), atlas::continueReveal, continueX, continueY);
}
bool settingsOpen(const Image& picture)
{
    return showsPiece(picture, sheet(picture.scale), atlas::closeButton, closeButtonX, closeButtonY);
}

bool menuButtonShown(const Image& picture, int i)
{
    return showsPiece(picture, sheet(picture.scale), atlas::menuButton(i), menuX, menuTop + menuPitch * i);
}

bool tableIdle(const Image& picture)
{
    // The reveal button is not asked for, since it is greyed until a row is ticked.
    return menuButtonShown(picture, exitButton) && menuButtonShown(picture, newDealButton) &&
           faceAt(picture, sheet(picture.scale), gridSlotX(lastSlot), gridSlotY(lastSlot)) >= 0;
}

bool rowTicked(const Image& picture, int row)
{
    return showsTick(picture, atlas::rowTick, rowTickX, rowTickTop + rowPitch * row);
}

bool toggleTicked(const Image& picture, int toggle)
{
    return showsTick(picture, atlas::toggleTick, toggleTickX, toggleTickTop + togglePitch * toggle);
}

}  // namespace e2e
