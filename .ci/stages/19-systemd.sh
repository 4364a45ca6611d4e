#!/usr/bin/env bash
# the user units under systemd's user manager: skipped, once a day, failing with the program
# needs: cmake make g++ libgtest-dev faketime systemd iproute2
source "$(dirname "$0")/../lib.sh"
quick_start_build
bash tests/daily_runs/systemd.sh build README.md
