#!/usr/bin/env bash
# Writes the service worker of a built site (SITE/service-worker.js) from web/service-worker.js:
# every file of the site with its SHA-256, which the worker checks each file it stores against,
# and the site's version, a hash of them all, which names its cache. scripts/build-web.sh runs it
# last; the web tests run it on a copy of the site changed as a new release would be.
#   scripts/web-service-worker.sh SITE
set -euo pipefail
site=$1
template=$(cd "$(dirname "$0")/.." && pwd)/web/service-worker.js
rm -f "$site/service-worker.js"
sums=$(cd "$site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | xargs -d '\n' sha256sum)
siteVersion=$(echo "$sums" | sha256sum | cut -c1-16)
# './' is index.html, as the host serves the site's folder.
list="['./', '$(echo "$sums" | awk '$2 == "index.html" {print $1}')']"
while read -r sum file; do list+=", ['$file', '$sum']"; done <<<"$sums"
sed -e "s|@SITE_VERSION@|$siteVersion|" -e "s|@SITE_FILES@|$list|" "$template" >"$site/service-worker.js"
