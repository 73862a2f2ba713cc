#!/usr/bin/env bash
# The release's tests: scripts/release.sh run twice, first here, then, minutes later, in its source
# tarball unpacked in another folder, where git is not to be had (a stand-in that fails the test
# comes first on the path) and $SOURCE_DATE_EPOCH is unset (the time is the one the tarball
# carries); the two SHA256SUMS must be equal (diffoscope shows what differs when they are not).
# Changes not committed go into the tarball as they are here, so both build the same sources.
# Then each package of dist/ is opened and checked:
#  - the .deb: lintian, installed by apt with what it depends on (its version and desktop entry
#    checked, then removed again), and the game unpacked from it played through a trick from
#    another directory;
#  - the Windows zip and setup program, under Wine: the zip's contents, the executable's version
#    and --version, the setup program installed silently and its Start-menu entry started, and a
#    whole trick on the game unpacked from the zip;
#  - the web zip: unpacked, served under a sub-path and a whole trick played in Chromium.
# Compilations come from ccache and the libraries from their cache, so the second release builds
# little but the links. Fails if anything differs or any check fails.
#   scripts/test-release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh wine wine64 xvfb xauth xdotool unzip chromium
elsewhere=$(mktemp -d /tmp/magiczne-pary-release.XXXXXX)
removeElsewhere() { rm -rf "$elsewhere"; }
trap removeElsewhere EXIT
version=$(sed -n 's/^project(magiczne_pary VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)

echo "==== the release here ====" >&2
start=$SECONDS
scripts/release.sh
echo "==== $((SECONDS - start)) s; the release from its source tarball ====" >&2

# The sources as a packager has them: the tarball unpacked in another folder, at another depth.
mkdir -p "$elsewhere/another"
tar -xzf "dist/magiczne-pary-$version.tar.gz" -C "$elsewhere/another"
unpacked=$elsewhere/another/magiczne-pary-$version
# The stand-in for git notes each call, so that one whose failure a script shrugs off is caught too.
mkdir "$elsewhere/no-git"
printf '#!/bin/sh\necho "git $*" >>"%s"\necho "git is not for the unpacked sources: git $*" >&2\nexit 1\n' \
    "$elsewhere/git-calls" >"$elsewhere/no-git/git"
chmod +x "$elsewhere/no-git/git"
start=$SECONDS
(cd "$unpacked" && env -u SOURCE_DATE_EPOCH PATH="$elsewhere/no-git:$PATH" scripts/release.sh)
echo "==== $((SECONDS - start)) s ====" >&2
if [[ -s $elsewhere/git-calls ]]; then
    echo "The release from the source tarball called git:" >&2
    cat "$elsewhere/git-calls" >&2
    exit 1
fi

if ! cmp -s dist/SHA256SUMS "$unpacked/dist/SHA256SUMS"; then
    echo "The two releases differ:" >&2
    diff dist/SHA256SUMS "$unpacked/dist/SHA256SUMS" >&2 || true
    scripts/install-packages.sh diffoscope
    while read -r _ package; do
        cmp -s "dist/$package" "$unpacked/dist/$package" || diffoscope "dist/$package" "$unpacked/dist/$package" | head -n 200 >&2 || true
    done <dist/SHA256SUMS
    exit 1
fi
(cd dist && sha256sum --check --quiet SHA256SUMS)
echo "Both releases have the same SHA256SUMS:" >&2
cat dist/SHA256SUMS >&2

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
