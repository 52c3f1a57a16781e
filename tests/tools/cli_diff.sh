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
"$cli" decrypt "$work/a.omx" >"$work/a.ini" || fail "decrypt a.omx"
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
