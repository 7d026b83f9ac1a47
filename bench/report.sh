#!/bin/sh
# Whole-command timing of `zyn-cli report` for one pair to PDF.
#   bench/report.sh [BUILD_DIR]
set -eu
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
hyperfine -w 2 -r "${RUNS:-10}" \
    "$build/bin/zyn-cli report --name 'Albert Einstein' --sex M --date 1879-03-14 --time 11:30 \
--lat 48N24 --lon 10E00 --zone +0:40 --with --name 'Mileva Maric' --sex F --date 1875-12-19 \
--time 12:00 --lat 45N15 --lon 19E50 --zone +1:00 --output $out/report.pdf"
