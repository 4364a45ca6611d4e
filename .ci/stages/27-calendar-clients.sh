#!/usr/bin/env bash
# calendar clients: python icalendar, libical, calcurse and khal expand ostrevan-ics's export of each test file over 2000-2100 to the page's days, with no warning
# needs: cmake make g++ libgtest-dev gcc pkg-config libical-dev python3-icalendar python3-recurring-ical-events calcurse khal
source "$(dirname "$0")/../lib.sh"
quick_start_build
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
gcc -Wall -Wextra -Werror -O2 -o "$scratch/libical_expand" tests/ics/libical_expand.c \
  $(pkg-config --cflags --libs libical)
# calcurse takes about 0.5 s and khal about 1 s for each record's hundred years, on two cores:
# they read the generated file's first 25 records, python and libical all 2,000 of them.
/usr/bin/python3 tests/ics/make_files.py "$scratch/files" 2000 25
SLOW_SKIP=generated /usr/bin/python3 tests/ics/clients.py build/ostrevan-ics build/tests/page_listing \
  "$scratch/libical_expand" "$scratch/files" 2000 2100
