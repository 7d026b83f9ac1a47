#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a temporary
# root and runs the unpacked programs on their own installed data; then lets
# lintian judge the package (errors fail, warnings are listed).
# Usage: package_test.sh BUILD_DIR CPACK
set -euo pipefail
build=$1
cpack=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    exit 1
fi
deb=$(ls "$tmp"/out/*.deb)
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/zyn usr/bin/zyn-cli usr/bin/zyn-wheel usr/bin/zyn-report \
    usr/share/zyn-duvessa/ZYN.LNG usr/share/zyn-duvessa/ZYN32.seed \
    usr/share/applications/zyn-duvessa.desktop usr/share/metainfo/zyn-duvessa.metainfo.xml \
    usr/share/man/man1/zyn.1.gz usr/share/man/man1/zyn-cli.1.gz \
    usr/share/bash-completion/completions/zyn-cli usr/share/doc/zyn-duvessa/copyright; do
    [ -e "$root/$f" ] || { echo "the package lacks /$f"; exit 1; }
done

# The unpacked programs must find the unpacked data, not the build tree's,
# and start on an empty per-user folder.
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$tmp"
"$root/usr/bin/zyn-cli" chart --name "Neil Armstrong" --date 1930-08-05 --time 00:31 \
    --place "United States|Wapakoneta" --json >chart.json
grep -q '"ascendant"' chart.json || { echo "zyn-cli chart gave no angles:"; cat chart.json; exit 1; }
grep -q 'Wapakoneta' chart.json || { echo "zyn-cli chart did not find the place:"; cat chart.json; exit 1; }
"$root/usr/bin/zyn-cli" wheel --date 1930-08-05 --time 00:31 --lat 40N34 --lon 84W12 --zone -5 \
    --output wheel.png
[ -s wheel.png ] || { echo "zyn-cli wheel wrote no picture"; exit 1; }
"$root/usr/bin/zyn" --quit-after-start --user-folder "$tmp/user"
[ -s "$tmp/user/Data/ZYN32.db" ] || { echo "zyn did not set up its user folder"; exit 1; }

# lintian: errors fail the test; the rest is shown for the record.
lintian --fail-on error --info "$deb" | tee lintian.txt
echo "lintian: $(grep -c '^E:' lintian.txt || true) errors, $(grep -c '^W:' lintian.txt || true) warnings"
