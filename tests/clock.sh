#!/usr/bin/env bash
# Runs tests of a program once more with the wall clock of its Wine process set to a given second since 1970; the
# monotonic clock runs on as it is.
# usage: clock.sh <second> <program> <test filter>
set -euo pipefail
readonly second=$1 program=$2 filter=$3
here=$(dirname "$(readlink -f "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Wine's 32-bit side asks the C library for the time through its 64-bit entries.
cc -m32 -O2 -shared -fPIC -nostdlib -o "$scratch/clock.so" "$here/support/WallClock.c" /lib/i386-linux-gnu/libc.so.6
LD_PRELOAD=$scratch/clock.so WALL_CLOCK_AT=$second "$here/../cmake/wine" "$program" --gtest_filter="$filter"
