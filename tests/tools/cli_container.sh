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

# A read-only output is refused as save refuses it, and left as it was.
cp "$work/before.omx" "$work/kept.omx"
chmod a-w "$work/kept.omx"
expect 1 "$cli" encrypt "$work/plain.bin" "$work/kept.omx"
grep -q "kept.omx\" is read-only" "$work/err" || fail "no clear message for a read-only output"
cmp "$work/kept.omx" "$work/before.omx" || fail "encrypt replaced a read-only file"

# Through a link the file it leads to is replaced and the link stays; a pipe is refused.
ln -s sealed.omx "$work/link.omx"
expect 0 "$cli" encrypt "$work/empty.ini" "$work/link.omx"
[ -L "$work/link.omx" ] || fail "encrypt replaced a link with a file"
[ "$(stat -c %s "$work/sealed.omx")" -eq 166 ] || fail "the link's file was not replaced"
mkfifo "$work/pipe.omx"
expect 1 "$cli" encrypt "$work/plain.bin" "$work/pipe.omx"
grep -q "pipe (FIFO), not a regular file" "$work/err" || fail "no clear message for a pipe as output"
[ -p "$work/pipe.omx" ] || fail "encrypt replaced a pipe"

# A configuration file is under a kilobyte: one above 1 MiB is refused unread.
truncate -s 1048577 "$work/huge.omx"
expect 1 "$cli" decrypt "$work/huge.omx"
grep -q "too large for a configuration file" "$work/err" || fail "no clear message for an oversized container"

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
