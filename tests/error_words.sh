# The words of the program's C library for an errno, as words[EIO] and so on, for the command-line
# tests, which expect them: from the program OSTREVAN_ERROR_WORDS names, built as the program is
# and run under the emulator given; without it, as against an installed program, the words of the
# system's C library, through perl.
# Usage: source error_words.sh; load_error_words EMULATOR_COMMAND_OR_NOTHING -- ERRNO_NAME...
declare -A words
load_error_words() {
  local emulator=() names error_words i
  while [ "$1" != "--" ]; do emulator+=("$1"); shift; done
  shift
  names=("$@")
  if [ -n "${OSTREVAN_ERROR_WORDS:-}" ]; then
    mapfile -t error_words < <("${emulator[@]}" "$OSTREVAN_ERROR_WORDS" "${names[@]}" | tr -d '\r')
  else
    mapfile -t error_words < <(perl -MErrno -e 'for (@ARGV) { $! = Errno->can($_)->(); print "$!\n" }' \
      "${names[@]}")
  fi
  [ ${#error_words[@]} -eq ${#names[@]} ] || { echo "no words for: ${names[*]}"; exit 1; }
  for i in "${!names[@]}"; do words[${names[i]}]=${error_words[i]}; done
}
