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

# With no ECU answering there is nothing to compare with; the list itself keeps nothing.
SERQOR_SIM_FAULTS=ident expect 0 "$cli" restore-points
[ "$(cat "$work/out")" = "No restore points in $work/data/vqp418/restore-points" ] || fail "none: $(cat "$work/out")"
grep -q "^No ECU connected (the ECU does not answer (link error 4)): the differences are not shown" "$work/err" \
    || fail "no ECU: $(cat "$work/err")"
expect 2 "$cli" restore-points extra

# A connect keeps one; an identical one none.
expect 0 "$cli" get GiriCutOff
expect 0 "$cli" get GiriCutOff
expect 0 "$cli" restore-points
[ "$(points | wc -l)" -eq 1 ] || fail "two identical connects: $(cat "$work/out")"
grep -qx "ECU model 0124000000000000 (connected):" "$work/out" || fail "no ECU line: $(cat "$work/out")"
points | grep -Eq "  connect +0  $folder/[0-9]{8}-[0-9]{6}-connect-1\.omx$" || fail "connect line: $(cat "$work/out")"

# An edit, then a connect keeps a second, newest first. The erase's own
# restore point holds the same and is not kept again.
expect 0 "$cli" set TEMPO_SOVRAPPOSIZIONE=0.6 GiriCutOff=2500
expect 0 "$cli" read --format ini
cp "$work/out" "$work/before.ini"
expect 0 "$cli" erase --yes
expect 0 "$cli" restore-points
[ "$(points | wc -l)" -eq 2 ] || fail "after the edit and the erase: $(cat "$work/out")"
# Each point with how many values differ from the ECU, now erased.
[ "$(points | awk '{print $4}' | tr '\n' ' ')" = "2 0 " ] || fail "differences after the erase: $(cat "$work/out")"
newest=$(points | head -n1 | awk '{print $NF}')
[ -f "$newest" ] || fail "no file in the newest line: $(cat "$work/out")"
"$cli" decrypt "$newest" | tr -d '\r' | grep -qx 'TEMPO DI SOVRAPPOSIZIONE=0.6' || fail "the newest restore point lacks the edit"

# load takes the restore point like any file and brings every value back.
expect 0 "$cli" get TEMPO_SOVRAPPOSIZIONE
[ "$(cat "$work/out")" = "TEMPO_SOVRAPPOSIZIONE=0.4" ] || fail "erase left $(cat "$work/out")"
expect 0 "$cli" load "$newest"
# The erased configuration the load replaced is kept in turn.
expect 0 "$cli" restore-points
[ "$(points | wc -l)" -eq 3 ] || fail "after the load: $(cat "$work/out")"
erased=$(points | head -n1 | awk '{print $NF}')
"$cli" decrypt "$erased" | tr -d '\r' | grep -qx 'TEMPO DI SOVRAPPOSIZIONE=0.4' || fail "the erased configuration was not kept"
expect 0 "$cli" read --format ini
cmp -s "$work/out" "$work/before.ini" || fail "the restore point did not bring the configuration back: $(diff "$work/before.ini" "$work/out")"

# Another ECU has its own.
SERQOR_SIM_IDENT=0224000000000001 expect 0 "$cli" get GiriCutOff
expect 0 "$cli" restore-points
grep -qx "ECU model 0224000000000001:" "$work/out" || fail "second ECU: $(cat "$work/out")"
# Points of a model not connected have nothing to be compared with.
[ "$(points | tail -n1 | awk '{print $4}')" = "-" ] || fail "other model's differences: $(cat "$work/out")"

# A data folder that cannot be written: one message, and the command still works.
echo "not a folder" >"$work/blocked"
XDG_DATA_HOME=$work/blocked expect 0 "$cli" --lang 1 get GiriCutOff
[ "$(cat "$work/out")" = "GiriCutOff=2500" ] || fail "blocked folder: $(cat "$work/out")"
[ "$(grep -c 'restore point' "$work/err")" -eq 1 ] || fail "blocked folder message: $(cat "$work/err")"
grep -q "could not be kept: cannot create the folder \"$work/blocked/" "$work/err" || fail "blocked folder reason: $(cat "$work/err")"

# A file in place of the folder is an error, not "no restore points".
mkdir -p "$work/file-data/vqp418"
echo "not a folder" >"$work/file-data/vqp418/restore-points"
XDG_DATA_HOME=$work/file-data expect 1 "$cli" restore-points
grep -q "cannot list the restore points: cannot read the folder \"$work/file-data/vqp418/restore-points\": Not a directory" \
    "$work/err" || fail "folder a file: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "folder a file listed: $(cat "$work/out")"

# Twelve tools at once on twelve ECUs of one model, each its own
# configuration: twelve connects, twelve restore points, none lost.
for i in $(seq 1 12); do
    SERQOR_SIM_EEPROM=$work/ecu$i.bin XDG_DATA_HOME=$work/setup expect 0 "$cli" set GiriCutOff=$((1500 + 100 * i))
done
pids=()
for i in $(seq 1 12); do
    SERQOR_SIM_EEPROM=$work/ecu$i.bin XDG_DATA_HOME=$work/race "$cli" get GiriCutOff >"$work/race$i.out" 2>&1 &
    pids+=($!)
done
for i in $(seq 1 12); do
    wait "${pids[$((i - 1))]}" || fail "tool $i of twelve failed: $(cat "$work/race$i.out")"
done
race=$work/race/vqp418/restore-points/0124000000000000
[ "$(find "$race" -name '*.omx' | wc -l)" -eq 12 ] || fail "twelve at once kept $(ls "$race")"
for i in $(seq 1 12); do
    found=0
    for point in "$race"/*.omx; do
        "$cli" decrypt "$point" | tr -d '\r' | grep -qx "GIRI CUTOFF=$((1500 + 100 * i))" && found=1
    done
    [ "$found" -eq 1 ] || fail "no restore point of ECU $i: $(ls "$race")"
done

# One ECU, two programs: the second finds its port in use until the first lets go.
SERQOR_SIM_LATENCY_MS=20 "$cli" live --count 100000 >"$work/live.out" 2>&1 &
live=$!
while [ ! -s "$work/live.out" ] && kill -0 "$live" 2>/dev/null; do sleep 0.1; done
[ -s "$work/live.out" ] || fail "live did not start: $(cat "$work/live.out")"
expect 1 "$cli" get GiriCutOff
grep -q "the ECU's port is in use by another program (link error 16)" "$work/err" || fail "port in use: $(cat "$work/err")"
kill "$live"
wait "$live" 2>/dev/null
expect 0 "$cli" get GiriCutOff

exit $failed
