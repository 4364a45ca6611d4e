#!/usr/bin/env bash
# the manual: mandoc (its style checks too) and man find nothing to warn of, apropos finds it, the daily-run units verify
# needs: man-db groff-base mandoc systemd desktop-file-utils devscripts
source "$(dirname "$0")/../lib.sh"
mandoc -T lint -W style ostrevan.1 ostrevan-notify.1 ostrevan-ics.1
warnings=$(MANWIDTH=80 man --warnings -l ostrevan.1 ostrevan-notify.1 ostrevan-ics.1 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
# The desktop notification's autostart entry and helper: a valid entry, a POSIX sh script.
desktop-file-validate examples/ostrevan.desktop
checkbashisms desktop/ostrevan-notify
whatis=$(lexgrog ostrevan.1)
for word in reminder birthday; do
  grep -q "$word" <<<"$whatis" || { echo "apropos $word would not find: $whatis"; exit 1; }
done
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
# The units name the manual page, which is not installed here.
systemd-analyze verify --user --man=no examples/ostrevan.service examples/ostrevan.timer
rm -rf "$XDG_RUNTIME_DIR"
unset XDG_RUNTIME_DIR
