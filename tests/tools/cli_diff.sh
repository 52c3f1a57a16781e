#!/usr/bin/env bash
# vqp418-cli diff: two configuration files with no ECU, or a file against the
# simulated ECU; exit status as diff(1).
# Usage: cli_diff.sh CLI
cli=$1
source "$(dirname "$0")/cli_common.sh"
export SERQOR_SIM_EEPROM=$work/eeprom.bin
export XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data
unset SERQOR_SIM_FAULTS SERQOR_SIM_IDENT SERQOR_SIM_VERSION SERQOR_SIM_LATENCY_MS SERQOR_SIM_TIME_MS

# rows: the table's rows of the last output, after its header.
rows() {
    sed -n '/^NAME /,$p' "$work/out" | tail -n +2
}

expect 0 "$cli" save "$work/a.omx"
# Edited by hand, a saved file loses its check section, as another program's file has none.
"$cli" decrypt "$work/a.omx" >"$work/saved.ini" || fail "decrypt a.omx"
sed '/^\[VERIFICA\]\r\?$/,/^\r\?$/d' "$work/saved.ini" >"$work/a.ini"
grep -q '^\[VERIFICA\]' "$work/saved.ini" && ! grep -q VERIFICA "$work/a.ini" || fail "check section: $(cat "$work/saved.ini")"
grep -q '^GIRI CUTOFF=1500' "$work/a.ini" && grep -q '^TIPO CAMBIO=0' "$work/a.ini" || fail "defaults: $(cat "$work/a.ini")"
# One engine speed and one list item changed; a number written another way is the same value.
sed -e 's/^GIRI CUTOFF=1500/GIRI CUTOFF=2500/' -e 's/^TIPO CAMBIO=0/TIPO CAMBIO=1/' \
    -e 's/^TEMPO DI SOVRAPPOSIZIONE=0.4/TEMPO DI SOVRAPPOSIZIONE=0.40/' "$work/a.ini" >"$work/b.ini"
expect 0 "$cli" encrypt "$work/b.ini" "$work/b.omx"
cp "$work/a.omx" "$work/copy.omx"

# Two files: no ECU, no connect, so no restore point, even with no link library at all.
# A connect would keep a restore point of this ECU.
export SERQOR_SIM_IDENT=0124000000000009
expect 0 "$cli" diff "$work/a.omx" "$work/copy.omx"
grep -qx "No differences" "$work/out" || fail "identical: $(cat "$work/out")"
expect 1 "$cli" --link "$work/none.so" diff "$work/a.omx" "$work/b.omx"
[ "$(rows | wc -l)" -eq 2 ] || fail "two rows expected: $(cat "$work/out")"
rows | sed -n 1p | grep -Eq '^TIPO_CAMBIO +TIPO CAMBIO +0 \(\S.*\) +1 \(\S.*\) *$' || fail "list row: $(rows | sed -n 1p)"
rows | sed -n 2p | grep -Eq '^GiriCutOff +GIRI CUTOFF +1500 +2500 +RPM$' || fail "engine speed row: $(rows | sed -n 2p)"
grep -qx "FIRST:  $work/a.omx" "$work/out" && grep -qx "SECOND: $work/b.omx" "$work/out" || fail "file lines: $(cat "$work/out")"
[ ! -e "$work/data/vqp418/restore-points/$SERQOR_SIM_IDENT" ] || fail "comparing two files connected to the ECU"

expect 1 "$cli" diff --format json "$work/b.omx" "$work/a.omx"
grep -qF '{"name": "GiriCutOff", "section": "CONFIGURAZIONE", "key": "GIRI CUTOFF", "first": 2500, "second": 1500, "unit": "RPM"}' "$work/out" \
    || fail "json: $(cat "$work/out")"
[ "$(head -c1 "$work/out")" = "[" ] && [ "$(tail -n1 "$work/out")" = "]" ] && [ "$(grep -c '"name"' "$work/out")" -eq 2 ] \
    || fail "json is not one array of two: $(cat "$work/out")"
expect 0 "$cli" diff --format=json "$work/a.omx" "$work/copy.omx"
[ "$(tr -d '\n' <"$work/out")" = "[]" ] || fail "json of identical files: $(cat "$work/out")"

# A key one file lacks.
grep -v '^GIRI CUTOFF=' "$work/a.ini" >"$work/short.ini"
expect 0 "$cli" encrypt "$work/short.ini" "$work/short.omx"
expect 1 "$cli" diff --format json "$work/a.omx" "$work/short.omx"
grep -qF '"key": "GIRI CUTOFF", "first": 1500, "second": null' "$work/out" || fail "missing key: $(cat "$work/out")"

# A file against the ECU: the same right after a save, different after a set.
unset SERQOR_SIM_IDENT
expect 0 "$cli" save "$work/ecu.omx"
expect 0 "$cli" diff "$work/ecu.omx"
grep -qx "SECOND: the connected ECU" "$work/out" && grep -qx "No differences" "$work/out" || fail "after save: $(cat "$work/out")"
expect 0 "$cli" set GiriCutOff=3000
expect 1 "$cli" diff "$work/ecu.omx"
[ "$(rows)" = "$(printf '%-28s%-28s%-24s%-24s%s' GiriCutOff 'GIRI CUTOFF' 1500 3000 RPM)" ] || fail "after set: $(cat "$work/out")"

# Against the ECU the file comes first, as its own value: JSON too.
expect 1 "$cli" diff --format json "$work/ecu.omx"
grep -qF '"key": "GIRI CUTOFF", "first": 1500, "second": 3000' "$work/out" || fail "json against the ECU: $(cat "$work/out")"

# A parameter the ECU does not give is trouble, not "no differences".
SERQOR_SIM_FAULTS=read@204 expect 2 "$cli" diff "$work/ecu.omx"
grep -qF "GiriCutOff" "$work/err" || fail "unread parameter not named: $(cat "$work/err")"

# A code with no value shows as read shows it, never as an internal code.
expect 0 "$cli" save "$work/before-code.omx"
expect 0 "$cli" poke 164 3
expect 1 "$cli" diff "$work/before-code.omx"
rows | grep -Eq '^TipoSensore +TIPO DI SENSORE +0 \(\S.*\) +n/a +$' || fail "code with no value: $(cat "$work/out")"
expect 1 "$cli" diff --format json "$work/before-code.omx"
grep -qF '"key": "TIPO DI SENSORE", "first": 0, "second": null' "$work/out" || fail "json code with no value: $(cat "$work/out")"
grep -q -- '-1000000' "$work/out" && fail "internal code shown: $(cat "$work/out")"
expect 0 "$cli" poke 164 0

# Numbers are shown one way whoever wrote them: "0,6" is 0.6 in the table and in JSON.
sed -e 's/^TEMPO DI SOVRAPPOSIZIONE=0.4/TEMPO DI SOVRAPPOSIZIONE=0,6/' "$work/a.ini" >"$work/comma.ini"
expect 0 "$cli" encrypt "$work/comma.ini" "$work/comma.omx"
expect 1 "$cli" diff "$work/a.omx" "$work/comma.omx"
rows | grep -Eq '^TEMPO_SOVRAPPOSIZIONE +TEMPO DI SOVRAPPOSIZIONE +0.4 +0.6 +s$' || fail "comma number: $(cat "$work/out")"

# A list value one past the last item is the bare number.
sed -e 's/^TIPO CAMBIO=0/TIPO CAMBIO=2/' "$work/a.ini" >"$work/past.ini"
expect 0 "$cli" encrypt "$work/past.ini" "$work/past.omx"
expect 1 "$cli" diff "$work/a.omx" "$work/past.omx"
rows | grep -Eq '^TIPO_CAMBIO +TIPO CAMBIO +0 \(\S.*\) +2 +$' || fail "one past the last item: $(cat "$work/out")"

# In the ECU's terms: eight cylinders hold 3000 RPM as 2900. Right after a load
# nothing differs; before it, the file's own value stands beside the ECU's.
sed -e 's/^TIPO ACCENSIONE=4/TIPO ACCENSIONE=3/' -e 's/^GIRI_SBANANATA=.*/GIRI_SBANANATA=3000\r/' \
    "$work/a.ini" >"$work/eight.ini"
expect 0 "$cli" encrypt "$work/eight.ini" "$work/eight.omx"
expect 0 "$cli" set TIPO_ACCENSIONE=3 GiriSbananata=2000
expect 1 "$cli" diff "$work/eight.omx"
rows | grep -Eq '^GiriSbananata +GIRI_SBANANATA +3000 \(ECU: 2900\) +2000 +RPM$' || fail "file's own value: $(cat "$work/out")"
expect 1 "$cli" diff --format json "$work/eight.omx"
grep -qF '"first": 3000, "first_in_ecu": 2900, "second": 2000' "$work/out" || fail "json file's own value: $(cat "$work/out")"
expect 0 "$cli" load "$work/eight.omx"
expect 0 "$cli" diff "$work/eight.omx"
grep -qx "No differences" "$work/out" || fail "right after the load: $(cat "$work/out")"

# A saved file cut short, or changed after the save, is trouble, against the ECU and another file.
head -c 400 "$work/a.omx" >"$work/cut.omx"
sed -e 's/^TIPO ACCENSIONE=4/TIPO ACCENSIONE=5/' "$work/saved.ini" >"$work/flipped.ini"
expect 0 "$cli" encrypt "$work/flipped.ini" "$work/flipped.omx"
while IFS='|' read -r file reason; do
    expect 2 "$cli" diff "$work/$file"
    grep -qF "$reason" "$work/err" || fail "$file against the ECU: $(cat "$work/err")"
    expect 2 "$cli" diff "$work/a.omx" "$work/$file"
    grep -qF "$reason" "$work/err" || fail "$file against a file: $(cat "$work/err")"
done <<LIST
cut.omx|is cut short
flipped.omx|changed or damaged
LIST

# Trouble: status 2 and a message naming the file and the reason.
echo "just text" >"$work/text.omx"
printf '[OTHER]\nKEY=1\n' >"$work/other.ini"
expect 0 "$cli" encrypt "$work/other.ini" "$work/other.omx"
while IFS='|' read -r file reason; do
    expect 2 "$cli" diff "$work/a.omx" "$file"
    grep -qF "cannot compare: " "$work/err" && grep -qF "\"$file\"" "$work/err" && grep -qF "$reason" "$work/err" \
        || fail "$file: $(cat "$work/err")"
    [ -s "$work/out" ] && fail "$file: output on trouble: $(cat "$work/out")"
    # The one-file form finds it before it connects.
    expect 2 "$cli" --link "$work/none.so" diff "$file"
    grep -qF "\"$file\"" "$work/err" || fail "$file against the ECU: $(cat "$work/err")"
done <<LIST
$work/text.omx|too short for a configuration file
$work/other.omx|is not a configuration file
$work/nothing.omx|No such file or directory
$work|not a regular file
LIST
expect 2 "$cli" diff
expect 2 "$cli" diff "$work/a.omx" "$work/b.omx" "$work/copy.omx"
expect 2 "$cli" diff --format ini "$work/a.omx" "$work/b.omx"

exit $failed
