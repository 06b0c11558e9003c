#!/usr/bin/env bash
# Runs tests of a program once more in a new Wine prefix whose screen has the given dots per inch.
# usage: dpi.sh <dots per inch> <program> <test filter>
set -euo pipefail
readonly dpi=$1 program=$2 filter=$3
wine=$(readlink -f "$(dirname "$0")/../cmake/wine")
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix
trap 'wineserver -k || true; wineserver -w; rm -rf "$scratch"' EXIT

fail() {
    echo "$*"
    exit 1
}

# With all three streams elsewhere, Wine's services don't keep the test's output open: a failure must say so itself.
boot() {
    { wineserver -p && "$wine" wineboot; } </dev/null &>/dev/null || fail "Wine did not start the prefix: status $?"
}

mkdir "$WINEPREFIX"
boot
# The user's setting, and the machine's that older versions of Wine read. Both are read when the prefix starts.
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null &>/dev/null ||
        fail "Wine did not set $dpi dots per inch: status $?"
done
wineserver -k
wineserver -w
boot
"$wine" "$program" --gtest_filter="$filter"
