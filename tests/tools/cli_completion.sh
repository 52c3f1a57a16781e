#!/usr/bin/env bash
# vqp418-cli's bash completion as bash-completion loads it: commands and
# options as --help lists them, parameter names for get and set as the tool
# lists them, configuration files for file arguments.
# Usage: cli_completion.sh CLI COMPLETION_FILE
cli=$1
completion=$2
source "$(dirname "$0")/cli_common.sh"
source /usr/share/bash-completion/bash_completion || { echo "FAIL: bash-completion is not installed" >&2; exit 1; }
source "$completion"

# Outside a real completion bash refuses compopt; note what was asked instead.
compopt() {
    compopt_asked+=" $*"
}

# completions LINE: what TAB offers at the end of LINE, one a line, sorted.
# The words are split as bash splits them, "=" a word of its own.
completions() {
    local line=$1
    local -a words
    read -ra words <<<"${line//=/ = }"
    [[ $line == *" " ]] && words+=("")
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    compopt_asked=
    _vqp418_cli vqp418-cli "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
    [ ${#COMPREPLY[@]} -gt 0 ] && printf '%s\n' "${COMPREPLY[@]}" | sort
}

# offers LINE EXPECTED...: TAB at the end of LINE offers exactly EXPECTED.
offers() {
    local line=$1
    shift
    local expected got
    expected=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
    got=$(completions "$line")
    [ "$got" = "$expected" ] || fail "'$line<TAB>' offers [${got//$'\n'/ }], expected [${expected//$'\n'/ }]"
}

expect 0 "$cli" --help
cp "$work/out" "$work/help"
expect 0 "$cli" parameters
cp "$work/out" "$work/parameters"
[ "$(wc -l <"$work/parameters")" -gt 20 ] || fail "parameters listed $(wc -l <"$work/parameters") names"
grep -qx VAL_GIRI "$work/parameters" && fail "parameters lists the live value VAL_GIRI, which get refuses"
# Every name listed is one that get takes, and get prints each.
export SERQOR_SIM_EEPROM=$work/eeprom.bin
unset SERQOR_SIM_FAULTS SERQOR_SIM_IDENT SERQOR_SIM_VERSION SERQOR_SIM_LATENCY_MS
expect 0 "$cli" get $(cat "$work/parameters")
diff <(cut -d= -f1 "$work/out") "$work/parameters" >/dev/null || fail "get does not print every listed name"
expect 2 "$cli" parameters GiriCutOff

offers "vqp418-cli " $(sed -n '/^Commands:/,/^$/s/^  \([a-z-]*\) .*/\1/p' "$work/help")
offers "vqp418-cli --l" --lang --link
offers "vqp418-cli --lang " 0 1 2 3 4
offers "vqp418-cli get GiriC" $(grep '^GiriC' "$work/parameters")
offers "vqp418-cli --lang 1 get TIPO_ACCENSIONE TIPO_E" $(grep '^TIPO_E' "$work/parameters")
offers "vqp418-cli set TIPO_ACC" $(grep '^TIPO_ACC' "$work/parameters" | sed 's/$/=/')
# The value follows the "=" with no space between.
completions "vqp418-cli set GiriCut" >/dev/null
[[ $compopt_asked == *"-o nospace"* ]] || fail "set's NAME= completion is followed by a space"
offers "vqp418-cli set TIPO_ACCENSIONE=" ""
offers "vqp418-cli read --format " ini json table
offers "vqp418-cli diff --format=j" json
offers "vqp418-cli live --count " ""

# Each command's options are those its usage line in --help names.
sed -n '/^Commands:/,/^$/s/^  \(\([^ ]\| [^ ]\)*\)  .*/\1/p' "$work/help" >"$work/usages"
[ -s "$work/usages" ] || fail "no usage lines found in --help"
while read -r command usage; do
    offers "vqp418-cli $command --" --help $(grep -o -- '--[a-z][a-z-]*' <<<"$usage")
done <"$work/usages"

# File arguments: configuration files and folders; encrypt's plain text is any file.
mkdir -p "$work/files/garage"
touch "$work/files/job.omx" "$work/files/notes.txt"
cd "$work/files" || exit 1
for command in load save show decrypt diff "diff job.omx"; do
    offers "vqp418-cli $command " garage job.omx
done
offers "vqp418-cli encrypt " garage job.omx notes.txt
offers "vqp418-cli encrypt notes.txt " garage job.omx

exit $failed
