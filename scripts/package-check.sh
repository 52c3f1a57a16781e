#!/usr/bin/env bash
# Makes the Debian package of a built tree and checks it: lintian reports no
# error, the programs run from the unpacked package (their libraries found
# beside them, nothing from the build), and the desktop entry and AppStream
# metainfo validate.
# Usage: scripts/package-check.sh [BUILD_DIR]   (default: build)
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$VQP_ROOT/scripts/deps.sh"
vqp_install_packages "${VQP_PACKAGE_CHECK_PACKAGES[@]}"
build=$(cd "${1:-$VQP_ROOT/build}" && pwd)

rm -f "$build"/vqp418_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/vqp418_*_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "cpack made no vqp418_*.deb in $build" >&2; exit 1; }
echo "== lintian $deb"
lintian --fail-on error "$deb"

root=$(mktemp -d "${TMPDIR:-/tmp}/vqp418-package-XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
# The programs keep their settings, restore points and simulated EEPROM here.
export XDG_CONFIG_HOME=$root/home/config XDG_DATA_HOME=$root/home/data XDG_STATE_HOME=$root/home/state
export SERQOR_SIM_EEPROM=$root/home/eeprom.bin
unset SERQOR_SIM_FAULTS SERQOR_SIM_IDENT SERQOR_SIM_VERSION SERQOR_SIM_LATENCY_MS
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
cd "$root/home"

echo "== the unpacked vqp418-cli"
"$root/usr/bin/vqp418-cli" --help >"$root/help"
grep -q '^Commands:' "$root/help" || { echo "vqp418-cli --help printed no commands" >&2; exit 1; }
"$root/usr/bin/vqp418-cli" link | tee "$root/link"
grep -qx 'PORT: USB' "$root/link" || { echo "vqp418-cli link did not connect" >&2; exit 1; }
# The language library is found beside the program: without it every
# language would show the built-in English item names.
"$root/usr/bin/vqp418-cli" --lang 1 read >"$root/read-en"
"$root/usr/bin/vqp418-cli" --lang 2 read >"$root/read-de"
sed -n 2p "$root/read-de"
cmp -s "$root/read-en" "$root/read-de" && { echo "vqp418-cli found no language library" >&2; exit 1; }
"$root/usr/bin/vqp418-maps" --help
# The chart's module takes the core from the program that loads it: each
# symbol it needs is the program's or one of the module's own libraries'.
module=$root/usr/lib/vqp418/ChartWindow.so
[ -f "$module" ] || { echo "the package has no chart module" >&2; exit 1; }
names() { sed 's/@.*//' | sort -u; }
missing=$(comm -23 <(nm -D --undefined-only "$module" | awk '$1 == "U" {print $2}' | names) \
                   <({ nm -D --defined-only "$root/usr/lib/vqp418/vqp418"
                       ldd "$module" | awk '/=> \// {print $3}' | xargs -n1 nm -D --defined-only; } |
                     awk '{print $3}' | names))
[ -z "$missing" ] || { echo "the chart module needs what the program does not give:" >&2; echo "$missing" >&2; exit 1; }
# The configuration program starts and stays up until stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/vqp418" || status=$?
[ "$status" -eq 124 ] || { echo "vqp418 from the package ended with status $status" >&2; exit 1; }

echo "== desktop entry and AppStream metainfo"
desktop-file-validate "$root/usr/share/applications/vqp418.desktop"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
echo "Package check passed: $deb"
