#!/usr/bin/env bash
# vqp418-cli encrypt and decrypt: round trip, the Windows-written fixture,
# failures that must keep an existing output, and usage errors.
# Usage: cli_container.sh CLI FIXTURES
cli=$1
fixtures=$2
source "$(dirname "$0")/cli_common.sh"

expect 0 "$cli" decrypt "$fixtures/known-answer.omx"
cmp "$work/out" "$fixtures/known-answer.ini" || fail "the fixture does not decrypt to its plain text"

head -c 70000 /dev/urandom >"$work/plain.bin"
expect 0 "$cli" encrypt "$work/plain.bin" "$work/sealed.omx"
[ "$(stat -c %s "$work/sealed.omx")" -eq $((70000 + 166)) ] || fail "container size"
expect 0 "$cli" decrypt "$work/sealed.omx"
cmp "$work/out" "$work/plain.bin" || fail "round trip differs"

: >"$work/empty.ini"
expect 0 "$cli" encrypt "$work/empty.ini" "$work/empty.omx"
expect 0 "$cli" decrypt "$work/empty.omx"
[ ! -s "$work/out" ] || fail "an empty text decrypts to bytes"

cp "$work/sealed.omx" "$work/before.omx"
expect 1 "$cli" encrypt "$work/missing.ini" "$work/sealed.omx"
grep -q "missing.ini" "$work/err" || fail "no clear message for a missing plain file"
cmp "$work/sealed.omx" "$work/before.omx" || fail "a failed encrypt changed the existing output"
expect 1 "$cli" encrypt "$work/plain.bin" "$work/no-such-folder/out.omx"
grep -q "cannot encrypt" "$work/err" || fail "no clear message for an unwritable output"

head -c 100 "$fixtures/known-answer.omx" >"$work/short.omx"
expect 1 "$cli" decrypt "$work/short.omx"
[ ! -s "$work/out" ] || fail "a refused container wrote to standard output"
grep -q "cannot decrypt" "$work/err" || fail "no clear message for a short container"
expect 1 "$cli" decrypt "$work/missing.omx"
grep -q "no such file" "$work/err" || fail "no clear message for a missing container"

expect 2 "$cli" decrypt
expect 2 "$cli" decrypt a b
expect 2 "$cli" encrypt "$work/plain.bin"

exit $failed
