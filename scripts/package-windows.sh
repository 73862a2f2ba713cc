#!/usr/bin/env bash
# Builds both Windows packages into dist/: magiczne-pary-<version>-win64.zip (the game, its data,
# README.txt and the licences, to unpack anywhere) and magiczne-pary-<version>-win64-setup.exe
# (the same files installed under Program Files, with a Start-menu entry and an uninstaller).
# The zip and the setup program are the same bytes from any checkout: docs/releasing.md; their
# time is the last commit's ($SOURCE_DATE_EPOCH, when not set already).
# Installs the missing Debian packages, builds the native data generator (build/), the Windows
# libraries once (scripts/build-deps.sh) and the game with MinGW-w64 in build-windows/.
#   scripts/package-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# The time first, so that sources that carry none stop the script before it builds.
SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH
scripts/install-packages.sh g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nsis zip
scripts/setup.sh make-game-data
deps=$(scripts/build-deps.sh windows)

# Every package is compiled through ccache (docs/releasing.md: the same objects either way).
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DMAGICZNE_PARY_DEPS="$deps" -DMAGICZNE_PARY_COMPILER_CACHE=ON \
      -DMAGICZNE_PARY_HOST_GENERATOR="$PWD/build/data-build/make-game-data"
cmake --build build-windows -j"$(nproc)" --target magiczne-pary game_data

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
name=magiczne-pary-$version-win64
packages=build-windows/packages
rm -rf "$packages"
(cd build-windows && cpack -B "$PWD/packages")
# The zip: the same install, stripped as CPack strips it, packed in a fixed order and with fixed times.
cmake --install build-windows --prefix "$packages/zip/$name" --strip >/dev/null
scripts/pack-zip.sh "$packages/$name.zip" "$packages/zip/$name"
mkdir -p dist
for package in "$name.zip" "$name-setup.exe"; do
    cp "$packages/$package" dist/
    echo "dist/$package"
done
