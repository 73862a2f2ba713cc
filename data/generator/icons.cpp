// The menu icon: two cards cut from the sheet exactly as the game composes them, turned apart
// like a pair held in the hand, and resampled to each icon size from many samples per pixel so
// that even the 16-pixel icon keeps its red and black aces. The web site's icons are the same
// pair: on a clear ground, and on the table's felt for the ones a phone crops to its own shape.
#include "icons.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/atlas.h"

namespace gen {

namespace {

constexpr const char* iconName = "magiczne-pary";
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The pair: card 1 (ace of hearts) behind, turned left; card 0 (ace of spades) in front, turned
// right; both about the middle of their bottom edge, as cards fanned from one hand.
struct FannedCard {
    int card;
    double degrees;
    double shiftX;  // of the pivot, in card widths
};
constexpr FannedCard fan[] = {{1, -16.0, -0.12}, {0, 12.0, 0.12}};

constexpr double marginShare = 0.03;  // of the icon's size, kept clear on every side

// The web site's icons (build-web.sh copies them), in ICON-DIR/web: the pair on a clear ground at
// the sizes a web app's manifest needs beyond the menu's, and on the felt, filling the square,
// for a launcher that crops the icon to a circle or a rounded square of its own ("maskable") and
// for an iPhone's home screen, which shows no transparency. A cropping launcher keeps at least
// the middle circle of 80 % of the icon's width: all of the pair lies inside it.
struct WebIcon {
    const char* file;
    int size;
    bool onFelt;
};
constexpr WebIcon webIcons[] = {
    {"icon-192.png", 192, false},
    {"icon-512.png", 512, false},
    {"icon-maskable-512.png", 512, true},
    {"apple-touch-icon.png", 180, true},
};
constexpr double maskableSafeDiameter = 0.8;  // of the icon's width
constexpr double safeZoneSlack = 0.96;        // of that circle, for the resampling's blur at the pair's edge
// Samples across an icon, at least: a few to every pixel of the cards even at 16 pixels.
constexpr int minSamplesAcross = 512;
constexpr int minSamplesPerPixel = 4;  // across one icon pixel
constexpr double pi = 3.14159265358979323846;

// Premultiplied RGBA, 0..1.
using Pixel = std::array<float, 4>;

struct Picture {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;
    Pixel at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

Picture readPicture(const std::string& path)
{
    Picture picture;
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bitmap = al_load_bitmap_flags(path.c_str(), ALLEGRO_NO_PREMULTIPLIED_ALPHA);
    if (bitmap == nullptr) return picture;
    picture.width = al_get_bitmap_width(bitmap);
    picture.height = al_get_bitmap_height(bitmap);
    ALLEGRO_LOCKED_REGION* lock = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = static_cast<const uint8_t*>(lock->data) + static_cast<ptrdiff_t>(y) * lock->pitch;
        for (int x = 0; x < picture.width; ++x) {
            const float a = row[4 * x + 3] / 255.0f;
            picture.pixels.push_back({row[4 * x] / 255.0f * a, row[4 * x + 1] / 255.0f * a,
                                      row[4 * x + 2] / 255.0f * a, a});
        }
    }
    al_unlock_bitmap(bitmap);
    al_destroy_bitmap(bitmap);
    return picture;
}

void layOver(Pixel& under, const Pixel& top)
{
    for (int c = 0; c < 4; ++c) under[c] = top[c] + under[c] * (1.0f - top[3]);
}

// A card as the game shows it: the card base with the face over its top-left corner.
Picture cardPicture(const Picture& sheet, int card)
{
    const SheetPiece base = atlas::cardBase;
    const SheetPiece face = atlas::cardFaceOf(card);
    Picture picture;
    picture.width = atlas::cardWidth;
    picture.height = atlas::cardHeight;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            Pixel p = sheet.at(base.x + x, base.y + y);
            if (x < face.w && y < face.h) layOver(p, sheet.at(face.x + x, face.y + y));
            picture.pixels.push_back(p);
        }
    }
    return picture;
}

// Bilinear sample at a point in picture pixels (pixel centres at half units).
Pixel sample(const Picture& picture, double u, double v)
{
    const double fu = u - 0.5, fv = v - 0.5;
    const int x = static_cast<int>(std::floor(fu)), y = static_cast<int>(std::floor(fv));
    const auto tx = static_cast<float>(fu - x), ty = static_cast<float>(fv - y);
    const Pixel a = picture.at(x, y), b = picture.at(x + 1, y), c = picture.at(x, y + 1), d = picture.at(x + 1, y + 1);
    Pixel out;
    for (int i = 0; i < 4; ++i) {
        out[i] = (a[i] * (1 - tx) + b[i] * tx) * (1 - ty) + (c[i] * (1 - tx) + d[i] * tx) * ty;
    }
    return out;
}

// Where a fanned card lies, in card pixels with the pivot at the origin: a rotation, and the
// inverse that maps a point of the fan back onto the card.
struct Placement {
    double cosA, sinA, pivotX;
    void toFan(double u, double v, double& x, double& y) const
    {
        const double cu = u - atlas::cardWidth / 2.0, cv = v - atlas::cardHeight;
        x = pivotX + cu * cosA - cv * sinA;
        y = cu * sinA + cv * cosA;
    }
    void toCard(double x, double y, double& u, double& v) const
    {
        const double dx = x - pivotX;
        u = dx * cosA + y * sinA + atlas::cardWidth / 2.0;
        v = -dx * sinA + y * cosA + atlas::cardHeight;
    }
};

Placement placementOf(const FannedCard& card)
{
    const double radians = card.degrees * pi / 180.0;
    return {std::cos(radians), std::sin(radians), card.shiftX * atlas::cardWidth};
}

// The square of the fan, in card pixels: the two cards' corners, centred, with the margin; or,
// for an icon on the felt, as large as keeps every corner inside the cropping's safe circle.
struct Frame {
    double left, top, side;
};

Frame frameOfFan(bool insideSafeCircle = false)
{
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const FannedCard& card : fan) {
        const Placement p = placementOf(card);
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
            double x = 0, y = 0;
            p.toFan(u * atlas::cardWidth, v * atlas::cardHeight, x, y);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    const double content = std::max(maxX - minX, maxY - minY);
    double side = content / (1.0 - 2.0 * marginShare);
    if (insideSafeCircle) {
        const double diagonal = std::hypot(maxX - minX, maxY - minY);
        side = diagonal / (maskableSafeDiameter * safeZoneSlack);
    }
    return {(minX + maxX - side) / 2.0, (minY + maxY - side) / 2.0, side};
}

// The ground of an icon on the felt: the largest square of the sheet's felt, stretched over it.
Picture feltSquare(const Picture& sheet)
{
    const SheetPiece felt = atlas::felt;
    const int side = std::min(felt.w, felt.h);
    const int left = felt.x + (felt.w - side) / 2;
    Picture square;
    square.width = square.height = side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) square.pixels.push_back(sheet.at(left + x, felt.y + y));
    }
    return square;
}

// Each icon pixel is the mean of a grid of samples of the fan, laid over the ground when there is
// one (stretched over the whole icon), else over nothing.
Picture paintIcon(const std::vector<Picture>& cards, int size, const Frame& frame = frameOfFan(),
                  const Picture* ground = nullptr)
{
    const int perSide = std::max(minSamplesPerPixel, (minSamplesAcross + size - 1) / size);
    const double step = frame.side / (static_cast<double>(size) * perSide);
    std::vector<Placement> placements;
    for (const FannedCard& card : fan) placements.push_back(placementOf(card));

    Picture icon;
    icon.width = icon.height = size;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Pixel sum{0, 0, 0, 0};
            for (int sy = 0; sy < perSide; ++sy) {
                for (int sx = 0; sx < perSide; ++sx) {
                    const double x = frame.left + ((px * perSide + sx) + 0.5) * step;
                    const double y = frame.top + ((py * perSide + sy) + 0.5) * step;
                    Pixel p{0, 0, 0, 0};
                    if (ground != nullptr) {
                        const double across = ((px * perSide + sx) + 0.5) / (static_cast<double>(size) * perSide);
                        const double down = ((py * perSide + sy) + 0.5) / (static_cast<double>(size) * perSide);
                        // Kept half a pixel inside, so that no clear pixel beyond the felt blends in.
                        p = sample(*ground, std::clamp(across * ground->width, 0.5, ground->width - 0.5),
                                   std::clamp(down * ground->height, 0.5, ground->height - 0.5));
                    }
                    for (size_t i = 0; i < cards.size(); ++i) {
                        double u = 0, v = 0;
                        placements[i].toCard(x, y, u, v);
                        layOver(p, sample(cards[i], u, v));
                    }
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            const float samples = static_cast<float>(perSide * perSide);
            icon.pixels.push_back({sum[0] / samples, sum[1] / samples, sum[2] / samples, sum[3] / samples});
        }
    }
    return icon;
}

bool savePicture(const Picture& picture, const std::string& path)
{
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE);
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(picture.width, picture.height);
    if (bitmap == nullptr) return false;
    ALLEGRO_LOCKED_REGION* lock = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < picture.height; ++y) {
        auto* row = static_cast<uint8_t*>(lock->data) + static_cast<ptrdiff_t>(y) * lock->pitch;
        for (int x = 0; x < picture.width; ++x) {
            const Pixel& p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            const uint8_t a = byte(p[3]);
            // PNG holds straight alpha; a clear pixel keeps no colour.
            for (int c = 0; c < 3; ++c) row[4 * x + c] = a == 0 ? 0 : byte(p[c] / p[3]);
            row[4 * x + 3] = a;
        }
    }
    al_unlock_bitmap(bitmap);
    const bool saved = al_save_bitmap(path.c_str(), bitmap);
    al_destroy_bitmap(bitmap);
    return saved;
}

bool writeWebIcons(const Picture& sheet, const std::vector<Picture>& cards, const std::string& iconDir)
{
    const std::filesystem::path folder = std::filesystem::path(iconDir) / "web";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const Picture felt = feltSquare(sheet);
    for (const WebIcon& icon : webIcons) {
        const std::string path = (folder / icon.file).string();
        const Picture painted = icon.onFelt ? paintIcon(cards, icon.size, frameOfFan(true), &felt)
                                            : paintIcon(cards, icon.size);
        if (error || !savePicture(painted, path)) {
            std::fprintf(stderr, "make-game-data: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

bool writeIcons(const std::string& sheetPath, const std::string& iconDir)
{
    const Picture sheet = readPicture(sheetPath);
    if (sheet.width < atlas::sheetMinWidth || sheet.height < atlas::sheetMinHeight) {
        std::fprintf(stderr, "make-game-data: cannot read the sheet %s for the icons\n", sheetPath.c_str());
        return false;
    }
    std::vector<Picture> cards;
    for (const FannedCard& card : fan) cards.push_back(cardPicture(sheet, card.card));
    for (int size : iconSizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(iconDir) / "hicolor" / sizeName / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = (folder / (std::string(iconName) + ".png")).string();
        if (error || !savePicture(paintIcon(cards, size), path)) {
            std::fprintf(stderr, "make-game-data: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return writeWebIcons(sheet, cards, iconDir);
}

}  // namespace gen
