// The courts' headwear, drawn in head units about the head's centre (y up the page negative):
// the kings' crowns, the queens' coronets and the jacks' caps, each on a gold band with jewels.

#include <cmath>

#include "court_parts.h"

namespace gen::court {

namespace {

// The band, its top and bottom; crowns and coronets rise from it, over a velvet dome.
struct Band {
    float halfWidth, top, bottom;
};
constexpr Band crownBand{6.6f, -8.8f, -5.6f};
constexpr Band coronetBand{6.0f, -8.4f, -5.8f};
constexpr Band capBand{6.0f, -8.0f, -5.8f};
constexpr float jewelRx = 0.8f, jewelRy = 0.75f;
constexpr float jewelSpread = 0.55f;  // the side jewels, as a share of the band's half-width

struct Dome {
    float rx, ry, y;  // an ellipse: its radii and its centre's height
};

// The spiked crown: five points, the middle highest, each with a ball.
const Poly spikedCrownHalf{{0.0f, -16.0f}, {1.7f, -10.6f}, {3.3f, -14.4f}, {4.9f, -10.6f}, {6.6f, -13.0f},
                           {6.4f, -6.0f}, {0.0f, -6.0f}};
const Poly spikeTipsHalf{{0.0f, -16.0f}, {3.3f, -14.4f}, {6.6f, -13.0f}, {0.0f, -16.0f}};
constexpr float spikeBall = 0.85f;
constexpr Dome spikedCrownDome{5.4f, 4.8f, -9.0f};

// The crown of fleurs-de-lis: a large one in the middle and a smaller one either side.
constexpr Dome fleuronCrownDome{5.6f, 4.6f, -8.8f};
constexpr float fleuronFoot = -8.4f, sideFleuronDx = 4.6f, sideFleuron = 5.0f, middleFleuron = 7.0f;

// The arched crown: two gold arches and a middle one over a velvet cap, an orb on top.
constexpr Dome archedCrownDome{6.0f, 5.8f, -8.6f};
constexpr float archFoot = -8.6f, archTop = -14.4f, archSpan = 6.0f, archShoulder = -13.0f, archWidth = 1.2f;
constexpr float archOrbY = -15.4f, archOrb = 1.1f;

// The pearl coronet: five pearls on slender points.
const Poly pearlsHalf{{0.0f, -13.2f}, {3.0f, -12.4f}, {5.6f, -10.8f}, {0.0f, -13.2f}};
constexpr float pearlPointHalfWidth = 1.0f, pearlPointFoot = -8.0f, pearl = 0.9f;

// The flower coronet: three rosettes of five petals in the velvet's colour.
const Poly rosettesHalf{{0.0f, -10.8f}, {3.6f, -10.3f}, {0.0f, -10.8f}};
constexpr int rosettePetals = 5;
constexpr float petalReach = 1.2f, petal = 0.95f, rosetteHeart = 0.7f, rosetteHeartLine = 0.3f;

// Jacks' caps. A feather rises from each, leaning away from the attribute.
constexpr Pt beretCentre{1.0f, -9.6f};
constexpr float beretRx = 8.4f, beretRy = 3.6f, beretTilt = 0.12f;  // radians
constexpr Pt beretFeatherRoot{4.0f, -11.0f}, beretFeatherTip{10.5f, -16.2f};
constexpr float beretFeatherBend = 1.2f;
constexpr Dome capDome{6.2f, 6.0f, -8.0f};
const Poly capBrim{{-7.4f, -9.4f}, {0.0f, -8.6f}, {7.4f, -9.4f}, {7.0f, -5.6f}, {0.0f, -5.2f}, {-7.0f, -5.6f}};
constexpr Pt capFeatherRoot{3.5f, -11.0f}, capFeatherTip{9.5f, -16.0f};
constexpr float capFeatherBend = 1.2f;
const Poly tallHatCrown{{-5.8f, -6.5f}, {-5.2f, -12.0f}, {-3.4f, -16.2f}, {3.4f, -16.2f}, {5.2f, -12.0f}, {5.8f, -6.5f}};
constexpr float tallHatBrimY = -6.4f, tallHatBrimRx = 8.4f, tallHatBrimRy = 1.5f;
constexpr float tallHatBandHalfWidth = 5.6f, tallHatBandTop = -10.2f, tallHatBandBottom = -8.2f;

// A feather's vane bulges this far either side of its quill.
constexpr Pt featherBulge{2.0f, 1.0f}, featherBackBulge{1.6f, 1.0f};

void drawBand(cairo_t* cr, const Pose& p, const Band& b, Rgba jewel)
{
    addPolygon(cr, rect(p.head.x - b.halfWidth, p.head.y + b.top, p.head.x + b.halfWidth, p.head.y + b.bottom));
    fillGold(cr, p.head.y + b.top, p.head.y + b.bottom);
    for (float dx : {-b.halfWidth * jewelSpread, 0.0f, b.halfWidth * jewelSpread}) {
        addEllipse(cr, {p.head.x + dx, p.head.y + (b.top + b.bottom) / 2}, jewelRx, jewelRy);
    }
    setColour(cr, jewel);
    cairo_fill(cr);
}

void drawDome(cairo_t* cr, const Pose& p, const Dome& d, Rgba velvet)
{
    addEllipse(cr, {p.head.x, p.head.y + d.y}, d.rx, d.ry);
    fillOutlined(cr, velvet, ink, outline);
}

// A feather curving up from `root` towards `tip`, `bend` off the straight line.
void drawFeather(cairo_t* cr, Pt root, Pt tip, float bend, Rgba colour)
{
    const Pt mid{(root.x + tip.x) / 2 + bend, (root.y + tip.y) / 2};
    addSmooth(cr, {root, {mid.x + featherBulge.x, mid.y + featherBulge.y}, tip,
                   {mid.x - featherBackBulge.x, mid.y - featherBackBulge.y}});
    fillOutlined(cr, colour, ink, outline);
    addSmooth(cr, {root, mid, tip}, false);
    strokePath(cr, ink, fineLine);
}

void drawSpikedCrown(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    drawDome(cr, p, spikedCrownDome, f.velvet);
    addPolygon(cr, symmetric(spikedCrownHalf, h));
    fillGold(cr, h.y + spikedCrownHalf.front().y, h.y + spikedCrownHalf.back().y);
    for (const Pt& tip : symmetric(spikeTipsHalf, h)) {
        addCircle(cr, tip, spikeBall);
    }
    fillGold(cr, h.y + spikeTipsHalf.front().y - spikeBall, h.y + spikeTipsHalf[2].y + spikeBall);
    drawBand(cr, p, crownBand, red);
}

void drawFleuronCrown(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    drawDome(cr, p, fleuronCrownDome, f.velvet);
    for (float s : {-1.0f, 1.0f}) {
        drawFleuron(cr, {h.x + s * sideFleuronDx, h.y + fleuronFoot}, sideFleuron);
    }
    drawFleuron(cr, {h.x, h.y + fleuronFoot}, middleFleuron);
    drawBand(cr, p, crownBand, blue);
}

void addArches(cairo_t* cr, Pt h)
{
    for (float s : {-1.0f, 1.0f}) {
        cairo_move_to(cr, h.x + s * archSpan, h.y + archFoot);
        cairo_curve_to(cr, h.x + s * archSpan, h.y + archShoulder, h.x + s * archSpan / 3, h.y + archTop, h.x,
                       h.y + archTop);
    }
    cairo_move_to(cr, h.x, h.y + archFoot);
    cairo_line_to(cr, h.x, h.y + archTop);
}

void drawArchedCrown(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    drawDome(cr, p, archedCrownDome, f.velvet);
    addArches(cr, h);
    strokePath(cr, ink, archWidth + 2 * outline);
    addArches(cr, h);
    strokePath(cr, gold, archWidth);
    addCircle(cr, {h.x, h.y + archOrbY}, archOrb);
    fillGold(cr, h.y + archOrbY - archOrb, h.y + archOrbY + archOrb);
    drawBand(cr, p, crownBand, blue);
}

void drawPearlCoronet(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    const Poly pearls = symmetric(pearlsHalf, h);
    for (const Pt& q : pearls) {
        addPolygon(cr, {{q.x - pearlPointHalfWidth, h.y + pearlPointFoot}, {q.x + pearlPointHalfWidth, h.y + pearlPointFoot}, q});
    }
    fillGold(cr, h.y + pearlsHalf.front().y, h.y + pearlPointFoot);
    for (const Pt& q : pearls) {
        addCircle(cr, q, pearl);
    }
    fillOutlined(cr, white, ink, fineLine);
    drawBand(cr, p, coronetBand, f.velvet);
}

void drawFlowerCoronet(cairo_t* cr, const Figure& f, const Pose& p)
{
    for (const Pt& q : symmetric(rosettesHalf, p.head)) {
        for (int k = 0; k < rosettePetals; ++k) {
            const float a = 2 * pi * fl(k) / fl(rosettePetals);
            addCircle(cr, {q.x + petalReach * std::sin(a), q.y - petalReach * std::cos(a)}, petal);
        }
        fillOutlined(cr, f.velvet, ink, fineLine);
        addCircle(cr, q, rosetteHeart);
        fillOutlined(cr, goldLight, ink, rosetteHeartLine);
    }
    drawBand(cr, p, coronetBand, red);
}

void drawBeret(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    const float s = -p.side;
    cairo_save(cr);
    cairo_translate(cr, h.x + s * beretCentre.x, h.y + beretCentre.y);
    cairo_rotate(cr, s * beretTilt);
    cairo_scale(cr, beretRx, beretRy);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    fillOutlined(cr, f.velvet, ink, outline);
    drawBand(cr, p, capBand, f.dress.front);
    drawFeather(cr, {h.x + s * beretFeatherRoot.x, h.y + beretFeatherRoot.y},
                {h.x + s * beretFeatherTip.x, h.y + beretFeatherTip.y}, -s * beretFeatherBend, f.dress.front);
}

void drawCap(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    const float s = -p.side;
    drawDome(cr, p, capDome, f.velvet);
    addSmooth(cr, moved(capBrim, h.x, h.y));
    fillPatterned(cr, gold, Pattern::Lattice, goldDark);
    drawFeather(cr, {h.x + s * capFeatherRoot.x, h.y + capFeatherRoot.y}, {h.x + s * capFeatherTip.x, h.y + capFeatherTip.y},
                -s * capFeatherBend, f.dress.front);
}

void drawTallHat(cairo_t* cr, const Figure& f, const Pose& p)
{
    const Pt h = p.head;
    addSmooth(cr, moved(tallHatCrown, h.x, h.y));
    fillOutlined(cr, f.velvet, ink, outline);
    addEllipse(cr, {h.x, h.y + tallHatBrimY}, tallHatBrimRx, tallHatBrimRy);
    fillOutlined(cr, f.velvet, ink, outline);
    addPolygon(cr, rect(h.x - tallHatBandHalfWidth, h.y + tallHatBandTop, h.x + tallHatBandHalfWidth,
                        h.y + tallHatBandBottom));
    fillGold(cr, h.y + tallHatBandTop, h.y + tallHatBandBottom);
}

}  // namespace

void drawHeadwear(cairo_t* cr, const Figure& f, const Pose& p)
{
    switch (f.headwear) {
    case Headwear::SpikedCrown: drawSpikedCrown(cr, f, p); break;
    case Headwear::FleuronCrown: drawFleuronCrown(cr, f, p); break;
    case Headwear::ArchedCrown: drawArchedCrown(cr, f, p); break;
    case Headwear::PearlCoronet: drawPearlCoronet(cr, f, p); break;
    case Headwear::FlowerCoronet: drawFlowerCoronet(cr, f, p); break;
    case Headwear::Beret: drawBeret(cr, f, p); break;
    case Headwear::Cap: drawCap(cr, f, p); break;
    case Headwear::TallHat: drawTallHat(cr, f, p); break;
    }
}

}  // namespace gen::court
