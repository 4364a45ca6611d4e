#!/usr/bin/env bash
# printing with the README's commands: all text 15 mm inside A4 and Letter, on one sheet
# needs: cmake make g++ libgtest-dev cups printer-driver-cups-pdf poppler-utils iproute2
source "$(dirname "$0")/../lib.sh"
quick_start_build
bash tests/daily_runs/paper.sh build/ostrevan README.md
