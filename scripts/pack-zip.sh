#!/usr/bin/env bash
# Packs a folder into a zip whose bytes depend on the folder's files alone: the folder is the zip's
# one top folder, its entries are sorted by name, every time is $SOURCE_DATE_EPOCH (the last
# commit's when unset: scripts/source-date-epoch.sh), the modes are 644, or 755 for folders and
# programs, and no owner or other extra field is stored. Sets those times and modes on the
# folder's files too.
#   scripts/pack-zip.sh ZIP FOLDER
set -euo pipefail
zipFile=$(realpath -m "${1:?usage: scripts/pack-zip.sh ZIP FOLDER}")
folder=$(realpath "${2:?usage: scripts/pack-zip.sh ZIP FOLDER}")
epoch=$("$(dirname "$0")"/source-date-epoch.sh)
rm -f "$zipFile"
cd "$(dirname "$folder")"
top=$(basename "$folder")
chmod -R u=rwX,go=rX "$top"
find "$top" -exec touch -h -d "@$epoch" {} +
# A zip keeps local times: UTC, so that the zip is the same in every time zone.
find "$top" | LC_ALL=C sort | TZ=UTC zip -X -9 -q -@ "$zipFile"
