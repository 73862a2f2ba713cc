#!/usr/bin/env bash
# Packs the sources into a tarball whose bytes depend on the sources alone: one top folder named
# as the tarball less .tar.gz, the entries sorted by name (bytewise), every time
# $SOURCE_DATE_EPOCH (the commit's when unset: scripts/source-date-epoch.sh), owner and group
# root, modes 644, or 755 for folders and programs, gzip with no name or time. Its
# packaging/commit-time holds that time, as git archive writes it, so that a build of the
# unpacked tarball is dated as one of the checkout.
# The sources: in a git checkout, the files git tracks or does not ignore, as they are on disk (in
# a clean checkout, the commit's); elsewhere, every file but those .gitignore leaves out.
#   scripts/pack-sources.sh TARBALL
set -euo pipefail
tarball=$(realpath -m "${1:?usage: scripts/pack-sources.sh TARBALL}")
[[ $tarball == *.tar.gz ]] || { echo "usage: scripts/pack-sources.sh NAME.tar.gz" >&2; exit 2; }
cd "$(dirname "$0")/.."
epoch=$(scripts/source-date-epoch.sh)
top=$(basename "$tarball" .tar.gz)

# find's tests for .gitignore's patterns, of the forms it holds: a name at any depth
# ("node_modules/") or at the top ("/build*/"), a trailing / for folders alone. Fails on any
# other form rather than pack what git would leave out.
ignored=(-false)
readIgnored() {
    local line pattern test
    [[ -f .gitignore ]] || return 0
    while IFS= read -r line; do
        [[ -z $line || $line == '#'* ]] && continue
        pattern=$line
        test=()
        [[ $pattern == */ ]] && { test=(-type d); pattern=${pattern%/}; }
        if [[ $pattern == /* ]]; then
            test+=(-path "./${pattern#/}" ! -path './*/*')
            pattern=${pattern#/}
        else
            test+=(-name "$pattern")
        fi
        if [[ $pattern == *[/\\!]* || $pattern == *'**'* || -z $pattern ]]; then
            echo "pack-sources.sh cannot read .gitignore's pattern \"$line\"" >&2
            exit 1
        fi
        ignored+=(-o \( "${test[@]}" \))
    done <.gitignore
}

# The sources' paths, NUL-separated.
listSources() {
    if [[ -e .git ]]; then
        command -v git >/dev/null || { echo "pack-sources.sh: a git checkout, but git is not installed" >&2; exit 1; }
        git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' path; do
            # A file deleted but not yet committed is listed still.
            if [[ -e $path || -L $path ]]; then printf '%s\0' "$path"; fi
        done
    else
        readIgnored
        find . \( "${ignored[@]}" \) -prune -o ! -type d -printf '%P\0'
    fi
}

stage=$(mktemp -d)
trap 'rm -rf "$stage" "$tarball.part"' EXIT
mkdir "$stage/$top"
listSources | xargs -0r cp -a --parents -t "$stage/$top"
mkdir -p "$stage/$top/packaging"
printf '%s\n' "$epoch" >"$stage/$top/packaging/commit-time"
(cd "$stage" && find "$top" -print0 | LC_ALL=C sort -z \
    | tar --create --null --no-recursion --files-from=- --format=gnu --mtime="@$epoch" \
          --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX) | gzip -9 -n >"$tarball.part"
mv "$tarball.part" "$tarball"
