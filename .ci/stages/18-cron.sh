#!/usr/bin/env bash
# the crontab under Debian's cron: the program in /usr/local, ~/.local and /usr, the page whole, each run's sign and failures logged and dated, the kept calendar whole
# needs: git cmake make g++ libgtest-dev faketime dpkg-dev debhelper cron iproute2 inotify-tools
source "$(dirname "$0")/../lib.sh"
quick_start_build
# The .deb of the Debian source package, as a user installs it.
debian_package
bash tests/daily_runs/cron.sh build README.md "$deb"
