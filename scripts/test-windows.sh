#!/usr/bin/env bash
# The Windows tests, under Wine, in a Wine prefix made for this run: builds both Windows packages
# (scripts/package-windows.sh) and the Windows tests, then runs
#  1. the unit and harness suites built for Windows (build-windows/), each test in a process of
#     its own, on a virtual X server, their windows unmanaged by Wine; the random-input soak
#     (label soak) only when asked for with -L soak, as its seeds cost minutes under Wine and
#     play the same code as on Linux;
#  2. end-to-end tests of tests/e2e on the game unpacked from the zip into a folder with Polish
#     letters and started from another: a whole trick, an Escape tap while the cards fly, Escape
#     on the title, the close box, the dealing wait's continue button held into the table (the
#     rest of them play the same code through the same input as these, and run on Linux);
#  3. the Windows package tests (tests/e2e/windows_test.cpp): the zip, the executable, the
#     command line, start-up failures in a message box, the setup program and its Start-menu entry.
# Other arguments go to the ctest run of the first (e.g. -R, or -L soak). Fails if any run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh wine wine64 xvfb xauth xdotool unzip
scripts/package-windows.sh
cmake --build build-windows -j"$(nproc)"
scripts/setup.sh e2e_tests windows_e2e_tests

source scripts/wine-prefix.sh

status=0
# One server for the whole run, kept while the test processes come and go. The suites' windows
# are left unmanaged: their X server has no window manager, and for a managed window Wine waits
# 2 s for one at every close. The end-to-end tests below close the game's window with the
# window manager's message (WM_DELETE_WINDOW), which Wine takes only for a managed window, so the
# setting is taken back before them.
x11Driver='HKCU\Software\Wine\X11 Driver'
wine reg add "$x11Driver" /v Managed /d N /f >/dev/null 2>&1
wineserver -w
ctestOptions=("$@")
((${#ctestOptions[@]})) || ctestOptions=(-LE soak)
scripts/with-x-server.sh bash -c 'wineserver -p && ctest --test-dir build-windows -j"$(nproc)" --output-on-failure "$@"; status=$?; wineserver -k; exit $status' \
    ctest "${ctestOptions[@]}" || status=$?
wineserver -w
wine reg delete "$x11Driver" /v Managed /f >/dev/null 2>&1
wineserver -w

# The game as a player gets it: the zip unpacked into a folder with Polish letters.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
game="$work/Łukasz gra"
unzip -q "dist/magiczne-pary-$version-win64.zip" -d "$work/zip"
mv "$work/zip/magiczne-pary-$version-win64" "$game"
mkdir -p "$work/Zażółć gęślą jaźń"
windowsEndToEnd='EndToEnd.WholeTrick*:Screens.EscapeTapped*:EveryWay/Leaving.*/EscapeOnTheTitle'
windowsEndToEnd+=':EveryWay/Leaving.*/WindowCloseBox:OnAContinueButton/HeldThrough.*/DealingContinue'
MAGICZNE_PARY_E2E_GAME="$game/magiczne-pary.exe" MAGICZNE_PARY_E2E_DIRECTORY="$work/Zażółć gęślą jaźń" \
    build/tests/e2e/e2e_tests --gtest_filter="$windowsEndToEnd" || status=$?
build/tests/e2e/windows_e2e_tests || status=$?
exit "$status"
