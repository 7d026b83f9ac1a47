#!/usr/bin/env bash
# Cold start to the shown main window, as a whole process: the program with
# --quit-after-start, on the offscreen platform, with the full seed database.
#   bench/startup.sh [build-folder]      (default: build)
# Two cases: a first start (the seed is copied into an empty per-user folder)
# and a later start (the per-user database exists).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
exe=$build/bin/zyn
[ -x "$exe" ] || { echo "startup.sh: $exe not built" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT

"$exe" --quit-after-start --user-folder "$user/warm" # makes the per-user database
if command -v hyperfine >/dev/null; then
    hyperfine --warmup 2 --runs 20 -N \
        --prepare "rm -rf $user/first" \
        -n "first start" "$exe --quit-after-start --user-folder $user/first" \
        -n "later start" "$exe --quit-after-start --user-folder $user/warm"
else
    for run in 1 2 3 4 5; do
        /usr/bin/time -f "later start: %e s, %M KiB" "$exe" --quit-after-start --user-folder "$user/warm"
    done
fi
