#!/usr/bin/env bash
# The real program on the screens of today's workshops, 1366x768 and
# 1920x1080, in Italian and German, on a bare X server: the language button is
# clicked where the scaled design puts it, the window title must follow; the
# configuration window must be as large as the screen and no larger; Up from
# the first field reaches "Tipo Emulazione" (the first page's last row), whose
# next item Enter, Down, Enter writes to the ECU; a mouse click where the
# design puts the F5 button ("Esci") must end the program. Screenshots of the
# main window and each configuration page go to
# build/screenshots/xvfb-screens-SCREEN-LANGUAGE-*.png.
set -euo pipefail
VQP_ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=xvfb-common.sh
source "$VQP_ROOT/scripts/xvfb-common.sh"
xvfb_install_and_build
shots="$VQP_ROOT/build/screenshots"
mkdir -p "$shots"

fail() { echo "xvfb-screens: $*" >&2; tail -5 "$work/program.log" >&2 2>/dev/null || true; exit 1; }

# The design is 800x600, scaled by the smaller of width / 800 and height / 600;
# prints a design length $3 on a screen $1 wide and $2 high.
scaled() {
    local width=$1 height=$2 length=$3
    if (( width * 600 <= height * 800 )); then
        echo $(( (length * width + 400) / 800 ))
    else
        echo $(( (length * height + 300) / 600 ))
    fi
}

# Where the main window's client area starts: below a menu bar in Qt's
# default font (the clicks below hit buttons 55 pixels and more tall).
menu_bar=24

emulation() { "$VQP_ROOT/build/bin/vqp418-cli" get TIPO_EMULAZIONE | sed 's/.*=//'; }

# run SCREEN LANGUAGE-INDEX LANGUAGE-CODE CONFIG-TITLE
run() {
    local screen=$1 language=$2 code=$3 title=$4
    local width=${screen%x*} height=${screen#*x}
    xvfb_make_work_folder
    xvfb_start_server "$screen"
    xvfb_use_private_folders
    xvfb_start_program
    local geometry
    geometry=$(xwininfo -id "$main_window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [ "$geometry" = "$screen" ] || fail "the main window is $geometry on a $screen screen"

    # The language column at the right edge: button $language of 55 pixels,
    # each below a gap of 20 design pixels.
    local gap top x y
    gap=$(( $(scaled "$width" "$height" 20000) / 1000 ))
    top=$menu_bar
    x=$(( width - $(scaled "$width" "$height" 68) / 2 ))
    y=$(( top + gap + (gap + 55) * language + 27 ))
    xdotool mousemove --sync "$x" "$y" click 1
    sleep 0.5
    import -window root "$shots/xvfb-screens-$screen-$code-main.png"

    # The port is the program's while it is connected: the tool reads the
    # ECU before the connect and after the program has ended.
    local before
    before=$(emulation)
    xdotool windowfocus --sync "$main_window" key ctrl+c
    sleep 1.5
    xdotool windowfocus --sync "$main_window" key F1
    local config
    config=$(xvfb_wait_for_window "^$title\$")
    [ -n "$config" ] || fail "F1 opened no window titled \"$title\" on $screen"
    sleep 1
    geometry=$(xwininfo -id "$config" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [ "$geometry" = "$screen" ] || fail "the configuration window is $geometry on a $screen screen"
    import -window root "$shots/xvfb-screens-$screen-$code-page1.png"
    xdotool windowfocus --sync "$config"
    # Up from the ignition type wraps to the emulation type, the last row.
    xdotool key Up
    sleep 0.3
    xdotool key Return
    sleep 0.3
    xdotool key Down Return
    sleep 0.5
    for page in 2 3; do
        xdotool key Next
        sleep 0.5
        import -window root "$shots/xvfb-screens-$screen-$code-page$page.png"
    done
    xdotool key alt+q
    xvfb_wait_gone "^$title\$" || fail "Alt+Q did not close the configuration window"

    # The F5 button, 113 x 46 design pixels at x 48, y 430, with the spare
    # width shared on both sides of the design.
    local design offset
    design=$(scaled "$width" "$height" 800)
    offset=$(( (width - design) / 2 ))
    x=$(( offset + $(scaled "$width" "$height" 104) ))
    y=$(( top + $(scaled "$width" "$height" 453) ))
    xdotool mousemove --sync "$x" "$y" click 1
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "a click on \"Esci\" at $x,$y did not end the program on $screen"
    wait "$app_pid" || fail "the program ended with status $?"
    app_pid=""
    local after
    after=$(emulation)
    [ "$after" != "$before" ] || fail "Up, Enter, Down, Enter left the emulation type at $before on $screen"
    echo "xvfb-screens: $screen $code: \"$title\" fills the screen, emulation type $before -> $after," \
         "\"Esci\" clicked at $x,$y"
    xvfb_cleanup
    trap - EXIT
}

for screen in 1366x768 1920x1080; do
    run "$screen" 0 it "Configurazione vettura"
    run "$screen" 2 de "$(awk -F'\t' '$1 == 3 {print $2}' "$VQP_ROOT/ecu/Languages/de.txt")"
done
echo "xvfb-screens: screenshots in $shots/xvfb-screens-*.png"
