#!/usr/bin/env bash
# vqp418-cli restore-points and load against the simulated ECU: every connect,
# erase and load keeps what the ECU held, and load brings it back.
# Usage: cli_restore.sh CLI
cli=$1
source "$(dirname "$0")/cli_common.sh"
export SERQOR_SIM_EEPROM=$work/eeprom.bin
export XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data
unset SERQOR_SIM_FAULTS SERQOR_SIM_IDENT SERQOR_SIM_VERSION SERQOR_SIM_LATENCY_MS SERQOR_SIM_TIME_MS
folder=$work/data/vqp418/restore-points/0124000000000000

# points: the restore-point lines of the last output.
points() {
    grep -E '^  [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  ' "$work/out"
}

expect 0 "$cli" restore-points
[ "$(cat "$work/out")" = "No restore points in $work/data/vqp418/restore-points" ] || fail "none: $(cat "$work/out")"
expect 2 "$cli" restore-points extra

# A connect keeps one; an identical one none.
expect 0 "$cli" get GiriCutOff
expect 0 "$cli" get GiriCutOff
expect 0 "$cli" restore-points
[ "$(points | wc -l)" -eq 1 ] || fail "two identical connects: $(cat "$work/out")"
grep -qx "ECU 0124000000000000:" "$work/out" || fail "no ECU line: $(cat "$work/out")"
points | grep -Eq "  connect  $folder/[0-9]{8}-[0-9]{6}-connect\.omx$" || fail "connect line: $(cat "$work/out")"

# An edit, then a connect keeps a second, newest first. The erase's own
# restore point holds the same and is not kept again.
expect 0 "$cli" set TEMPO_SOVRAPPOSIZIONE=0.6 GiriCutOff=2500
expect 0 "$cli" read --format ini
cp "$work/out" "$work/before.ini"
expect 0 "$cli" erase --yes
expect 0 "$cli" restore-points
[ "$(points | wc -l)" -eq 2 ] || fail "after the edit and the erase: $(cat "$work/out")"
newest=$(points | head -n1 | sed -E 's/^.{23}[a-z]+ +//')
[ -f "$newest" ] || fail "no file in the newest line: $(cat "$work/out")"
"$cli" decrypt "$newest" | tr -d '\r' | grep -qx 'TEMPO DI SOVRAPPOSIZIONE=0.6' || fail "the newest restore point lacks the edit"

# load takes the restore point like any file and brings every value back.
expect 0 "$cli" get TEMPO_SOVRAPPOSIZIONE
[ "$(cat "$work/out")" = "TEMPO_SOVRAPPOSIZIONE=0.4" ] || fail "erase left $(cat "$work/out")"
expect 0 "$cli" load "$newest"
# The erased configuration the load replaced is kept in turn.
expect 0 "$cli" restore-points
[ "$(points | wc -l)" -eq 3 ] || fail "after the load: $(cat "$work/out")"
erased=$(points | head -n1 | sed -E 's/^.{23}[a-z]+ +//')
"$cli" decrypt "$erased" | tr -d '\r' | grep -qx 'TEMPO DI SOVRAPPOSIZIONE=0.4' || fail "the erased configuration was not kept"
expect 0 "$cli" read --format ini
cmp -s "$work/out" "$work/before.ini" || fail "the restore point did not bring the configuration back: $(diff "$work/before.ini" "$work/out")"

# Another ECU has its own.
SERQOR_SIM_IDENT=0224000000000001 expect 0 "$cli" get GiriCutOff
expect 0 "$cli" restore-points
grep -qx "ECU 0224000000000001:" "$work/out" || fail "second ECU: $(cat "$work/out")"

# A data folder that cannot be written: one message, and the command still works.
echo "not a folder" >"$work/blocked"
XDG_DATA_HOME=$work/blocked expect 0 "$cli" get GiriCutOff
[ "$(cat "$work/out")" = "GiriCutOff=2500" ] || fail "blocked folder: $(cat "$work/out")"
[ "$(grep -c 'restore point' "$work/err")" -eq 1 ] || fail "blocked folder message: $(cat "$work/err")"
grep -q "could not be kept: cannot create the folder \"$work/blocked/" "$work/err" || fail "blocked folder reason: $(cat "$work/err")"

exit $failed
