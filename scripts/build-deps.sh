#!/usr/bin/env bash
# Builds the libraries of the Windows or web game (deps/) into a prefix in the cache, once per
# platform and recipe, and prints the prefix. The cache is $MAGICZNE_PARY_CACHE, else
# ${XDG_CACHE_HOME:-~/.cache}/magiczne-pary: outside the checkout, so that a fresh clone and a
# second run of the test command use the libraries already built. The sources come from
# $MAGICZNE_PARY_SOURCES when it is set, else from upstream (deps/sources.cmake), fetched with git,
# which it installs then.
#   scripts/build-deps.sh windows|web
set -euo pipefail
cd "$(dirname "$0")/.."
platform=${1:?usage: scripts/build-deps.sh windows|web}
case "$platform" in
windows) toolchain=cmake/toolchain-mingw-w64-x86_64.cmake; compiler=(x86_64-w64-mingw32-g++-posix --version) ;;
web) toolchain=$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake; compiler=(emcc --version) ;;
*) echo "usage: scripts/build-deps.sh windows|web" >&2; exit 2 ;;
esac

cache=${MAGICZNE_PARY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/magiczne-pary}
# The recipe: everything in deps/ but the other platforms' lists, the toolchain file and the
# compiler's version. A change to any of them builds the libraries anew, beside the old prefix.
# (The project's toolchain file is named from the checkout, so that a clone anywhere finds the
# same prefix; sed, not head: head would stop reading early, and the compiler, cut off, would
# fail the pipeline now and then.)
others=()
for list in deps/windows.cmake deps/web.cmake; do [[ $list == deps/$platform.cmake ]] || others+=(! -path "$list"); done
recipe=$( { find deps -type f "${others[@]}" -print0 | sort -z | xargs -0 sha256sum; sha256sum "$toolchain"; "${compiler[@]}" 2>&1 | sed -n 1p; } \
          | sha256sum | cut -c1-16)
prefix=$cache/deps/$platform-$recipe
if [[ ! -f $prefix/.complete ]]; then
    work=$cache/deps-build/$platform-$recipe
    rm -rf "$work" "$prefix"
    sources=()
    if [[ -n ${MAGICZNE_PARY_SOURCES:-} ]]; then
        sources=(-DMAGICZNE_PARY_SOURCES="$(readlink -f "$MAGICZNE_PARY_SOURCES")")
    else
        # deps/fetch_upstream.cmake; apt's output to stderr, as the prefix alone goes to stdout.
        scripts/install-packages.sh git >&2
    fi
    echo "Building the $platform libraries into $prefix" >&2
    cmake -S deps -B "$work" -DDEPS_PLATFORM="$platform" -DCMAKE_INSTALL_PREFIX="$prefix" \
          -DCMAKE_TOOLCHAIN_FILE="$(readlink -f "$toolchain")" -DDEPS_DOWNLOAD_DIR="$cache/downloads" "${sources[@]}" >&2
    cmake --build "$work" -j"$(nproc)" >&2
    touch "$prefix/.complete"
    rm -rf "$work"
fi
echo "$prefix"
