#!/usr/bin/env bash
# The bash completion and the man page keep up with the tool: every command and every
# option that `talo-image COMMAND --help` lists is completed and documented.
# Usage: check_completion.sh TALO_IMAGE SOURCE_DIR. Exit 77 (skipped) without bash-completion.
set -uo pipefail
tool=$1
source_dir=$2
completion=$source_dir/dist/bash-completion/talo-image
page=$source_dir/dist/man/talo-image.1
[ -r /usr/share/bash-completion/bash_completion ] || { echo "skipped: bash-completion is not installed"; exit 77; }
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"

complete_line() {  # the words offered for the last word of "$@"
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _talo_image talo-image "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}"
}

failures=0
commands=$("$tool" help | sed -n '/^Commands:/,/^$/p' | awk 'NF > 1 { print $1 }')
[ -n "$commands" ] || { echo "FAIL: no commands in 'talo-image help'"; exit 1; }
offered=$(complete_line talo-image '')
for command in $commands; do
  grep -qx -- "$command" <<<"$offered" || { echo "FAIL: command $command is not completed"; failures=$((failures + 1)); }
  grep -q -- "^\.B $command\b\|^\.B talo-image $command\b" "$page" ||
    { echo "FAIL: command $command is not in the man page"; failures=$((failures + 1)); }
  [ "$command" = help ] && continue
  # The options of the usage line and of the option table, not those named in the prose.
  options=$("$tool" "$command" --help | grep -- '^Usage:\|^  --' | grep -o -- '--[a-z][a-z-]*' | sort -u)
  offered_options=$(complete_line talo-image "$command" --)
  for option in $options; do
    grep -qx -- "$option" <<<"$offered_options" ||
      { echo "FAIL: $command $option is not completed"; failures=$((failures + 1)); }
    grep -q -- "${option//-/\\\\-}" "$page" ||
      { echo "FAIL: $command $option is not in the man page"; failures=$((failures + 1)); }
  done
done
# An option's value written after "=": bash hands the words over split at the "=".
complete_joined() {  # LINE WORDS...: the words offered for the last word, LINE as typed
  COMP_LINE=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _talo_image talo-image "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
check_offer() {  # WHAT EXPECTED OFFERED
  [ "$2" = "$3" ] || { echo "FAIL: $1 offers '${3//$'\n'/ }', not '${2//$'\n'/ }'"; failures=$((failures + 1)); }
}
for value in '' p; do
  check_offer "convert --to=$value" "$(complete_line talo-image convert a.bmp --to "$value" | sort)" \
    "$(complete_joined "talo-image convert a.bmp --to=$value" talo-image convert a.bmp --to = "$value")"
done
check_offer "histogram --from=" "$(complete_line talo-image histogram a --from '' | sort)" \
  "$(complete_joined 'talo-image histogram a --from=' talo-image histogram a --from = '')"
[ -n "$(complete_joined 'talo-image convert a.bmp --to=' talo-image convert a.bmp --to = '')" ] ||
  { echo "FAIL: convert --to= offers nothing"; failures=$((failures + 1)); }

# Names of the types the tool reads, in any letter case, and folders; nothing else.
names=$(mktemp -d)
trap 'rm -rf "$names"' EXIT
touch "$names"/{e.Bmp,f.bmp,x.PNG,y.Raw,z.txt,bmp,p.JPG,q.jpeg,r.Ppm}
mkdir "$names/sub"
check_offer "info's file names" $'e.Bmp\nf.bmp\np.JPG\nq.jpeg\nr.Ppm\nsub\nx.PNG\ny.Raw' "$(cd "$names" && complete_line talo-image info '' | LC_ALL=C sort -f)"

[ $failures -eq 0 ] && echo "completion and man page cover every command and option"
exit $((failures != 0))
