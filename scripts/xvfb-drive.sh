#!/usr/bin/env bash
# Drives the real program on a bare X server (no window manager) with the
# keyboard alone: Ctrl+C connects, F2 saves a configuration file through the
# real file dialog, Alt+A and Return show the about box, F5 quits. Screenshots of the screen go to
# build/screenshots/xvfb-*.png; the script fails when a step shows no effect.
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$VQP_ROOT/scripts/deps.sh"
vqp_install_packages "${VQP_DESKTOP_PACKAGES[@]}"
vqp_build "$VQP_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
shots="$VQP_ROOT/build/screenshots"
mkdir -p "$shots"

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "xvfb-drive: $*" >&2; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" "$work/Configurazioni" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"
"$VQP_ROOT/build/bin/vqp418" >"$work/program.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "the main window did not appear"
sleep 0.5
geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = 800x600 ] || fail "the main window is $geometry on an 800x600 screen"
import -window root "$shots/xvfb-start.png"

xdotool windowfocus --sync "$window" key ctrl+c
sleep 1.5
import -window root "$shots/xvfb-connected.png"

xdotool windowfocus --sync "$window" key F2
dialog=""
for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --name "Save As" 2>/dev/null | head -1 || true)
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || fail "F2 opened no save dialog"
xdotool windowfocus --sync "$dialog" type --delay 20 drive
xdotool key Return
for _ in $(seq 50); do [ -s "$work/Configurazioni/drive.omx" ] && break; sleep 0.1; done
[ -s "$work/Configurazioni/drive.omx" ] || fail "F2 saved no file"
"$VQP_ROOT/build/bin/vqp418-cli" decrypt "$work/Configurazioni/drive.omx" | grep -q '^\[CONFIGURAZIONE\]' \
    || fail "the saved file is not a configuration file"
import -window root "$shots/xvfb-saved.png"

# The help menu by its accelerator, its first item the about box.
title=$(xdotool getwindowname "$window")
xdotool windowfocus --sync "$window" key alt+a
sleep 0.5
xdotool key Return
about=""
for _ in $(seq 50); do
    about=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | grep -v "^${window}\$" | head -1 || true)
    [ -n "$about" ] && break
    sleep 0.1
done
[ -n "$about" ] || fail "Alt+A, Return showed no about box"
sleep 0.3
import -window root "$shots/xvfb-about.png"
xdotool windowfocus --sync "$about" key Escape
sleep 0.5

xdotool windowfocus --sync "$window" key F5
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "F5 did not end the program"
wait "$app_pid" || fail "the program ended with status $?"
app_pid=""
echo "xvfb-drive: main window 800x600, connected, saved drive.omx, about box shown, quit with F5; screenshots in $shots/xvfb-*.png"
