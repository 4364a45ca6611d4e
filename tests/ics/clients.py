#!/usr/bin/python3
"""Each calendar program reads the export of each reminder file in FOLDER and shows it from
FIRST_YEAR to LAST_YEAR: python3-icalendar with recurring-ical-events, libical, ical.js,
KCalendarCore, evolution-data-server, calcurse, khal, and Radicale with vdirsyncer. Each must show,
record for record and day for day, counted, the days the page lists with the occasion's title,
and say nothing on the way, save what calendar_programs.py says it is known to get wrong. The
export's events must have names of their own, and titles.

READERS is the folder of the built readers: libical_expand, kcalendarcore_expand and icaljs/ with
its modules. The files named in SLOW_SKIP (separated by spaces) are left out by the slow programs:
calcurse, khal and Radicale. Those named in LARGE are shown by libical over every year, by ical.js,
KCalendarCore and evolution-data-server over FIRST_YEAR and the next year, and of them Radicale
takes the last ten records' events; python and the slow programs leave them out.
Usage: clients.py OSTREVAN_ICS PAGE_LISTING READERS FOLDER FIRST_YEAR LAST_YEAR"""
import collections
import concurrent.futures
import os
import sys
import time
import warnings

import calendar_programs as programs
from calendar_programs import icalendar_text
from exports import Export, differences, rfc_text

ics_program, listing_program, readers, folder = sys.argv[1:5]
every_year = (int(sys.argv[5]), int(sys.argv[6]))
slow_skip = os.environ.get("SLOW_SKIP", "").split()
large = os.environ.get("LARGE", "").split()
warnings.simplefilter("error")
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, flush=True)


def check(client, name, reading, expected, told=None):
    found = differences(reading, expected, reading.told if told is None else told)
    if found:
        fail(f"{client}, {name}: {found}")


def tasks_of(name):
    """The checks of each program's showing of the export of NAME.dates, to be run."""
    # A file with records left out fails its export, so that it replaces no kept calendar.
    export = Export(ics_program, listing_program, os.path.join(folder, name + ".dates"),
                    os.path.join(folder, name + ".ics"), every_year,
                    status=1 if name in ("odd", "typo") else 0)
    for problem in export.problems:
        fail(f"{name}: {problem}")
    print(f"{name}: {len(export.text)} bytes, {len(export.events)} events, "
          f"{sum(export.listed.values())} days listed", flush=True)
    path = export.path
    years = (every_year[0], every_year[0] + 1) if name in large else every_year
    midnights_missing = collections.Counter({(day, record): count for (day, record), count
                                             in export.listed.items()
                                             if programs.midnight_is_missing(day)})

    def check_eds():
        reading = programs.read_with_eds([("evolution", path)], *years)
        check("evolution-data-server", name, reading,
              export.expected(rfc_text, years, leaves_out=programs.late_event_days(export.events)),
              told=programs.eds_words(reading.told, export.events))

    tasks = [
        ("libical", lambda: check("libical", name, programs.read_with_libical(
            readers, path, *every_year), export.expected(rfc_text))),
        ("ical.js", lambda: check("ical.js", name, programs.read_with_icaljs(readers, path, *years),
                                  export.expected(rfc_text, years))),
        ("kcalendarcore", lambda: check(
            "kcalendarcore", name, programs.read_with_kcalendarcore(readers, path, *years),
            export.expected(rfc_text, years, leaves_out=midnights_missing))),
        ("evolution-data-server", check_eds),
    ]
    if name in large:
        last_path = os.path.join(folder, name + ".last.ics")
        records = export.of_last_records(10, last_path)
        tasks.append(("radicale", lambda: check(
            "radicale", name, programs.read_through_radicale([last_path], *years),
            export.expected(icalendar_text, years, with_uid=False, records=records))))
        return [(name, client, task) for client, task in tasks]
    tasks.append(("python", lambda: check("python", name, programs.read_with_python(
        path, *every_year), export.expected(icalendar_text))))
    if name not in slow_skip:
        tasks += [
            ("calcurse", lambda: check("calcurse", name, programs.read_with_calcurse(
                [path], *every_year), export.expected(rfc_text, with_uid=False))),
            ("khal", lambda: check("khal", name, programs.read_with_khal([path], *every_year),
                                   export.expected(icalendar_text, with_uid=False))),
            ("radicale", lambda: check("radicale", name, programs.read_through_radicale(
                [path], *every_year), export.expected(icalendar_text, with_uid=False))),
        ]
    return [(name, client, task) for client, task in tasks]


def timed(task):
    name, client, run = task
    began = time.monotonic()
    try:
        run()
    except Exception as error:
        fail(f"{client}, {name}: {type(error).__name__}: {error}")
    print(f"  {name}, {client}: {time.monotonic() - began:.1f} s", flush=True)


tasks = []
for file_name in sorted(os.listdir(folder)):
    if file_name.endswith(".dates"):
        tasks += tasks_of(file_name[:-len(".dates")])
# The programs run side by side, as many at once as JOBS says; the slowest first.
slowness = ["radicale", "khal", "calcurse", "python", "kcalendarcore", "evolution-data-server",
            "ical.js", "libical"]
tasks.sort(key=lambda task: slowness.index(task[1]))
with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("JOBS", "2"))) as pool:
    list(pool.map(timed, tasks))

sys.exit(1 if failures else 0)
