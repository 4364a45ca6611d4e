#!/usr/bin/env bash
# Logs in to a desktop as its session starts one, in private namespaces over a throwaway /usr and
# an empty home: Xvfb as the display, a D-Bus session bus of its own (dbus-run-session), dunst as
# the notification daemon, and the autostart entries run by dex as the desktop sessions run them,
# the README's ostrevan.desktop the only one (XDG_CONFIG_DIRS names an empty folder). A rule of
# dunst's records each notification it gets. The page's entries are shown, a line in error is
# told, an occasion with & and < reads as written, and nothing is shown without okay, the folder
# or the program, nor on a day with nothing listed and nothing wrong.
# Usage: desktop.sh BUILD_DIR README   (as root)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
readme=$(realpath "$2")
examples=$(cd "$here/../../examples" && pwd)
source "$here/private_root.sh"
# /tmp takes the display's sockets and locks; the build may lie within it, so it is kept in view.
throwaway /tmp /usr "$build"
hide /root
cmake --install "$build" >/dev/null
export HOME=/root XDG_RUNTIME_DIR=/run/user/0 XDG_CONFIG_DIRS="$private/no-autostart"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir "$XDG_CONFIG_DIRS"

# The README's lines that install the entry, run in the folder of the examples.
install_line=$(grep -E '^ *mkdir -p ~/\.config/autostart && cp ostrevan\.desktop ' "$readme" | sed 's/^ *//')
[ -n "$install_line" ] || { echo "the README has no line that installs ostrevan.desktop"; exit 1; }
(cd "$examples" && sh -c "$install_line")
[ -f "$HOME/.config/autostart/ostrevan.desktop" ] || { echo "the README's line installed no entry"; exit 1; }

# A bus that starts no daemon on demand, so that only the dunst started here shows anything.
sed '/<standard_session_servicedirs/d' /usr/share/dbus-1/session.conf >"$private/session.conf"
kept="$private/kept"
printf '%s\n' '#!/bin/sh' "printf '%s\n%s\n%s' \"\$DUNST_APP_NAME\" \"\$DUNST_SUMMARY\" \"\$DUNST_BODY\" >$kept/.n" \
  "mv $kept/.n $kept/notification-\$DUNST_ID" >"$private/record"
chmod 755 "$private/record"
{ cat /etc/xdg/dunst/dunstrc; printf '\n[record]\n    appname = "*"\n    script = %s\n' "$private/record"; } \
  >"$private/dunstrc"

Xvfb -displayfd 3 -nolisten tcp 3>"$private/display" >"$private/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb"; wait "$xvfb" || true' EXIT
for _ in $(seq 100); do [ -s "$private/display" ] && break; sleep 0.1; done
[ -s "$private/display" ] || { echo "Xvfb did not start:"; cat "$private/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$private/display")"

# A login: dunst, then the autostart entries; once they have ended, every notification dunst
# counts has been recorded, and dunst's history holds each as it was to be drawn.
cat >"$private/login" <<EOF
set -euo pipefail
dunst -config "$private/dunstrc" >"$kept/dunst.log" 2>&1 &
dunst=\$!
trap 'kill "\$dunst"; wait "\$dunst" || true' EXIT
for _ in \$(seq 100); do dunstctl is-paused >/dev/null 2>&1 && break; sleep 0.1; done
# dex starts the entries and ends; what it started has ended once the namespace holds no more
# processes than before it.
before=\$(pgrep -c .)
dex -a >"$kept/dex.log" 2>&1
for _ in \$(seq 300); do [ "\$(pgrep -c .)" -le "\$before" ] && break; sleep 0.1; done
count=\$(dunstctl count | awk '{ n += \$NF } END { print n }')
for _ in \$(seq 100); do [ "\$(ls "$kept" | grep -c '^notification-')" == "\$count" ] && break; sleep 0.1; done
echo "\$count" >"$kept/count"
dunstctl close-all
sleep 0.2
dunstctl history >"$kept/history.json"
EOF
login() {
  rm -rf "$kept" && mkdir "$kept"
  timeout 60 dbus-run-session --config-file="$private/session.conf" -- bash "$private/login" \
    2>"$private/bus.log" || { echo "the login failed:"; cat "$private/bus.log" "$kept"/*.log; return 1; }
}
# What a person reads: the summary, then the body as dunst draws it, its markup read.
drawn() {
  python3 -c '
import json, sys, xml.etree.ElementTree as tree
for n in json.load(open(sys.argv[1]))["data"][0]:
    print("".join(tree.fromstring("<m>" + n["message"]["data"] + "</m>").itertext()))' "$kept/history.json"
}

reminders=$HOME/reminders
today=$(date +%-m,%-d)
month=${today%,*} day=${today#*,}
# name | dates | okay | program | what is shown
cases=(
  "the page's entries|example|yes|installed|the entries"
  "a line in error|error|yes|installed|the entries and what is told"
  "an occasion with & and <|markup|yes|installed|the entries"
  "a line in error, nothing listed|error only|yes|installed|what is told"
  "nothing listed, nothing wrong|empty|yes|installed|nothing"
  "without okay|example|no|installed|nothing"
  "without the folder|none|yes|installed|nothing"
  "without the program|example|yes|ostrevan removed|nothing"
  "all uninstalled|example|yes|uninstalled|nothing"
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name dates okay program expected <<<"$entry"
  rm -rf "$reminders"
  if [ "$dates" != none ]; then
    mkdir "$reminders"
    case $dates in
      example) cp "$examples/dates" "$reminders/" ;;
      error) { cat "$examples/dates"; echo "Typo;12,30"; } >"$reminders/dates" ;;
      markup) printf 'Tom & Jerry <3;%d;%d\n<b>bold</b> --> &amp;%d;%d\n' "$month" "$day" "$month" "$day" \
        >"$reminders/dates" ;;
      "error only") echo "Typo;12,30" >"$reminders/dates" ;;
      empty) : >"$reminders/dates" ;;
    esac
    [ "$okay" == no ] || touch "$reminders/okay"
  fi
  cmake --install "$build" >/dev/null
  case $program in
    "ostrevan removed") rm /usr/local/bin/ostrevan ;;
    uninstalled) xargs rm <"$build/install_manifest.txt" ;;
  esac
  login || { failures=$((failures + 1)); continue; }
  count=$(cat "$kept/count")
  result=ok
  if [ "$expected" == nothing ]; then
    [ "$count" == 0 ] || result="FAIL: $count notifications"
  else
    entries=$(cd "$reminders" && ostrevan 2>/dev/null | grep -F ' ---> ' || true)
    told=$(cd "$reminders" && ostrevan 2>&1 >/dev/null)
    case $expected in
      "the entries") summary="Noted dates of the next two weeks" body=$entries ;;
      "what is told") summary="Noted dates: a line of $reminders/dates needs mending" body=$told ;;
      *) summary="Noted dates: a line of $reminders/dates needs mending" body="$entries"$'\n\n'"$told" ;;
    esac
    [ -n "$body" ] || result="FAIL: the test expects an empty body"
    recorded=$(cat "$kept"/notification-* 2>/dev/null || true)
    if [ "$count" != 1 ]; then
      result="FAIL: $count notifications"
    elif [ "$(head -n 1 <<<"$recorded")" != Ostrevan ]; then
      result="FAIL: from $(head -n 1 <<<"$recorded")"
    elif grep -q 'Unable to parse markup' "$kept/dunst.log"; then
      result="FAIL: dunst could not read the body's markup"
    elif [ "$(drawn)" != "$summary"$'\n'"$body" ]; then
      result="FAIL: drawn otherwise"
    fi
  fi
  echo "desktop, $name: $expected: $result"
  if [ "$result" != ok ]; then
    failures=$((failures + 1))
    sed 's/^/  | /' "$kept"/notification-* "$kept/dex.log" "$kept/dunst.log" 2>/dev/null || true
    drawn 2>&1 | sed "s/^/  drawn | /" || true
  fi
done
[ "$failures" == 0 ]
