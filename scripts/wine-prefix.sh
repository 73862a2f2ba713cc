# Sourced by the scripts that run the Windows game under Wine: makes a Wine prefix of the run's
# own in a fresh folder under /tmp ($work, removed at exit with Wine's processes), with no Mono or
# Gecko to offer, no menu entries written on the host and no sound card looked for.
#   source scripts/wine-prefix.sh
work=$(mktemp -d /tmp/magiczne-pary-wine.XXXXXX)
export WINEPREFIX=$work/wine WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winealsa.drv,winepulse.drv=d"
endWinePrefix() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$work"
}
trap endWinePrefix EXIT
echo "Making the Wine prefix $WINEPREFIX" >&2
wine wineboot --init >/dev/null 2>&1
wineserver -w
