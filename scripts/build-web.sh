#!/usr/bin/env bash
# Builds the web game into dist/web/: the page (index.html, page.js), the game (magiczne-pary.js,
# .wasm, and .data with the data files), the icons (the home screen's among them), the web app
# manifest (with the version) and the service worker. The same sources make the same site, byte
# for byte, from any checkout (docs/releasing.md).
# Static files only, with relative links: any static host serves them from any path.
# Installs the missing Debian packages, builds the native data generator (build/), the web
# libraries once (scripts/build-deps.sh web) and the game with Emscripten in build-web/.
#   scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh emscripten
scripts/setup.sh make-game-data
deps=$(scripts/build-deps.sh web)
# Debian's Emscripten runs its JavaScript tools with whichever node comes first, and they need
# Debian's node modules (acorn and others), which a node from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DMAGICZNE_PARY_TESTS=OFF -DMAGICZNE_PARY_COMPILER_CACHE=ON \
      -DMAGICZNE_PARY_DEPS="$deps" -DMAGICZNE_PARY_HOST_GENERATOR="$PWD/build/data-build/make-game-data" >/dev/null
cmake --build build-web -j"$(nproc)" --target magiczne-pary

site=dist/web
rm -rf "$site"
mkdir -p "$site"
cp build-web/magiczne-pary.js build-web/magiczne-pary.wasm build-web/magiczne-pary.data "$site"/
# The data package's name for itself: Emscripten's file packager draws a random one at every link,
# which would make each build a new site for the service worker and a browser's cache. The data's
# own hash changes only when the data does.
dataId=sha256-$(sha256sum "$site/magiczne-pary.data" | cut -d' ' -f1)
sed -i -E "s/(\"package_uuid\": *\")[0-9a-f-]{36}\"/\1$dataId\"/" "$site/magiczne-pary.js"
grep -q "\"package_uuid\": *\"$dataId\"" "$site/magiczne-pary.js" || { echo "no package_uuid in magiczne-pary.js" >&2; exit 1; }
# The sheets of the art scales 1, 2 and 3, named in the game's own list: the page fetches the
# larger ones only where it shows them (the sheet at 1 is in the data package).
sheets=$(sed -n -E 's/^constexpr const char\* sheet(Double|Triple)? = "([^"]+)";.*/\2/p' src/core/data_names.h)
[[ $(wc -l <<<"$sheets") == 3 ]] || { echo "no three sheets in src/core/data_names.h" >&2; exit 1; }
largerSheets=$(tail -n 2 <<<"$sheets")
for sheet in $largerSheets; do cp "build-web/data/$sheet" "$site"/; done
cp web/index.html "$site"/
sed "s|@ART_SHEETS@|$(sed "s/.*/'&'/" <<<"$sheets" | paste -sd, | sed 's/,/, /g')|" web/page.js >"$site/page.js"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-web/CMakeCache.txt)
sed "s|@PROJECT_VERSION@|$version|" web/manifest.webmanifest >"$site/manifest.webmanifest"
for size in 32 128 256; do
    cp "build-web/icons/hicolor/${size}x${size}/apps/magiczne-pary.png" "$site/icon-$size.png"
done
cp build-web/icons/web/*.png "$site"/
# Where the licences of the libraries linked in can be read.
mkdir -p "$site/licenses"
for licence in "$deps"/share/licenses/*/; do
    name=$(basename "$licence")
    for file in "$licence"*; do cp "$file" "$site/licenses/$name-$(basename "$file")"; done
done

# The service worker keeps every file above, each checked against its hash, and the larger
# sheets once a page has fetched them; its version is a hash of them all, so that a new build
# replaces what a browser kept of the old one.
scripts/web-service-worker.sh "$site"
echo "$site"
