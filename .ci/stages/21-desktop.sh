#!/usr/bin/env bash
# the autostart entry at a desktop login: Xvfb, dbus-run-session, dunst and dex
# needs: cmake make g++ libgtest-dev xvfb dbus dunst dex libnotify-bin python3
source "$(dirname "$0")/../lib.sh"
quick_start_build
bash tests/daily_runs/desktop.sh build README.md
