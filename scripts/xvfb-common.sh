# Sourced by the scripts that run the real program on a bare X server
# (xvfb-*.sh, *-cpu-benchmark.sh) after they set VQP_ROOT. The sourcing script
# defines fail MESSAGE, which reports and exits; the functions here call it.
# shellcheck shell=bash
# shellcheck source=deps.sh
source "$VQP_ROOT/scripts/deps.sh"

# Installs the packages for the X server and the keyboard robot, and builds
# the program into build/.
xvfb_install_and_build() {
    vqp_install_packages "${VQP_DESKTOP_PACKAGES[@]}"
    vqp_build "$VQP_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

# Makes the private work folder $work, removed on exit together with the
# program and the X server that are still running.
xvfb_make_work_folder() {
    work=$(mktemp -d)
    xvfb_pid="" app_pid=""
    trap xvfb_cleanup EXIT
}

# Ends the program and the X server if still running; removes $work.
xvfb_cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}

# Starts an X server of $1 pixels (default 800x600) on a display no other
# server holds (the server picks it) and waits until it takes clients;
# exports DISPLAY.
xvfb_start_server() {
    Xvfb -displayfd 3 -screen 0 "${1:-800x600}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "the X server did not start: $(tail -1 "$work/xvfb.log")"
    DISPLAY=:$(<"$work/display")
    export DISPLAY
}

# Points the program's settings, state, data, runtime folder and the simulated
# ECU's EEPROM into the work folder, with the Configurazioni folder its file
# dialogs open, and makes the work folder the current one.
xvfb_use_private_folders() {
    export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
    export XDG_RUNTIME_DIR="$work/run" SERQOR_SIM_EEPROM="$work/eeprom.bin"
    mkdir -p "$XDG_RUNTIME_DIR" "$work/Configurazioni" && chmod 700 "$XDG_RUNTIME_DIR"
    cd "$work" || exit
}

# Prints the first visible window that `xdotool search` finds with the
# arguments after $1 once one shows, or nothing after $1 tenths of a second.
xvfb_first_window() {
    local tries=$1 found=""
    shift
    for _ in $(seq "$tries"); do
        found=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1 || true)
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}

# Prints the first visible window named like the pattern $1 once one shows,
# or nothing after $2 tenths of a second (default 200).
xvfb_wait_for_window() { xvfb_first_window "${2:-200}" --name "$1"; }

# Succeeds once no visible window is named like the pattern $1; fails after
# 20 seconds.
xvfb_wait_gone() {
    for _ in $(seq 200); do
        [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ] && return 0
        sleep 0.1
    done
    return 1
}

# Starts the program, its output in program.log, and waits for its main window
# ($1 tenths of a second at most, default 200); sets app_pid and main_window.
# shellcheck disable=SC2120 # most callers take the default wait
xvfb_start_program() {
    "$VQP_ROOT/build/bin/vqp418" >"$work/program.log" 2>&1 &
    app_pid=$!
    main_window=$(xvfb_first_window "${1:-200}" --pid "$app_pid")
    [ -n "$main_window" ] || fail "the main window did not appear"
    sleep 0.5
}

# F5 on the main window must end the program within five seconds, with
# status 0.
xvfb_quit_with_f5() {
    xdotool windowfocus --sync "$main_window" key F5
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "F5 did not end the program"
    wait "$app_pid" || fail "the program ended with status $?"
    app_pid=""
}

# The simulated ECU's byte at address $1, read through the link.
ecu_byte() { "$VQP_ROOT/build/bin/vqp418-cli" peek "$1" | tr -dc '0-9'; }

# Prints the processor time (user + system) the process $1 uses over the next
# $2 seconds, as a fraction of one core.
xvfb_cpu_fraction() {
    local hz start_ticks end_ticks start_ns end_ns
    hz=$(getconf CLK_TCK)
    start_ticks=$(awk '{print $14 + $15}' "/proc/$1/stat")
    start_ns=$(date +%s%N)
    sleep "$2"
    end_ticks=$(awk '{print $14 + $15}' "/proc/$1/stat")
    end_ns=$(date +%s%N)
    awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
        'BEGIN {printf "%.4f", t / hz / (ns / 1e9)}'
}
