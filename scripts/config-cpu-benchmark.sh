#!/usr/bin/env bash
# The program's processor time while the configuration window shows the live
# values of the simulated ECU at the refresher's interval: the process's user
# and system time over a window of seconds (default 30), as a fraction of
# one core. Fails above 1 %. Runs the real program on a bare X server.
#   scripts/config-cpu-benchmark.sh [SECONDS]
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
# shellcheck source=xvfb-common.sh
source "$VQP_ROOT/scripts/xvfb-common.sh"
xvfb_install_and_build

fail() { echo "config-cpu-benchmark: $*" >&2; exit 1; }
xvfb_make_work_folder
xvfb_start_server
xvfb_use_private_folders
xvfb_start_program
xdotool windowfocus --sync "$main_window" key ctrl+c
sleep 1.5
xdotool windowfocus --sync "$main_window" key F1
config=$(xvfb_wait_for_window "^Configurazione vettura\$")
[ -n "$config" ] || fail "F1 opened no configuration window"
# Past the first paint and the first passes of the refresher.
sleep 2
import -window root -crop 800x134+0+444 "$work/panel-before.png"

fraction=$(xvfb_cpu_fraction "$app_pid" "$seconds")
import -window root -crop 800x134+0+444 "$work/panel-after.png"

changed=$(compare -metric AE "$work/panel-before.png" "$work/panel-after.png" null: 2>&1 || true)
echo "config-cpu-benchmark: ${fraction} of one core over ${seconds} s with the configuration window open" \
     "(limit 0.01); live panel pixels changed meanwhile: ${changed}"
awk -v f="$fraction" 'BEGIN {exit !(f <= 0.01)}' || fail "the program used more than 1 % of one core"
