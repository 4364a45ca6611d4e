#!/bin/sh
# One wineserver for the whole test run under wine, in the tests' WINEPREFIX.
# Left to itself, wine starts a server with the first program of a prefix and ends it once no
# program runs (Debian's wineserver runs with -p0: at once). A program that starts while the server
# is ending dies before it runs, "wine client error:0: recvmsg: Connection reset by peer", with
# status 1; between the many short programs of the run, two jobs at a time on a busy machine, that
# happened to one program in a few runs. A server kept alive from the first program to the last
# never ends in between.
# The server's first program also starts the prefix's own services (services.exe, explorer.exe
# and others), which live as long as the server and hold that program's standard output and
# error: a test's, which ctest would wait on to the end of the run. So the start runs that first
# program, with its output in the log.
# A prefix that wine has never run in is made first, with wineboot, as wineserver alone cannot:
# it fails, "wineserver: chdir to PREFIX: No such file or directory".
# Usage: wine_server.sh start WINESERVER LOG PROGRAM WINE...
#                                               starts it, having waited for one that is ending,
#                                               and runs PROGRAM under WINE in it
#        wine_server.sh stop WINESERVER         ends it and the programs it serves
#        wine_server.sh kept WINESERVER PROGRAM WINE...
#                                               runs PROGRAM under WINE, then fails if the server
#                                               ends after it
# PROGRAM is ostrevan.exe, which in a folder without okay ends at once and silently.
set -u
action=$1
wineserver=$2
# Long enough for any pause between the run's programs, short enough that a run cut short leaves
# no server behind for long.
persistence=30

case $action in
  start)
    log=$3
    program=$4
    shift 4
    : >"$log"
    prefix=${WINEPREFIX:-$HOME/.wine}
    if [ ! -e "$prefix/system.reg" ]; then
      echo "making the wine prefix $prefix" >>"$log"
      "$@" wineboot --init </dev/null >>"$log" 2>&1
      status=$?
      [ "$status" -eq 0 ] || { cat "$log"; echo "wineboot --init failed: status $status"; exit 1; }
      # Its server, and the prefix's services, end before the run's own server starts.
      "$wineserver" -w
    fi
    # A server that is still ending, as wineboot's or an earlier run's leaves one, holds the
    # prefix's lock, and another cannot start until it has gone: -p says 2 then.
    while :; do
      "$wineserver" -p"$persistence" 2>>"$log"
      status=$?
      [ "$status" -eq 2 ] || break
      echo "a wineserver runs in ${WINEPREFIX:-~/.wine}; waiting for it to end"
      "$wineserver" -w
    done
    # The server's standard error is the log, not the test's, which ctest would wait on.
    [ "$status" -eq 0 ] || { cat "$log"; echo "wineserver -p failed: status $status"; exit 1; }
    scratch=$(mktemp -d)
    (cd "$scratch" && "$@" "$program") </dev/null >>"$log" 2>&1
    status=$?
    rm -rf "$scratch"
    [ "$status" -eq 0 ] || { cat "$log"; echo "the program failed under wine: status $status"; exit 1; }
    ;;
  stop)
    # Status 1: no server was left to end.
    "$wineserver" -k
    [ $? -le 1 ] || exit 1
    "$wineserver" -w
    ;;
  kept)
    program=$3
    shift 3
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    (cd "$scratch" && "$@" "$program") || { echo "the program failed under wine"; exit 1; }
    # Debian's server, after the last program, ends within 3 s; the kept one waits 30 s.
    timeout 6 "$wineserver" -w
    status=$?
    [ "$status" -eq 124 ] || { echo "the wineserver ended after the program (status $status)"; exit 1; }
    echo "the wineserver outlived the program"
    ;;
  *)
    echo "usage: wine_server.sh start|stop|kept WINESERVER ..." >&2
    exit 2
    ;;
esac
