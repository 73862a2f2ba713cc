// What the court figures are made of, shared by their painters: the figure table's types
// (courts.cpp), the headwear (court_headwear.cpp) and what each figure holds
// (court_attributes.cpp). Sizes are in sheet units, or in head units for the parts drawn about
// the head (see Pose).
#pragma once

#include "curves.h"
#include "gfx/atlas.h"
#include "pieces.h"

namespace gen::court {

// The card's upright middle, which every figure stands on.
inline constexpr float axisX = atlas::faceWidth / 2.0f;

// ---- The deck's colours: gold, red, blue, black and cream, and what a figure needs besides ----
inline constexpr Rgba ink = palette::ink;
inline constexpr Rgba gold = palette::gold;
inline constexpr Rgba goldLight = palette::goldLight;
inline constexpr Rgba goldDark = palette::goldDark;
inline constexpr Rgba red = palette::red;
inline constexpr Rgba darkRed = rgb(128, 14, 30);
inline constexpr Rgba blue = rgb(34, 70, 152);
inline constexpr Rgba black = palette::black;
inline constexpr Rgba white = rgb(255, 255, 255);
inline constexpr Rgba background = rgb(255, 252, 242);  // the cream inside the frame
inline constexpr Rgba steel = rgb(210, 218, 230);
inline constexpr Rgba steelShade = rgb(150, 160, 178);
inline constexpr Rgba brown = rgb(112, 58, 26);  // hair, shafts and hilts
inline constexpr Rgba grey = rgb(206, 206, 214);
inline constexpr Rgba skin = rgb(253, 226, 198);

// ---- Line weights ----
inline constexpr float outline = 0.7f;   // the dark line round every part
inline constexpr float fineLine = 0.45f;  // details drawn inside a part

// ---- The figure table's types ----
enum class Headwear { SpikedCrown, FleuronCrown, ArchedCrown, PearlCoronet, FlowerCoronet, Beret, Cap, TallHat };
enum class Hair { Short, Curled, Long, Braided };
enum class Beard { None, Moustache, Full, Forked };
enum class Collar { Ermine, Ruff, Chain, Plain };
enum class Motif { Plain, Spots, Florets, Trellis };             // sprinkled over the mantle
enum class Pattern { Lattice, Stripes, Dots, Crosses, Chevrons };  // woven into the front band
enum class Attribute { Sceptre, Sword, Orb, Axe, Rose, Daisies, Fan, QueenSceptre, Halberd, Leaf, Torch, Lance };

// The robe: a mantle over the shoulders and down the sides, open over a tunic with a
// patterned band down its front; the sleeve of the arm holding the attribute stands out from
// both.
struct Dress {
    Rgba mantle;
    Motif motif;
    Rgba motifColour;
    Rgba tunic;
    Rgba sleeve;
    Rgba front;
    Pattern weave;
    Rgba weaveColour;
    Collar collar;
};

struct Figure {
    Court court;
    Suit suit;
    Headwear headwear;
    Rgba velvet;  // inside a crown, the cap's cloth, a veil
    Hair hair;
    Rgba hairColour;
    Beard beard;
    Dress dress;
    Attribute attribute;
    float handSide;  // the hand holding the attribute: -1 left, 1 right (as seen)
    float turn;      // the face turned: -1 to the left, 0 ahead, 1 to the right
};

// Where one figure's parts lie. The parts of the head are drawn in head units (sheet units
// scaled up about the head's centre), and are given the head at the origin.
struct Pose {
    Pt head;     // the head's centre: on the card, or the origin in head units
    Pt hand;     // holding the attribute, in sheet units
    float side;  // of that hand
    float turn;  // of the face, as in Figure
};

// ---- Drawing helpers the parts share (courts.cpp) ----
// A bar from a to b `width` wide with an outline, as a rod or a shaft.
void rod(cairo_t* cr, Pt a, Pt b, Rgba colour, float width);
// Fills the current path with gold shaded from light at `top` to full at `bottom`, and
// outlines it; clears the path.
void fillGold(cairo_t* cr, float top, float bottom);
// A gold fleur-de-lis standing on `base`.
void drawFleuron(cairo_t* cr, Pt base, float size);
// Fills the current path with c, weaves the pattern into it and outlines it; clears the path.
void fillPatterned(cairo_t* cr, Rgba c, Pattern weave, Rgba patternColour);

// ---- The parts ----
// The crown, coronet or cap, in head units (court_headwear.cpp).
void drawHeadwear(cairo_t* cr, const Figure& f, const Pose& p);
// What the figure holds, in sheet units, before the hand is drawn over it (court_attributes.cpp).
void drawAttribute(cairo_t* cr, const Figure& f, const Pose& p);

}  // namespace gen::court
