#!/usr/bin/env bash
# Builds every package of the release the sources make into dist/, with their SHA-256 sums:
#   magiczne-pary-<version>.tar.gz            the sources (scripts/pack-sources.sh)
#   magiczne-pary_<version>_amd64.deb         the Debian package (build/, cpack)
#   magiczne-pary-<version>-win64.zip         the Windows game to unpack (scripts/package-windows.sh)
#   magiczne-pary-<version>-win64-setup.exe   the Windows setup program (the same)
#   magiczne-pary-<version>-web.zip           the web site, for any static host (scripts/build-web.sh)
#   SHA256SUMS
# The version is project()'s in CMakeLists.txt, and CHANGELOG.md's newest entry must be its.
# The same commit makes the same bytes in any checkout, or in its source tarball unpacked, at any
# time: every time stamp is the last commit's ($SOURCE_DATE_EPOCH, when not set already:
# scripts/source-date-epoch.sh), no build path is kept, and every compilation goes through ccache
# (docs/releasing.md). Needs no git outside a checkout. Installs what it needs like the other
# scripts; the Windows and web libraries come from their cache (scripts/build-deps.sh, sources from
# $MAGICZNE_PARY_SOURCES when set).
#   scripts/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(magiczne_pary VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "no version in CMakeLists.txt's project()" >&2; exit 1; }
newest=$(sed -n 's/^## \[\([0-9][^]]*\)\] - .*/\1/p' CHANGELOG.md | head -n 1)
if [[ $newest != "$version" ]]; then
    echo "CHANGELOG.md's newest release is \"$newest\", the version in CMakeLists.txt $version" >&2
    exit 1
fi
if [[ -e .git && -n $(git status --porcelain 2>/dev/null) ]]; then
    echo "warning: the checkout has changes not committed; a release is made from a commit" \
         "(the source tarball holds the files as they are here)" >&2
fi

# On a line of its own, so that a failure stops the script before it builds anything.
SOURCE_DATE_EPOCH=$(scripts/source-date-epoch.sh)
export SOURCE_DATE_EPOCH
export TZ=UTC
umask 022
echo "Magiczne Pary $version, time stamps from $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T') UTC" >&2

# The sources, before anything is built.
sources=magiczne-pary-$version.tar.gz
mkdir -p dist
scripts/pack-sources.sh "dist/$sources"

# Linux: the game in build/ as the tests build it, through ccache whatever build/ was set to.
BUILD_TYPE=RelWithDebInfo scripts/setup.sh make-game-data
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAGICZNE_PARY_COMPILER_CACHE=ON >/dev/null
cmake --build build -j"$(nproc)" --target magiczne-pary game_data
deb=magiczne-pary_${version}_$(dpkg --print-architecture).deb
rm -rf build/release-packages
(cd build && cpack -G DEB -B "$PWD/release-packages" >/dev/null)
cp "build/release-packages/$deb" dist/

# Windows: the zip and the setup program, straight into dist/.
scripts/package-windows.sh >/dev/null

# The web: the site in dist/web/, packed as one folder.
scripts/build-web.sh >/dev/null
webName=magiczne-pary-$version-web
stage=build-web/release-package
rm -rf "$stage"
mkdir -p "$stage"
cp -r dist/web "$stage/$webName"
scripts/pack-zip.sh "dist/$webName.zip" "$stage/$webName"

packages=("$sources" "$deb" "magiczne-pary-$version-win64.zip" "magiczne-pary-$version-win64-setup.exe" "$webName.zip")
(cd dist && sha256sum "${packages[@]}" >SHA256SUMS)
for package in "${packages[@]}" SHA256SUMS; do echo "dist/$package"; done
