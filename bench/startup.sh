#!/usr/bin/env bash
# Cold start to the shown main window, as a whole process: the program with
# --quit-after-start, on the offscreen platform, with the full seed database.
#   bench/startup.sh [build-folder]      (default: build)
# Three cases in one run: a minimal Qt Widgets program that shows an empty
# main window (bench_minimal_window, the floor), a first start (the seed is
# copied into an empty per-user folder) and a later start (the per-user
# database exists).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
exe=$build/bin/zyn
floor=$build/bin/bench_minimal_window
for f in "$exe" "$floor"; do
    [ -x "$f" ] || { echo "startup.sh: $f not built" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT

"$exe" --quit-after-start --user-folder "$user/warm" # makes the per-user database
if command -v hyperfine >/dev/null; then
    hyperfine --warmup 2 --runs 20 -N \
        -n "minimal Qt window" "$floor" \
        -n "later start" "$exe --quit-after-start --user-folder $user/warm" \
        --prepare "rm -rf $user/first" \
        -n "first start" "$exe --quit-after-start --user-folder $user/first"
else
    for run in 1 2 3 4 5; do
        /usr/bin/time -f "minimal Qt window: %e s, %M KiB" "$floor"
        /usr/bin/time -f "later start: %e s, %M KiB" "$exe" --quit-after-start --user-folder "$user/warm"
    done
fi
