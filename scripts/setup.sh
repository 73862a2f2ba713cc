#!/usr/bin/env bash
# Installs the Debian packages the game, its data generator, its packaging and its tests need
# (dpkg-dev works out the .deb's dependencies; lintian, desktop-file-utils and appstream check
# the package, the desktop entry and the metadata; openbox grants the full screen that the
# end-to-end test asks for with F11; ccache keeps what every build compiled, outside the
# checkout), if any is missing, then configures and builds into build/: the given targets, or everything (the game,
# build/data and the tests).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake g++ make pkg-config
    liballegro5-dev liballegro-image5-dev liballegro-ttf5-dev
    liballegro-audio5-dev liballegro-acodec5-dev libpng-dev zlib1g-dev libfreetype-dev libasound2-dev
    libcairo2-dev fonts-liberation2
    libgtest-dev libx11-dev libxtst-dev xvfb xauth xdotool openbox
    dpkg-dev lintian desktop-file-utils appstream
    clang libclang-rt-14-dev llvm fonttools
    ccache
)

scripts/install-packages.sh "${packages[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
