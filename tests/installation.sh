#!/usr/bin/env bash
# Installs the product as a user would, into an awkward folder of a new Wine prefix, runs it and removes it again.
# usage: installation.sh <product folder> <tools folder>
set -euo pipefail
readonly product=$1 tools=$2
readonly servers=(TessalySatellite_01.dll TessalySatellite_02.dll ZarnHARTDTM.dll ZarnDTMGUI.dll)
windows_own='advapi32|comctl32|comdlg32|gdi32|hhctrl|kernel32|msimg32|msvcrt|ole32|oleaut32|rpcrt4|shell32|shlwapi'
windows_own+='|user32|uxtheme|version|winmm'
wine=$(readlink -f "$(dirname "$0")/../cmake/wine")
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix
trap 'wineserver -k || true; wineserver -w; rm -rf "$scratch"' EXIT

fail() {
    echo "$*"
    exit 1
}

# The keys and values of the machine's registry that name the product, its classes or its interfaces (an interface's
# key names only the id of its type library).
traces() {
    local libraries='B1F932A5-1D64-4A3D-A5E0-1E0564D27A26|205B7026-D21D-4B51-B2D7-DEB56F4CA573'
    libraries+='|DD211953-899F-40E4-AD06-8E63E0C6F43E|FE753552-151C-41C8-9418-CF43E8BFD219'
    wineserver -k
    wineserver -w
    grep -aiE "ZarnHART|ZarnDTM|Tessaly|Ventile|$libraries" "$WINEPREFIX/system.reg" |
        grep -v '^"ModificationComment"' || true
}

# With all three streams elsewhere, Wine's services don't keep the test's output open: a failure must say so itself.
boot() {
    { wineserver -p && "$wine" wineboot; } </dev/null &>/dev/null || fail "Wine did not start the prefix: status $?"
}

# Letters of the ANSI code page only: Wine's marshaller reads the path of a type library as ANSI text. The second
# folder takes an upgrade, installed beside the first before the first is removed.
folder="$scratch/Ventile für Åsa's Anlage #1"
upgrade="$scratch/Ventile für Åsa's Anlage #2"
mkdir "$folder" "$upgrade" "$WINEPREFIX"
cp -r "$product"/{*.dll,*.chm,*.xml,Icon,Image,XML} "$folder"
cp -r "$folder"/. "$upgrade"
cd "$folder"

for dll in *.dll; do
    headers=$(x86_64-w64-mingw32-objdump -p "$dll")
    foreign=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | grep -viE "^($windows_own)\.(dll|ocx)$" || true)
    [[ -z $foreign ]] || fail "$dll imports $foreign"
    [[ $(strings -el "$dll") == *VS_VERSION_INFO*"$dll"* ]] || fail "$dll has no version resource"
done

boot
"$wine" "$tools/register.exe" # the FDT type library, which a frame would have brought
"$wine" regsvr32 /s "${servers[@]}"
(cd "$upgrade" && "$wine" regsvr32 /s "${servers[@]}")
"$wine" regsvr32 /s /u "${servers[@]}"
[[ $(traces) != *"Anlage #1"* ]] || fail "The registry still names the installation that was removed"
boot
readonly information_page=2020
(cd "$upgrade" && "$wine" "$tools/tour.exe" "$scratch" current $information_page) ||
    fail "Removing the first installation took away the upgrade beside it"
[[ -n $(traces) ]] || fail "Registering left no trace, so their absence would prove nothing"

boot
(cd "$upgrade" && "$wine" regsvr32 /s /u "${servers[@]}")
left=$(traces)
[[ -z $left ]] || fail "Unregistering left behind: $left"
