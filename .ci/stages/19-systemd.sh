#!/usr/bin/env bash
# the user units under systemd's user manager: the program in ~/.local, /usr/local and /usr; skipped, once a day, failing with the program; the calendar's drop-in keeps the calendar whole; the README's undo leaves nothing
# needs: git cmake make g++ libgtest-dev faketime dpkg-dev debhelper systemd iproute2 inotify-tools
source "$(dirname "$0")/../lib.sh"
quick_start_build
# The .deb of the Debian source package, for the program in /usr.
debian_package
bash tests/daily_runs/systemd.sh build README.md "$deb"
