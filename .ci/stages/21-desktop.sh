#!/usr/bin/env bash
# the autostart entry at a desktop login, installed in /usr, /usr/local and ~/.local: Xvfb, dbus-run-session, dunst, dex and what the daemon receives
# needs: cmake make g++ libgtest-dev xvfb dbus dbus-bin dunst dex libnotify-bin libglib2.0-bin python3 desktop-file-utils
source "$(dirname "$0")/../lib.sh"
quick_start_build
bash tests/daily_runs/desktop.sh build README.md
