#!/usr/bin/env bash
# vqp418-cli read, get, set, save, load, live, erase and poke against the simulated
# ECU: the same table, rules and messages as the configuration program.
# Usage: cli_device.sh CLI
cli=$1
source "$(dirname "$0")/cli_common.sh"
export SERQOR_SIM_EEPROM=$work/eeprom.bin
export XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data
unset SERQOR_SIM_FAULTS SERQOR_SIM_IDENT SERQOR_SIM_VERSION SERQOR_SIM_LATENCY_MS SERQOR_SIM_TIME_MS

# value NAME: the NAME=VALUE line of the last output.
value() {
    sed -n "s/^$1=//p" "$work/out"
}

# A new ECU holds the device defaults.
expect 0 "$cli" read
grep -Eq '^GiriCutOff +1500 RPM +78$' "$work/out" || fail "read table: $(grep GiriCutOff "$work/out")"
grep -Eq '^TEMPERATURA_PER_CAMBIO +25 °C +128$' "$work/out" || fail "read table: $(grep TEMPERATURA "$work/out")"
[ "$(grep -c . "$work/out")" -eq 27 ] || fail "read table: a header and 26 parameters expected, got $(grep -c . "$work/out") lines"
expect 0 "$cli" read --format json
grep -qF '{"name": "GiriCutOff", "section": "CONFIGURAZIONE", "key": "GIRI CUTOFF", "value": 1500, "unit": "RPM", "raw": 78}' "$work/out" \
    || fail "read json: $(grep GiriCutOff "$work/out")"
[ "$(head -c1 "$work/out")" = "[" ] && [ "$(tail -n1 "$work/out")" = "]" ] || fail "read json is not one array"
grep -q 'VAL_GIRI' "$work/out" && fail "read json lists a live value"
expect 0 "$cli" read --format ini
tr -d '\r' <"$work/out" >"$work/read.ini"
grep -qx 'GIRI CUTOFF=1500' "$work/read.ini" || fail "read ini: no GIRI CUTOFF=1500"
grep -qx '\[COMANDI\]' "$work/read.ini" || fail "read ini: no COMANDI section"
expect 2 "$cli" read --format xml

# get and set go through the rules: eight cylinders keep 1500 RPM as raw 39.
expect 0 "$cli" get giricutoff TIPO_ACCENSIONE
[ "$(value GiriCutOff)" = 1500 ] && [ "$(value TIPO_ACCENSIONE)" = 4 ] || fail "get: $(cat "$work/out")"
expect 0 "$cli" set TIPO_ACCENSIONE=3
[ "$(value TIPO_ACCENSIONE)" = 3 ] || fail "set printed: $(cat "$work/out")"
expect 0 "$cli" get GiriCutOff GiriFuoriGiri
[ "$(value GiriCutOff)" = 1500 ] && [ "$(value GiriFuoriGiri)" = 11700 ] || fail "after eight cylinders: $(cat "$work/out")"
expect 0 "$cli" peek 204
[ "$(cat "$work/out")" = 39 ] || fail "GiriCutOff at eight cylinders is raw $(cat "$work/out"), expected 39"
expect 0 "$cli" set TEMPO_SOVRAPPOSIZIONE=0,8 GiriCutOff=2500
[ "$(value TEMPO_SOVRAPPOSIZIONE)" = 0.8 ] && [ "$(value GiriCutOff)" = 2500 ] || fail "set two: $(cat "$work/out")"
expect 0 "$cli" set TEMPO_SOVRAPPOSIZIONE=7
[ "$(value TEMPO_SOVRAPPOSIZIONE)" = 1 ] || fail "a value above the limit is clamped: $(cat "$work/out")"
# A parameter the ECU would not give is an error, not its old value.
SERQOR_SIM_FAULTS='read@204' expect 1 "$cli" get GiriCutOff
grep -q 'GiriCutOff (link error' "$work/err" || fail "failed read message: $(cat "$work/err")"
[ -s "$work/out" ] && fail "a failed read still printed: $(cat "$work/out")"
# read prints every value the ECU gave, "n/a" / null for the one it did not,
# names that one on standard error and fails.
SERQOR_SIM_FAULTS='read@204' expect 1 "$cli" read
grep -Eq '^GiriCutOff +n/a +n/a$' "$work/out" || fail "read table, unread: $(grep GiriCutOff "$work/out")"
grep -Eq '^TEMPO_SOVRAPPOSIZIONE +1 s +' "$work/out" || fail "read table, the others: $(cat "$work/out")"
[ "$(grep -c . "$work/out")" -eq 27 ] || fail "read table with an unread parameter: $(cat "$work/out")"
grep -q 'GiriCutOff (link error' "$work/err" || fail "read, unread not named: $(cat "$work/err")"
SERQOR_SIM_FAULTS='read@204' expect 1 "$cli" read --format json
grep -qF '{"name": "GiriCutOff", "section": "CONFIGURAZIONE", "key": "GIRI CUTOFF", "value": null, "unit": "RPM", "raw": null}' "$work/out" \
    || fail "read json, unread: $(grep GiriCutOff "$work/out")"
grep -qF '"name": "TEMPO_SOVRAPPOSIZIONE", "section": "CONFIGURAZIONE", "key": "TEMPO DI SOVRAPPOSIZIONE", "value": 1,' "$work/out" \
    || fail "read json, the others: $(grep TEMPO_SOVRAPPOSIZIONE "$work/out")"
grep -q 'GiriCutOff (link error' "$work/err" || fail "read json, unread not named: $(cat "$work/err")"
SERQOR_SIM_FAULTS='read@204' expect 1 "$cli" read --format ini
tr -d '\r' <"$work/out" >"$work/unread.ini"
grep -qx 'GIRI CUTOFF=n/a' "$work/unread.ini" || fail "read ini, unread: $(grep 'GIRI CUTOFF' "$work/unread.ini")"
grep -qx 'TEMPO DI SOVRAPPOSIZIONE=1' "$work/unread.ini" || fail "read ini, the others: $(cat "$work/unread.ini")"
grep -q 'GiriCutOff (link error' "$work/err" || fail "read ini, unread not named: $(cat "$work/err")"
# Output that cannot be written is a failure.
"$cli" get GiriCutOff >/dev/full 2>"$work/err" && fail "writing to a full device counted as success"
for args in "get" "get VAL_GIRI" "set GiriCutOff=inf" "get NoSuchRow" "set GiriCutOff" "set GiriCutOff=fast" "set" "erase"; do
    # shellcheck disable=SC2086
    expect 2 "$cli" $args
done

# Save, change, load: the file brings every value back, in the ECU too.
expect 0 "$cli" set TEMPO_SOVRAPPOSIZIONE=0.6
expect 0 "$cli" save "$work/a.omx"
expect 0 "$cli" read --format ini
cp "$work/out" "$work/saved.ini"
expect 0 "$cli" decrypt "$work/a.omx"
# The file keeps its CR LF; read prints this platform's line ends.
grep -q $'\r' "$work/saved.ini" && fail "read --format ini printed CR LF line ends"
# After the check section the program adds to the files it saves.
head -n 4 "$work/out" | grep -q '^\[VERIFICA\]' || fail "the saved file has no check section: $(cat "$work/out")"
tr -d '\r' <"$work/out" | tail -n +5 | cmp -s - "$work/saved.ini" || fail "the saved file does not hold what read --format ini prints"
expect 0 "$cli" set TIPO_ACCENSIONE=0 TEMPO_SOVRAPPOSIZIONE=0.2 GiriCutOff=3000
expect 0 "$cli" load "$work/a.omx"
expect 0 "$cli" read --format ini
cmp -s "$work/out" "$work/saved.ini" || fail "loading the saved file did not bring every value back"
expect 0 "$cli" peek 216
[ "$(cat "$work/out")" = 151 ] || fail "the ECU holds raw $(cat "$work/out") for 0.6 s, expected 151"

# A file without "GIRI CUTOFF" leaves the ECU's 2500 RPM, also across the
# file's ignition type, and names what it changed and what it left.
tr -d '\r' <"$work/saved.ini" | grep -v '^GIRI CUTOFF=' >"$work/partial.ini"
expect 0 "$cli" encrypt "$work/partial.ini" "$work/partial.omx"
expect 0 "$cli" set TIPO_ACCENSIONE=0 TEMPO_SOVRAPPOSIZIONE=0.2 GiriCutOff=2500
expect 0 "$cli" --lang 1 load "$work/partial.omx"
grep -q "Changed: TIPO_ACCENSIONE, TEMPO_SOVRAPPOSIZIONE" "$work/err" || fail "partial load changes: $(cat "$work/err")"
grep -q "Not in the file, left as they were: GiriCutOff" "$work/err" || fail "partial load missing: $(cat "$work/err")"
expect 0 "$cli" get GiriCutOff TIPO_ACCENSIONE TEMPO_SOVRAPPOSIZIONE
[ "$(value GiriCutOff)" = 2500 ] && [ "$(value TIPO_ACCENSIONE)" = 3 ] && [ "$(value TEMPO_SOVRAPPOSIZIONE)" = 0.6 ] \
    || fail "after the file without GIRI CUTOFF: $(cat "$work/out")"
expect 1 "$cli" load "$work/no-such-file.omx"
[ -s "$work/err" ] || fail "loading a missing file gave no message"

# Saving over something that cannot be replaced leaves it as it was.
mkdir "$work/taken.omx"
expect 1 "$cli" save "$work/taken.omx"
[ -d "$work/taken.omx" ] || fail "the folder in the way was touched"

# Live values: a header, then one line per packet.
expect 0 "$cli" live --count 3
[ "$(head -n1 "$work/out")" = "time_ms,VAL_GIRI,VALORE_LAMBDA,VALOR_TPS,VALORE_MINIMO_TPS,POSIZIONE_ATTUATORE,VALORE_POSIZIONE_DEFAULT,FASCIA_LAMBDA,FASCIA_TPS,VAL_TEMPERATURA" ] \
    || fail "live header: $(head -n1 "$work/out")"
[ "$(grep -c . "$work/out")" -eq 4 ] || fail "live --count 3 printed $(grep -c . "$work/out") lines"
tail -n +2 "$work/out" | grep -Eqv '^[0-9]+(,-?[0-9.]+){9}$' && fail "live line not CSV: $(tail -n +2 "$work/out")"
expect 2 "$cli" live --count 0
SERQOR_SIM_FAULTS='packet' expect 1 "$cli" live --count 2
grep -q 'no live data' "$work/err" || fail "live without packets: $(cat "$work/err")"

# Erase: the factory configuration again.
expect 0 "$cli" poke 207 200
expect 0 "$cli" erase --yes
expect 0 "$cli" peek 207
[ "$(cat "$work/out")" = 240 ] || fail "after erase byte 207 is $(cat "$work/out"), expected 240"
SERQOR_SIM_FAULTS='write@161' expect 1 "$cli" erase --yes

# Nothing changes the ECU without a restore point that holds what it had.
restore_points() {
    find "$work/data/vqp418/restore-points" -type f | wc -l
}
expect 0 "$cli" set GiriCutOff=2500
kept=$(restore_points)
# A parameter the ECU does not give: no restore point claims a value for it,
# get and erase name it, and the ECU is not erased.
SERQOR_SIM_FAULTS='read@204' expect 0 "$cli" --lang 1 get TEMPO_SOVRAPPOSIZIONE
grep -q "did not give these values: GiriCutOff" "$work/err" || fail "unread at connect: $(cat "$work/err")"
SERQOR_SIM_FAULTS='read@204' expect 1 "$cli" erase --yes
grep -q "cannot erase the EEPROM: its restore point could not be kept (the ECU did not give GiriCutOff)" "$work/err" \
    || fail "erase with an unread parameter: $(cat "$work/err")"
[ "$(restore_points)" -eq "$kept" ] || fail "a restore point was kept without GiriCutOff"
expect 0 "$cli" get GiriCutOff
[ "$(value GiriCutOff)" = 2500 ] || fail "erase with an unread parameter went on: $(cat "$work/out")"
# A restore point that cannot be written: erase, load and poke stop, naming
# the reason, unless told to go on without one.
echo "not a folder" >"$work/blocked"
expect 0 "$cli" save "$work/before-erase.omx"
expect 0 "$cli" read --format ini
cp "$work/out" "$work/before-erase.ini"
for command in "erase --yes" "load $work/partial.omx" "poke 204 100" "set GiriCutOff=3000"; do
    # shellcheck disable=SC2086
    XDG_DATA_HOME=$work/blocked expect 1 "$cli" --lang 1 $command
    grep -q "cannot create the folder \"$work/blocked/" "$work/err" || fail "'$command' without a restore point: $(cat "$work/err")"
    grep -q -- "--without-restore-point" "$work/err" || fail "'$command' does not name the way on: $(cat "$work/err")"
    expect 0 "$cli" read --format ini
    cmp -s "$work/out" "$work/before-erase.ini" || fail "'$command' changed the ECU without a restore point"
done
XDG_DATA_HOME=$work/blocked expect 0 "$cli" erase --yes --without-restore-point
grep -q "going on without a restore point" "$work/err" || fail "erase --without-restore-point: $(cat "$work/err")"
expect 0 "$cli" get GiriCutOff
[ "$(value GiriCutOff)" = 1500 ] || fail "erase --without-restore-point did not erase: $(cat "$work/out")"
expect 0 "$cli" load "$work/before-erase.omx"
# poke keeps a restore point first, and a command byte needs --yes.
expect 0 "$cli" poke 207 201
kept=$(restore_points)
expect 0 "$cli" poke 207 202
[ "$(restore_points)" -eq $((kept + 1)) ] || fail "poke kept no restore point"
for address in 161 160; do
    expect 2 "$cli" poke $address 8
    grep -q "is a command to the ECU" "$work/err" || fail "poke $address: $(cat "$work/err")"
done
expect 0 "$cli" peek 207
[ "$(cat "$work/out")" = 202 ] || fail "poke 161 8 without --yes erased the ECU"
expect 0 "$cli" poke --yes 161 8
expect 0 "$cli" peek 207
[ "$(cat "$work/out")" = 240 ] || fail "poke --yes 161 8 did not erase"
# The erase command was taken, then the link went down: say so.
expect 0 "$cli" poke 207 200
SERQOR_SIM_FAULTS='drop:62' expect 1 "$cli" --lang 1 erase --yes
grep -q "The ECU accepted the erase command, but reading it back failed (the link to the ECU was lost). Connect again" \
    "$work/err" || fail "erase with a lost read-back: $(cat "$work/err")"
expect 0 "$cli" peek 207
[ "$(cat "$work/out")" = 240 ] || fail "drop:62 did not leave the ECU erased"

# Codes with no value print as n/a (JSON null); list items show their text.
expect 0 "$cli" --lang 1 read
grep -Eq '^GiriSbananata +n/a +0$' "$work/out" || fail "read table sentinel: $(grep GiriSbananata "$work/out")"
grep -Eq '^TIPO_EMULAZIONE +1 \(Square Wave\) +68$' "$work/out" || fail "read table item: $(grep TIPO_EMULAZIONE "$work/out")"
expect 0 "$cli" read --format json
grep -qF '"key": "GIRI_SBANANATA", "value": null,' "$work/out" || fail "read json sentinel: $(grep GIRI_SBANANATA "$work/out")"
expect 0 "$cli" get GiriSbananata
[ "$(value GiriSbananata)" = n/a ] || fail "get sentinel: $(cat "$work/out")"

# An ECU holding codes outside its tables saves and loads back with no error.
expect 0 "$cli" poke 226 255
expect 0 "$cli" save "$work/blank.omx"
expect 0 "$cli" poke 216 50
expect 0 "$cli" load "$work/blank.omx"
[ -s "$work/err" ] && fail "loading a saved file complained: $(cat "$work/err")"
expect 0 "$cli" peek 226
[ "$(cat "$work/out")" = 255 ] || fail "the switch type without a value was changed to $(cat "$work/out")"
expect 0 "$cli" get TIPO_COMMUTATORE TEMPO_SOVRAPPOSIZIONE
[ "$(value TIPO_COMMUTATORE)" = n/a ] && [ "$(value TEMPO_SOVRAPPOSIZIONE)" = 0.4 ] || fail "after the blank load: $(cat "$work/out")"
expect 0 "$cli" poke 226 5

# Command rows and values outside a list are refused before anything is written.
expect 0 "$cli" peek 163
ignition=$(cat "$work/out")
expect 2 "$cli" --lang 1 set TIPO_ACCENSIONE=9
grep -q '6  3 Cylinders' "$work/err" || fail "refused item lists no items: $(cat "$work/err")"
for command in CHECKUP=8 RIPROGRAMMAZIONE=240; do
    expect 2 "$cli" set "$command"
    grep -q "erase --yes" "$work/err" || fail "set $command: $(cat "$work/err")"
done
expect 0 "$cli" peek 163
[ "$(cat "$work/out")" = "$ignition" ] || fail "a refused set changed byte 163"
expect 0 "$cli" set TEMPO_SOVRAPPOSIZIONE=7
grep -q 'note: TEMPO_SOVRAPPOSIZIONE takes 0 to 1 s: 1 is written instead of 7' "$work/err" || fail "clamp note: $(cat "$work/err")"
expect 0 "$cli" set TEMPO_SOVRAPPOSIZIONE=0.6

# A write made by a rule that fails is reported, naming the row.
expect 0 "$cli" set TIPO_ACCENSIONE=0 GiriCutOff=2500
SERQOR_SIM_FAULTS='write@204' expect 1 "$cli" --lang 1 set TIPO_ACCENSIONE=3
grep -q "It's impossible to write GiriCutOff to the ECU (link error 5)" "$work/err" || fail "rule write: $(cat "$work/err")"
expect 0 "$cli" set TIPO_ACCENSIONE=0 GiriCutOff=1500

# A file holding the erase command loads without erasing.
expect 0 "$cli" save "$work/a.omx"
expect 0 "$cli" decrypt "$work/a.omx"
# Edited by hand, without the check section, which would no longer match.
sed -e '1,4d' -e 's/^CHECKUP=0/CHECKUP=8/' "$work/out" >"$work/erase.ini"
expect 0 "$cli" encrypt "$work/erase.ini" "$work/erase.omx"
expect 0 "$cli" poke 100 85
expect 0 "$cli" load "$work/erase.omx"
expect 0 "$cli" peek 100
[ "$(cat "$work/out")" = 85 ] || fail "loading CHECKUP=8 erased the ECU"

# A link lost while reading: status 1, the reason, and the old file kept.
cp "$work/a.omx" "$work/keep.omx"
SERQOR_SIM_FAULTS='drop:10' expect 1 "$cli" save "$work/a.omx"
grep -q 'the link to the ECU was lost while reading the configuration' "$work/err" || fail "drop at save: $(cat "$work/err")"
cmp -s "$work/a.omx" "$work/keep.omx" || fail "a save after a lost link replaced the file"
SERQOR_SIM_FAULTS='drop:10' expect 1 "$cli" read
# The restore point before a load reads the ECU first: a drop there loads nothing.
SERQOR_SIM_FAULTS='drop:40' expect 1 "$cli" --lang 1 load "$work/a.omx"
grep -q 'The link to the ECU was lost: nothing of ".*a.omx" was loaded' "$work/err" || fail "drop before load: $(cat "$work/err")"
SERQOR_SIM_FAULTS='drop:70' expect 1 "$cli" --lang 1 load "$work/a.omx"
grep -q 'The link to the ECU was lost while loading' "$work/err" || fail "drop at load: $(cat "$work/err")"
SERQOR_SIM_FAULTS='write@216' expect 1 "$cli" --lang 1 load "$work/a.omx"
grep -q "It's impossible to write TEMPO_SOVRAPPOSIZIONE to the ECU (link error 5)" "$work/err" || fail "refused write at load: $(cat "$work/err")"
expect 0 "$cli" load "$work/a.omx"

# File errors come before connecting (no ECU answers here), with the path and the reason.
for args in "load $work/none.omx" "load $work" "save $work/no-folder/x.omx" "save $work" "show $work/none.omx"; do
    # shellcheck disable=SC2086
    SERQOR_SIM_FAULTS=ident expect 1 "$cli" $args
    grep -q "C01" "$work/err" && fail "'$args' connected before checking its file"
    grep -qF "\"${args#* }" "$work/err" || fail "'$args' does not name its file: $(cat "$work/err")"
done
SERQOR_SIM_FAULTS=ident expect 1 "$cli" load ""
grep -q 'the file name is empty' "$work/err" || fail "empty name: $(cat "$work/err")"

# show: a file's parameters without an ECU.
SERQOR_SIM_FAULTS=ident expect 0 "$cli" --lang 1 show "$work/a.omx"
grep -Eq '^GiriCutOff +GIRI CUTOFF +1500 +RPM$' "$work/out" || fail "show: $(grep GiriCutOff "$work/out")"
grep -Eq '^TIPO_ACCENSIONE +TIPO ACCENSIONE +0 \(4 Cylinders\) *$' "$work/out" || fail "show item: $(grep TIPO_ACCENSIONE "$work/out")"
SERQOR_SIM_FAULTS=ident expect 0 "$cli" show "$work/partial.omx"
grep -Eq '^GiriCutOff +GIRI CUTOFF +missing' "$work/out" || fail "show missing key: $(grep GiriCutOff "$work/out")"

# get goes on past a parameter it cannot read, naming each once.
SERQOR_SIM_FAULTS='read@204' expect 1 "$cli" get GiriCutOff TEMPO_SOVRAPPOSIZIONE GiriCutOff
[ "$(cat "$work/out")" = "TEMPO_SOVRAPPOSIZIONE=0.6" ] || fail "get past a failed read: $(cat "$work/out")"
[ "$(grep -c 'GiriCutOff (link error 4)' "$work/err")" -eq 1 ] || fail "failed read listed: $(cat "$work/err")"

# Live values with their units.
expect 0 "$cli" live --count 1 --units
head -n1 "$work/out" | grep -qF 'VAL_GIRI [RPM],VALORE_LAMBDA [V]' || fail "live --units: $(head -n1 "$work/out")"
grep -qF 'VAL_TEMPERATURA [°C]' "$work/out" || fail "live --units: $(head -n1 "$work/out")"

# --help shows every option, after a command too.
expect 0 "$cli" read --help
for option in --link --lang --format --count --units --yes --without-restore-point "show FILE"; do
    grep -q -- "$option" "$work/out" || fail "--help does not show $option"
done

# Connection failures: the system's C01 message in the language asked for.
SERQOR_SIM_IDENT=0324000000000000 expect 1 "$cli" --lang 1 read
grep -q '(ERR.CODE: C01)' "$work/err" || fail "refused ECU: $(cat "$work/err")"
grep -q "identification 03 24 00 00 00 00 00 00 is not one this tool configures" "$work/err" \
    || fail "no reason after C01: $(cat "$work/err")"
expect 1 "$cli" --link NoSuchLink.dll get GiriCutOff
grep -q '(ERR.CODE: C01)' "$work/err" || fail "missing library: $(cat "$work/err")"
expect 2 "$cli" --lang 9 read

# Without the language library the messages are the built-in English ones.
mkdir "$work/alone"
cp "$cli" "$work/alone/"
expect 1 "$work/alone/$(basename "$cli")" --link NoSuchLink.dll read
grep -q 'Unable to connect to the ECU.' "$work/err" || fail "no built-in text: $(cat "$work/err")"

exit $failed
