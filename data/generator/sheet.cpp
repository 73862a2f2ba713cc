// Lays every painted piece at its atlas place on the sheet.

#include "pieces.h"

#include "gfx/atlas.h"

namespace gen {

namespace {

// A continue or menu button: the dark surround with a button body set into it. Pieces
// that share rows on the sheet share that dark surround, so each reads as complete.
Image framedButton(Fonts& fonts, SheetPiece piece, SheetPiece body, const std::string& label)
{
    Image out = solid(piece.w, piece.h, palette::ink);
    copyInto(out, paintButtonBody(fonts, body.w, body.h, label), body.x - piece.x, body.y - piece.y);
    return out;
}

}  // namespace

Image paintSheet(Fonts& fonts)
{
    Image sheet(atlas::sheetMinWidth, atlas::sheetMinHeight);

    for (int column = 0; column < atlas::faceColumns; ++column)
        for (int row = 0; row < atlas::faceRows; ++row) {
            const SheetPiece p = atlas::cardFace(column, row);
            copyInto(sheet, paintFace(fonts, column, row), p.x, p.y);
        }

    copyInto(sheet, paintDeck(), atlas::deckPiece.x, atlas::deckPiece.y);
    copyInto(sheet, paintCardBase(), atlas::cardBase.x, atlas::cardBase.y);
    copyInto(sheet, paintOptionBox(), atlas::optionBox.x, atlas::optionBox.y);
    copyInto(sheet, paintRowBox(), atlas::rowBox.x, atlas::rowBox.y);
    copyInto(sheet, paintRowTick(), atlas::rowTick.x, atlas::rowTick.y);
    copyInto(sheet, paintToggleTick(), atlas::toggleTick.x, atlas::toggleTick.y);
    copyInto(sheet, paintTitle(fonts), atlas::titleLogo.x, atlas::titleLogo.y);

    // Menu buttons: body inset 2 px at the sides and top, the surround's last rows below.
    const char* menuLabels[atlas::menuButtonCount] = {"Odkryj", "Nowe rozdanie", "Ustawienia", "Koniec"};
    for (int i = 0; i < atlas::menuButtonCount; ++i) {
        const SheetPiece m = atlas::menuButton(i);
        const SheetPiece body{m.x + 2, m.y + 2, m.w - 4, m.h - 4};
        copyInto(sheet, framedButton(fonts, m, body, menuLabels[i]), m.x, m.y);
    }
    // The close button is cut from inside the reveal continue button, so the reveal
    // button's body is exactly the close button's rectangle.
    const SheetPiece close = atlas::closeButton;
    const SheetPiece dealing = atlas::continueDealing;
    copyInto(sheet, framedButton(fonts, dealing, {dealing.x + (close.x - atlas::continueReveal.x),
                                                  dealing.y + (close.y - atlas::continueReveal.y), close.w, close.h},
                                 "Dalej"),
             dealing.x, dealing.y);
    copyInto(sheet, framedButton(fonts, atlas::continueReveal, close, "OK"), atlas::continueReveal.x,
             atlas::continueReveal.y);

    const struct {
        int y;
        const char* text;
    } banners[] = {
        {atlas::bannerDealtY, "Zapamiętaj jedną parę kart i naciśnij „Dalej”"},
        {atlas::bannerGridY, "Zaznacz rząd lub dwa rzędy ze swoimi kartami i naciśnij „Odkryj”"},
        {atlas::bannerRevealY, "Oto twoje karty!"},
    };
    for (const auto& b : banners) {
        const SheetPiece p = atlas::banner(b.y);
        copyInto(sheet, paintBanner(fonts, b.text), p.x, p.y);
    }
    // The felt last: its first columns are the banners' last ones.
    copyInto(sheet, paintFelt(), atlas::felt.x, atlas::felt.y);
    return sheet;
}

}  // namespace gen
