// The sheet: every painted piece laid at its atlas place, in an order that lets pieces
// sharing pixels on the sheet overlap as they should.

#include <string>

#include "gfx/atlas.h"
#include "pieces.h"

namespace gen {

namespace {

// Menu buttons: body inset 2 px at the sides and top, the surround's last rows below.
constexpr int menuBodyInset = 2;
const char* const menuLabels[atlas::menuButtonCount] = {"Odkryj", "Nowe rozdanie", "Ustawienia", "Koniec"};
const char* const dealingLabel = "Dalej";
const char* const revealLabel = "OK";

struct BannerText {
    int y;
    const char* text;
};
constexpr BannerText bannerTexts[] = {
    {atlas::bannerDealtY, "Zapamiętaj jedną parę kart i naciśnij „Dalej”"},
    {atlas::bannerGridY, "Zaznacz rząd lub dwa rzędy ze swoimi kartami i naciśnij „Odkryj”"},
    {atlas::bannerRevealY, "Oto twoje karty!"},
};

void lay(Image& sheet, const Image& piece, SheetPiece at) { copyInto(sheet, piece, at.x, at.y); }

// A continue or menu button: the dark surround with a button body set into it. Pieces
// that share rows on the sheet share that dark surround, so each reads as complete.
Image framedButton(Fonts& fonts, SheetPiece piece, SheetPiece body, const std::string& label)
{
    Image out = solid(piece.w, piece.h, palette::ink);
    copyInto(out, paintButtonBody(fonts, body.w, body.h, label), body.x - piece.x, body.y - piece.y);
    return out;
}

void layFaces(Image& sheet, Fonts& fonts)
{
    for (int column = 0; column < atlas::faceColumns; ++column) {
        for (int row = 0; row < atlas::faceRows; ++row) {
            lay(sheet, paintFace(fonts, column, row), atlas::cardFace(column, row));
        }
    }
}

void layMenuButtons(Image& sheet, Fonts& fonts)
{
    for (int i = 0; i < atlas::menuButtonCount; ++i) {
        const SheetPiece m = atlas::menuButton(i);
        const SheetPiece body{m.x + menuBodyInset, m.y + menuBodyInset, m.w - 2 * menuBodyInset,
                              m.h - 2 * menuBodyInset};
        lay(sheet, framedButton(fonts, m, body, menuLabels[i]), m);
    }
}

// The close button is cut from inside the reveal continue button, so the reveal button's
// body is exactly the close button's rectangle; the dealing one has its body in the same
// place within it.
void layContinueButtons(Image& sheet, Fonts& fonts)
{
    const SheetPiece close = atlas::closeButton;
    const SheetPiece reveal = atlas::continueReveal;
    const SheetPiece dealing = atlas::continueDealing;
    const SheetPiece dealingBody{dealing.x + (close.x - reveal.x), dealing.y + (close.y - reveal.y), close.w,
                                 close.h};
    lay(sheet, framedButton(fonts, dealing, dealingBody, dealingLabel), dealing);
    lay(sheet, framedButton(fonts, reveal, close, revealLabel), reveal);
}

void layBanners(Image& sheet, Fonts& fonts)
{
    for (const BannerText& b : bannerTexts) {
        lay(sheet, paintBanner(fonts, b.text), atlas::banner(b.y));
    }
}

}  // namespace

Image paintSheet(Fonts& fonts)
{
    Image sheet = blank(atlas::sheetMinWidth, atlas::sheetMinHeight);
    layFaces(sheet, fonts);
    lay(sheet, paintDeck(), atlas::deckPiece);
    lay(sheet, paintCardBase(), atlas::cardBase);
    lay(sheet, paintOptionBox(), atlas::optionBox);
    lay(sheet, paintRowBox(), atlas::rowBox);
    lay(sheet, paintRowTick(), atlas::rowTick);
    lay(sheet, paintToggleTick(), atlas::toggleTick);
    lay(sheet, paintTitle(fonts), atlas::titleLogo);
    layMenuButtons(sheet, fonts);
    layContinueButtons(sheet, fonts);
    layBanners(sheet, fonts);
    // The felt last: its first columns are the banners' last ones.
    lay(sheet, paintFelt(), atlas::felt);
    return sheet;
}

}  // namespace gen
