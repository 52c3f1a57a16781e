#!/usr/bin/env bash
# vqp418-cli link, peek and poke against the simulated ECU, each call its own
# process, so what one writes the next one reads from the persisted EEPROM.
# Usage: cli_link.sh CLI
cli=$1
source "$(dirname "$0")/cli_common.sh"
export SERQOR_SIM_EEPROM=$work/eeprom.bin
unset SERQOR_SIM_FAULTS SERQOR_SIM_IDENT SERQOR_SIM_VERSION SERQOR_SIM_LATENCY_MS

expect 0 "$cli" link
grep -qx 'Identification: 01 24 00 00 00 00 00 00' "$work/out" || fail "link printed: $(cat "$work/out")"
grep -qx 'PORT: USB' "$work/out" || fail "link shows no port: $(cat "$work/out")"
grep -q '^Library: SerQorDL.dll 4\.9\.3\.' "$work/out" || fail "link shows no version: $(cat "$work/out")"

expect 0 "$cli" poke 216 101
expect 0 "$cli" peek 216
[ "$(cat "$work/out")" = "101" ] || fail "peek 216 printed '$(cat "$work/out")' after poke 216 101"
expect 0 "$cli" poke 0xD8 7
expect 0 "$cli" peek 216
[ "$(cat "$work/out")" = "7" ] || fail "hexadecimal address: peek printed '$(cat "$work/out")'"

# The link's own failures: status 1 and a message.
SERQOR_SIM_FAULTS='read@216' expect 1 "$cli" peek 216
grep -q 'cannot read address 216' "$work/err" || fail "read fault message: $(cat "$work/err")"
SERQOR_SIM_IDENT=0324000000000000 expect 1 "$cli" link
grep -q 'identification 03 24' "$work/err" || fail "refused ECU message: $(cat "$work/err")"
expect 1 "$cli" --link NoSuchLink.dll link
grep -q 'NoSuchLink.dll' "$work/err" || fail "missing library message: $(cat "$work/err")"
SERQOR_SIM_VERSION=4.9.2.0 expect 1 "$cli" link
grep -q 'older than 4.9.3' "$work/err" || fail "old version message: $(cat "$work/err")"

# Usage errors: status 2, nothing written.
expect 0 "$cli" peek 216
before=$(cat "$work/out")
for args in "link extra" "peek" "peek 256" "peek abc" "poke 216" "poke 216 256" "poke 216 -1" "frobnicate" "--link"; do
    # shellcheck disable=SC2086
    expect 2 "$cli" $args
    [ -s "$work/err" ] || fail "'$args' gave no message"
done
expect 0 "$cli" peek 216
[ "$(cat "$work/out")" = "$before" ] || fail "a refused command changed the ECU"
expect 0 "$cli" --help
grep -q 'poke ADDR VALUE' "$work/out" || fail "--help does not list poke"

exit $failed
