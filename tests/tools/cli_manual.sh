#!/usr/bin/env bash
# The manual pages list the commands and options that the programs' --help
# lists, no more and no fewer.
# Usage: cli_manual.sh CLI MAPS MAN_DIR
cli=$1
maps=$2
man_dir=$3
source "$(dirname "$0")/cli_common.sh"

# The text of a page without its escapes: "\-" as "-", no font changes.
page_text() {
    sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$man_dir/$1"
}

options_in() {
    grep -o -- '--[a-z][a-z-]*' "$1" | sort -u
}

# same WHAT EXPECTED GOT: the two sorted lists are equal.
same() {
    [ "$2" = "$3" ] || fail "$1 differ: --help has [${2//$'\n'/ }], the manual page has [${3//$'\n'/ }]"
}

expect 0 "$cli" --help
sed -n '/^Commands:/,/^$/s/^  \([a-z-]*\) .*/\1/p' "$work/out" | sort >"$work/help-commands"
options_in "$work/out" >"$work/help-options"
page_text vqp418-cli.1 >"$work/page"
# A command's entry is the tagged paragraph (.TP) of the COMMANDS section.
awk '/^\.SH / { section = $2 } section == "COMMANDS" && previous == ".TP" { print $1 } { previous = $0 }' \
    "$work/page" | sort >"$work/page-commands"
options_in "$work/page" >"$work/page-options"
[ -s "$work/help-commands" ] || fail "no commands found in --help"
[ -s "$work/help-options" ] || fail "no options found in --help"
same "vqp418-cli's commands" "$(cat "$work/help-commands")" "$(cat "$work/page-commands")"
same "vqp418-cli's options" "$(cat "$work/help-options")" "$(cat "$work/page-options")"

expect 0 "$maps" --help
options_in "$work/out" >"$work/help-options"
echo --help >>"$work/help-options"
page_text vqp418-maps.1 >"$work/page"
options_in "$work/page" >"$work/page-options"
same "vqp418-maps's options" "$(sort -u "$work/help-options")" "$(cat "$work/page-options")"

# Every page names its program and has the sections man readers look for.
for page in vqp418.1 vqp418-cli.1 vqp418-maps.1; do
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "SEE ALSO"; do
        grep -qx "\.SH $section" "$man_dir/$page" || fail "$page has no $section section"
    done
done

exit $failed
