#!/usr/bin/env bash
# calendar clients: python icalendar, libical, ical.js, KCalendarCore, evolution-data-server, calcurse, khal and Radicale with vdirsyncer show ostrevan-ics's export of each test file over 2000-2100 as the page's days, with no warning; importing again after an edit does what the README says; the harness catches an export that slips
# needs: cmake make g++ libgtest-dev gcc pkg-config libical-dev python3-icalendar python3-recurring-ical-events calcurse khal python3-gi gir1.2-ecal-2.0 evolution-data-server dbus-daemon tzdata libkf5calendarcore-dev nodejs radicale vdirsyncer
source "$(dirname "$0")/../lib.sh"
quick_start_build
# The harness leaves no compiled Python in the sources.
export PYTHONDONTWRITEBYTECODE=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
readers=$scratch/readers
mkdir -p "$readers/icaljs"
gcc -Wall -Wextra -Werror -O2 -o "$readers/libical_expand" tests/ics/libical_expand.c \
  $(pkg-config --cflags --libs libical)
g++ -std=c++17 -fPIC -Wall -Wextra -Werror -O2 -o "$readers/kcalendarcore_expand" \
  tests/ics/kcalendarcore_expand.cc $(pkg-config --cflags --libs KF5CalendarCore Qt5Core)
# ical.js at the version its lock file pins, installed as the lock file says (npm ci); Debian's
# own nodejs needs its npm package beside it, the Node.js project's carries npm.
cp tests/ics/icaljs/package.json tests/ics/icaljs/package-lock.json tests/ics/icaljs/expand.mjs \
  "$readers/icaljs/"
(cd "$readers/icaljs" &&
  npm ci --ignore-scripts --no-audit --no-fund --cache "$scratch/npm-cache" >/dev/null)
# calcurse and khal take about 0.5 s and 1 s for each record's hundred years, on two cores, and
# Radicale with vdirsyncer as long as khal: they read the generated file's first 25 records, the
# others all 2,000 of them. Of the 12,290 records of distinct_then_twins, libical shows every
# year; ical.js, KCalendarCore and evolution-data-server two years; Radicale, which takes 17 ms
# for each event, the last ten records' events; python, 40 s for its two years, none.
/usr/bin/python3 tests/ics/make_files.py "$scratch/files" 2000 25
# Each part runs, whatever the one before found.
status=0
SLOW_SKIP=generated LARGE=distinct_then_twins /usr/bin/python3 tests/ics/clients.py \
  build/ostrevan-ics build/tests/page_listing "$readers" "$scratch/files" 2000 2100 || status=1
/usr/bin/python3 tests/ics/import_again.py build/ostrevan-ics build/tests/page_listing ||
  status=1
/usr/bin/python3 tests/ics/catches_slips.py build/ostrevan-ics build/tests/page_listing "$readers" ||
  status=1
exit $status
