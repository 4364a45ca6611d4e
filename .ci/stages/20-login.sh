#!/usr/bin/env bash
# the login lines in login shells: the page when interactive, silent otherwise or once removed
# needs: cmake make g++ libgtest-dev iproute2
source "$(dirname "$0")/../lib.sh"
quick_start_build
bash tests/daily_runs/login.sh build
