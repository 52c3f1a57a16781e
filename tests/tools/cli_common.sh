# Sourced by the command-line tool's test scripts: a private work folder,
# failure reporting and a runner that checks the exit status.
set -uo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/vqp-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# expect CODE COMMAND...: runs the command, stdout to $work/out, stderr to $work/err.
expect() {
    local code=$1
    shift
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$code" ] || fail "'$*' exited $got, expected $code: $(cat "$work/err")"
}
