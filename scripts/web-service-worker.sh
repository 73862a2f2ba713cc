#!/usr/bin/env bash
# Writes the service worker of a built site (SITE/service-worker.js) from web/service-worker.js:
# every file of the site with its SHA-256, which the worker checks each file it stores against,
# and the site's version, a hash of them all, which names its cache. The sheets of the larger art
# scales (named in src/core/data_names.h) are kept apart: the worker stores each only once a page
# has fetched it. scripts/build-web.sh runs it last; the web tests run it on a copy of the site
# changed as a new release would be.
#   scripts/web-service-worker.sh SITE
set -euo pipefail
site=$1
root=$(cd "$(dirname "$0")/.." && pwd)
template=$root/web/service-worker.js
rm -f "$site/service-worker.js"
sums=$(cd "$site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | xargs -d '\n' sha256sum)
siteVersion=$(echo "$sums" | sha256sum | cut -c1-16)
larger=$(sed -n -E 's/^constexpr const char\* sheet(Double|Triple) = "([^"]+)";.*/\2/p' "$root/src/core/data_names.h")
[[ $(wc -l <<<"$larger") == 2 ]] || { echo "no larger sheets in src/core/data_names.h" >&2; exit 1; }
# './' is index.html, as the host serves the site's folder.
list="['./', '$(echo "$sums" | awk '$2 == "index.html" {print $1}')']"
art=""
while read -r sum file; do
    if grep -qxF "$file" <<<"$larger"; then
        art+="${art:+, }['$file', '$sum']"
    else
        list+=", ['$file', '$sum']"
    fi
done <<<"$sums"
sed -e "s|@SITE_VERSION@|$siteVersion|" -e "s|@SITE_FILES@|$list|" -e "s|@ART_FILES@|$art|" \
    "$template" >"$site/service-worker.js"
