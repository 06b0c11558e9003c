#!/usr/bin/env bash
# Runs tests of a program once more with the wall clock of its Wine process set to a given second since 1970; the
# monotonic clock runs on as it is. A test sets the wall clock back by an hour when it makes a file of the name that
# WALL_CLOCK_BACK_WHEN ends in, in its working folder.
# usage: clock.sh <second> <program> <test filter>
set -euo pipefail
readonly second=$1 program=$2 filter=$3
here=$(dirname "$(readlink -f "$0")")
wine=$here/../cmake/wine

# A test that was renamed would otherwise be left out in silence.
wanted=$(tr ':' '\n' <<<"$filter" | grep -c .)
found=$("$wine" "$program" --gtest_list_tests --gtest_filter="$filter" | grep -c '^  ' || true)
if ((found != wanted)); then
    echo "$found of the $wanted tests are there: $filter" >&2
    exit 1
fi

# Built beside the program, where a run that is stopped at its time-out leaves nothing behind in other folders.
# Wine's 32-bit side asks the C library for the time through its 64-bit entries.
library=$PWD/wallclock.so
cc -m32 -O2 -shared -fPIC -nostdlib -o "$library.$$" "$here/support/WallClock.c" /lib/i386-linux-gnu/libc.so.6
mv -f "$library.$$" "$library"
setBack=$PWD/wallclock.$$.back
rm -f "$setBack"
trap 'rm -f "$setBack"' EXIT
LD_PRELOAD=$library WALL_CLOCK_AT=$second WALL_CLOCK_BACK_WHEN=$setBack WALL_CLOCK_BACK_BY=3600 "$wine" "$program" \
    --gtest_filter="$filter"
