#!/usr/bin/env bash
# zyn-cli batch as a whole process: 100,000 generated charts (coordinates
# given, 1900..1999, bench/batch_lines.py) from a file to /dev/null.
#   bench/batch.sh [build-folder] [lines]      (defaults: build, 100000)
# Prints the wall-clock timings (hyperfine) and the CPU time of one run, and
# the charts per second of CPU time that follow from it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
lines=${2:-100000}
exe=$build/bin/zyn-cli
[ -x "$exe" ] || { echo "batch.sh: $exe not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/batch_lines.py "$lines" > "$work/in.jsonl"

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs 5 -N --output=null -n "batch of $lines" "$exe batch $work/in.jsonl"
fi
/usr/bin/time -f "%U %S %e" -o "$work/time" "$exe" batch "$work/in.jsonl" > /dev/null
read -r user system elapsed < "$work/time"
python3 - "$lines" "$user" "$system" "$elapsed" <<'PY'
import sys
lines, user, system, elapsed = int(sys.argv[1]), *map(float, sys.argv[2:])
cpu = user + system
print(f"one run: {cpu:.2f} s CPU ({user:.2f} user, {system:.2f} system), {elapsed:.2f} s wall")
print(f"{lines / cpu:,.0f} charts per CPU second, {lines / elapsed:,.0f} per wall second")
PY
