#!/usr/bin/python3
"""Importing the calendar again after `dates` was edited (a record removed, one moved to another
day, one's occasion edited, a twin and a new record added) does in each program what the README
says: khal and Evolution update the events and keep the removed record and the moved one's old
day; GNOME Calendar refuses the second file whole; calcurse -i doubles every event, and the
README's calcurse line replaces them; Radicale with vdirsyncer mirrors every edit, and takes away
an event added on the server. Evolution and GNOME Calendar do the same with METHOD:PUBLISH in the
file. Usage: import_again.py OSTREVAN_ICS PAGE_LISTING"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import warnings

import calendar_programs as programs
from calendar_programs import icalendar_text
from exports import Export, differences, rfc_text

ics_program, listing_program = sys.argv[1:3]
warnings.simplefilter("error")
# A year shows every record once; the programs expand the rest alike (clients.py).
YEARS = (2030, 2030)
BEFORE = "New Year's Day;1;1\nMum's birthday;3;14\nTwin cousins' birthday;5;5\n" \
         "Dinner at Café Nord;6;12\nWedding anniversary;7;20\nGrandpa Jo's birthday;10;5\n"
AFTER = "New Year's Day;1;1\nMum's birthday;3;14\nTwin cousins' birthday;5;5\n" \
        "Twin cousins' birthday;5;5\nDinner at Café Nord;6;13\nGrandpa Joe's birthday;10;5\n" \
        "Nephew Tom's birthday;11;20\n"
# An event added on the server, which the syncs of the kept file take away again.
ADDED_ON_SERVER = ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//A phone//EN\r\nBEGIN:VEVENT\r\n"
                   "UID:added-on-the-phone\r\nDTSTAMP:20260101T000000Z\r\n"
                   "DTSTART;VALUE=DATE:20300704\r\nSUMMARY:Added on the phone\r\nEND:VEVENT\r\n"
                   "END:VCALENDAR\r\n")
failures = []


def check(what, reading, expected):
    found = differences(reading, expected, reading.told)
    if found:
        failures.append(what)
        print(f"FAIL: {what}: {found}", flush=True)
    else:
        print(f"{what}: as the README says", flush=True)


def with_method(path):
    """The calendar at `path` with METHOD:PUBLISH after its VERSION, written beside it."""
    with open(path, "rb") as f:
        text = f.read()
    published = path[:-len(".ics")] + ".published.ics"
    with open(published, "wb") as f:
        f.write(text.replace(b"VERSION:2.0\r\n", b"VERSION:2.0\r\nMETHOD:PUBLISH\r\n", 1))
    return published


def calcurse_line():
    """The README's line that puts a new export in calcurse in place of the one before."""
    with open(programs.README, encoding="utf-8") as f:
        lines = [line for line in f.read().splitlines()
                 if re.match(r"cd ~/reminders && .*calcurse", line)]
    if len(lines) != 1:
        sys.exit(f"the README has {len(lines)} calcurse lines for ~/reminders, not one")
    return lines[0]


def read_with_calcurse_line(exports_in_turn):
    """calcurse, each export put in place as the README's line does, in a home of its own."""
    line = calcurse_line()
    reading = programs.Reading()
    with tempfile.TemporaryDirectory() as home:
        reminders = os.path.join(home, "reminders")
        os.makedirs(reminders)
        for export in exports_in_turn:
            shutil.copyfile(export.path, os.path.join(reminders, "noted-dates.ics"))
            result = subprocess.run(["bash", "-euc", line], capture_output=True,
                                    env=dict(os.environ, HOME=home), timeout=programs.TIMEOUT)
            reading.take_result("the README's calcurse line", result)
            if result.stdout:
                reading.told.append(result.stdout.decode(errors="replace"))
        calendar = os.path.join(reminders, line.rsplit(" ", 1)[1])
        programs.calcurse_query(reading, home, ["-c", calendar], *YEARS)
    return reading


def refused_again(reading):
    """GNOME Calendar's second import refused, for the events it already holds, and nothing else."""
    refusals = reading.refused
    reading.refused = []
    if [number for number, _ in refusals] != ["2"] or "already exists" not in refusals[0][1]:
        reading.told.append(f"GNOME Calendar's imports refused: {refusals}, not the second one")
    return reading


with tempfile.TemporaryDirectory() as work:
    exports = []
    for name, text, stamp in (("before", BEFORE, 1767225600), ("after", AFTER, 1769904000)):
        dates = os.path.join(work, name + ".dates")
        with open(dates, "w", encoding="utf-8") as f:
            f.write(text)
        export = Export(ics_program, listing_program, dates, os.path.join(work, name + ".ics"),
                        YEARS, stamp=stamp)
        for problem in export.problems:
            failures.append(problem)
            print(f"FAIL: {name}: {problem}")
        exports.append(export)
    before, after = exports
    paths = [before.path, after.path]

    def kept_by_update(text, with_uid=True):
        """After's days, and before's days of the records that after has not: what an import
        that updates the events it has and adds the others holds."""
        return after.expected(text, with_uid=with_uid) + before.expected(
            text, with_uid=with_uid, records=set(before.summary_of) - set(after.summary_of))

    check("khal, import twice", programs.read_with_khal(paths, *YEARS),
          kept_by_update(icalendar_text, with_uid=False))
    published = [with_method(p) for p in paths]
    for file_form, files in (("", paths), (", with METHOD:PUBLISH", published)):
        check("Evolution, File, Import twice" + file_form,
              programs.read_with_eds([("evolution", p) for p in files], *YEARS),
              kept_by_update(rfc_text))
        check("GNOME Calendar, Import twice" + file_form,
              refused_again(programs.read_with_eds([("gnome-calendar", p) for p in files], *YEARS)),
              before.expected(rfc_text))
    check("calcurse -i twice", programs.read_with_calcurse(paths, *YEARS),
          before.expected(rfc_text, with_uid=False) + after.expected(rfc_text, with_uid=False))
    check("calcurse, the README's line twice", read_with_calcurse_line(exports),
          after.expected(rfc_text, with_uid=False))
    # The after file twice, as two mornings' exports: vdirsyncer takes an event away from the
    # server at the second sync after it came.
    radicale = programs.read_through_radicale(paths + [after.path], *YEARS,
                                              added_on_server=ADDED_ON_SERVER)
    # The events of the records the edit took away, and the one added on the server.
    deleted = len({e["UID"] for e in before.events} - {e["UID"] for e in after.events}) + 1
    radicale.told = programs.vdirsyncer_words(radicale.told, deleted)
    check("Radicale with vdirsyncer, the kept file replaced", radicale,
          after.expected(icalendar_text, with_uid=False))

sys.exit(1 if failures else 0)
