// The game's icon for desktop menus, painted from the finished sprite sheet: the game's own ace
// of hearts and ace of spades, fanned as a pair.
#pragma once

#include <string>

namespace gen {

// Reads the sheet at sheetPath and writes the icon at every size desktops ask for, as
// ICON-DIR/hicolor/<n>x<n>/apps/magiczne-pary.png, and the web site's icons beyond those, as
// ICON-DIR/web/icon-192.png and icon-512.png (clear ground), icon-maskable-512.png and
// apple-touch-icon.png (180 pixels; both on the felt, whole). Returns false, with a message on
// standard error, when the sheet cannot be read or an icon cannot be written.
bool writeIcons(const std::string& sheetPath, const std::string& iconDir);

// Gathers the icons writeIcons wrote into ICON-DIR/magiczne-pary.ico, the Windows icon of the
// executable, its setup program and its shortcuts: 16 to 48 pixels as 32-bit bitmaps, which
// every Windows and the setup program's builder read, and 256 pixels as PNG, as Windows keeps it.
bool writeWindowsIcon(const std::string& iconDir);

}  // namespace gen
