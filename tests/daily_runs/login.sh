#!/usr/bin/env bash
# Logs in with su, in private namespaces over a throwaway /usr and an empty home, whose
# ~/.profile is Debian's own with the shipped login lines added: the page shows in an interactive
# login shell, of bash or of dash, on a terminal; a login that runs one command shows nothing; and
# nothing at all is said once the program or the folder is gone.
# Usage: login.sh BUILD_DIR   (as root)
source "$(dirname "$0")/lib.sh"
daily_run_arguments "$@"
source "$here/private_root.sh"
throwaway /usr "$build"
hide /root
cmake --install "$build" >/dev/null
cp /etc/skel/.profile /etc/skel/.bashrc /root/
cat "$here/../../examples/profile" >>/root/.profile
mkdir /root/reminders
cp "$here/../../examples/dates" /root/reminders/
touch /root/reminders/okay
page=$(cd /root/reminders && ostrevan | tr -d '\f')

# login SHELL interactive|command: what a login shows, which says "logged in" at its end,
# carriage returns dropped
login() {
  if [ "$2" == interactive ]; then
    printf '%s\n' 'echo logged" "in' exit | timeout 20 script -qec "su - -s $1" /dev/null
  else
    timeout 20 su - -s "$1" -c 'echo logged in' </dev/null 2>&1
  fi | tr -d '\r'
}
failures=0
# program|folder|shell|login|what is shown
cases=(
  "installed|there|/bin/bash|interactive|the page"
  "installed|there|/bin/sh|interactive|the page"
  "installed|there|/bin/bash|command|nothing"
  "installed|there|/bin/sh|command|nothing"
  "installed|gone|/bin/bash|interactive|nothing"
  "removed|there|/bin/bash|interactive|nothing"
  "removed|there|/bin/sh|interactive|nothing"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r program folder shell kind expected <<<"$entry"
  [ "$program" == installed ] || rm -f /usr/local/bin/ostrevan
  [ "$folder" == there ] || mv /root/reminders /root/reminders-away
  shown=$(login "$shell" "$kind")
  [ "$folder" == there ] || mv /root/reminders-away /root/reminders
  [[ $shown == *"logged in"* ]] || expected="a login"
  case $expected in
    "the page") [[ $shown == *"$page"* ]] && result=ok || result=FAIL ;;
    "a login") result=FAIL ;;
    nothing) [[ $shown != *Ostrevan* && $shown != *ostrevan* && $shown != *"not found"* ]] && result=ok || result=FAIL ;;
  esac
  echo "login, $kind $shell, program $program, folder $folder: $expected: $result"
  if [ "$result" == FAIL ]; then
    failures=$((failures + 1))
    sed 's/^/  | /' <<<"$shown"
  fi
done
[ "$failures" == 0 ]
