#!/usr/bin/env bash
# The release's tests: scripts/release.sh run twice, first in a clone of this checkout in another
# folder (the commit, with any change not committed yet applied), then here, minutes later; the
# two SHA256SUMS must be equal (diffoscope shows what differs when they are not). Then each package
# of dist/ is opened and checked:
#  - the .deb: lintian, installed by apt with what it depends on (its version and desktop entry
#    checked, then removed again), and the game unpacked from it played through a trick from
#    another directory;
#  - the Windows zip and setup program, under Wine: the zip's contents, the executable's version
#    and --version, the setup program installed silently and its Start-menu entry started, and a
#    whole trick on the game unpacked from the zip;
#  - the web zip: unpacked, served under a sub-path and a whole trick played in Chromium.
# Compilations come from ccache and the libraries from their cache, so the clone builds little
# but the links. Fails if anything differs or any check fails.
#   scripts/test-release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh git wine wine64 xvfb xauth xdotool unzip chromium
checkout=$PWD
elsewhere=$(mktemp -d /tmp/magiczne-pary-release.XXXXXX)
removeElsewhere() { rm -rf "$elsewhere"; }
trap removeElsewhere EXIT

# The same sources in another folder, at another depth.
clone=$elsewhere/another/checkout
git clone -q --no-hardlinks "$checkout" "$clone"
git -C "$clone" checkout -q --detach "$(git rev-parse HEAD)"
git diff --binary HEAD >"$elsewhere/changes.diff"
[[ ! -s $elsewhere/changes.diff ]] || git -C "$clone" apply "$elsewhere/changes.diff"
git ls-files --others --exclude-standard -z | xargs -0r cp -a --parents -t "$clone"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
echo "==== the release in $clone ====" >&2
start=$SECONDS
"$clone"/scripts/release.sh
echo "==== $((SECONDS - start)) s; the release here ====" >&2
start=$SECONDS
scripts/release.sh
echo "==== $((SECONDS - start)) s ====" >&2

if ! cmp -s dist/SHA256SUMS "$clone/dist/SHA256SUMS"; then
    echo "The two releases differ:" >&2
    diff "$clone/dist/SHA256SUMS" dist/SHA256SUMS >&2 || true
    scripts/install-packages.sh diffoscope
    while read -r _ package; do
        cmp -s "dist/$package" "$clone/dist/$package" || diffoscope "$clone/dist/$package" "dist/$package" | head -n 200 >&2 || true
    done <dist/SHA256SUMS
    exit 1
fi
(cd dist && sha256sum --check --quiet SHA256SUMS)
echo "Both releases have the same SHA256SUMS:" >&2
cat dist/SHA256SUMS >&2

version=$(sed -n 's/^project(magiczne_pary VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
deb=$PWD/dist/magiczne-pary_${version}_$(dpkg --print-architecture).deb
scripts/setup.sh e2e_tests windows_e2e_tests web_screens >/dev/null
status=0

echo "==== the .deb ====" >&2
# Installed as a player installs it, with what it depends on, then removed again: the installed
# game answers with the release's version, and its desktop entry names it.
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
if DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$deb" >/dev/null; then
    answer=$(/usr/games/magiczne-pary --version) || true
    [[ $answer == *" $version" ]] || { echo "the installed game answers \"$answer\" to --version" >&2; status=1; }
    grep -qx 'Exec=magiczne-pary' /usr/share/applications/magiczne-pary.desktop \
        || { echo "the installed desktop entry does not start the game" >&2; status=1; }
    $sudo apt-get purge -y magiczne-pary >/dev/null || status=$?
else
    echo "apt cannot install $deb" >&2
    status=1
fi
MAGICZNE_PARY_DEB=$deb build/tests/e2e/e2e_tests \
    --gtest_filter='Installed.DebianPackagePassesLintianAndUnpackedPlaysATrickFromAnotherDirectory' || status=$?

echo "==== the Windows zip and setup program ====" >&2
(
    source scripts/wine-prefix.sh
    build/tests/e2e/windows_e2e_tests --gtest_filter='WindowsPackage.TheZipHolds*:WindowsPackage.TheExecutableIs*:WindowsPackage.HelpAndVersion*:WindowsPackage.TheSetupProgram*'
    game="$work/Łukasz gra"
    unzip -q "dist/magiczne-pary-$version-win64.zip" -d "$work/zip"
    mv "$work/zip/magiczne-pary-$version-win64" "$game"
    mkdir -p "$work/elsewhere"
    MAGICZNE_PARY_E2E_GAME="$game/magiczne-pary.exe" MAGICZNE_PARY_E2E_DIRECTORY="$work/elsewhere" \
        build/tests/e2e/e2e_tests --gtest_filter='EndToEnd.WholeTrick*'
) || status=$?

echo "==== the web zip ====" >&2
unzip -q "dist/magiczne-pary-$version-web.zip" -d "$elsewhere/web"
[[ -d tests/web/node_modules/playwright-core ]] || (cd tests/web && npm ci --no-audit --no-fund --silent)
MAGICZNE_PARY_WEB_SITE="$elsewhere/web/magiczne-pary-$version-web" \
    node --test --test-name-pattern='a whole trick by taps and clicks' tests/web/web.test.js || status=$?
exit "$status"
