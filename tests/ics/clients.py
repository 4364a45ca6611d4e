#!/usr/bin/python3
"""Each calendar program reads the export of each reminder file in FOLDER and expands it over
FIRST_YEAR to LAST_YEAR: python3-icalendar with recurring-ical-events, libical, calcurse and
khal. Each expansion must be, record for record, the days the page lists (page_listing), and no
program may warn or skip anything. calcurse and khal leave out the files named in SLOW_SKIP,
separated by spaces. Usage: clients.py OSTREVAN_ICS PAGE_LISTING LIBICAL_EXPAND FOLDER FIRST_YEAR LAST_YEAR"""
import collections
import concurrent.futures
import datetime
import os
import re
import subprocess
import sys
import tempfile
import time
import warnings

ics_program, listing_program, libical_program, folder = sys.argv[1:5]
first_year, last_year = int(sys.argv[5]), int(sys.argv[6])
warnings.simplefilter("error")
import icalendar  # noqa: E402
import recurring_ical_events  # noqa: E402

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def stem(uid):
    # The UID without its event's number: the record's name.
    return uid.rsplit("-", 1)[0]


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, **kwargs)
    return result


def compare(client, name, got, expected):
    if got != expected:
        missing = expected - got
        extra = got - expected
        fail(f"{client}, {name}: {sum(missing.values())} days missing, {sum(extra.values())} too many;"
             f" e.g. missing {list(missing)[:3]}, extra {list(extra)[:3]}")


def summaries(calendar):
    """Each record's SUMMARY, unescaped as RFC 5545 has it: python3-icalendar 4.0.3 drops the
    backslash of an escaped one that an escaped comma follows."""
    unfolded = calendar.decode().replace("\r\n ", "")
    found = {}
    uid = None
    for line in unfolded.split("\r\n"):
        if line.startswith("UID:"):
            uid = stem(line[4:])
        elif line.startswith("SUMMARY:"):
            found[uid] = re.sub(r"\\(.)", lambda m: "\n" if m.group(1) in "nN" else m.group(1),
                                line[8:])
    return found


def expand_python(text):
    calendar = icalendar.Calendar.from_ical(text)
    got = collections.Counter()
    for event in recurring_ical_events.of(calendar).between(
            datetime.date(first_year, 1, 1), datetime.date(last_year + 1, 1, 1)):
        got[(event["DTSTART"].dt.isoformat(), stem(str(event["UID"])))] += 1
    return got


def expand_libical(path):
    result = run([libical_program, path, str(first_year), str(last_year)])
    if result.returncode != 0 or result.stderr:
        fail(f"libical, {path}: status {result.returncode}: {result.stderr.decode()[:500]}")
    got = collections.Counter()
    for line in result.stdout.decode().splitlines():
        day, uid = line.split("\t")
        got[(day, stem(uid))] += 1
    return got


def expand_calcurse(path, name):
    with tempfile.TemporaryDirectory() as home:
        result = run(["calcurse", "-D", home, "-i", path])
        report = result.stdout.decode()
        if result.returncode != 0 or result.stderr or not re.search(r"\b0 skipped\b", report):
            fail(f"calcurse, {name}: import: {report} {result.stderr.decode()[:500]}")
        days = (datetime.date(last_year, 12, 31) - datetime.date(first_year, 1, 1)).days + 1
        result = run(["calcurse", "-D", home, "-Q", "--from", f"01/01/{first_year}", "--days",
                      str(days), "--filter-type", "cal", "--output-datefmt", "%Y-%m-%d"])
        if result.returncode != 0 or result.stderr:
            fail(f"calcurse, {name}: query: {result.stderr.decode()[:500]}")
        got = collections.Counter()
        day = None
        for line in result.stdout.decode().splitlines():
            if re.match(r"^\d{4}-\d\d-\d\d:$", line):
                day = line[:-1]
            elif line.startswith(" * "):
                got[(day, line[3:])] += 1
        return got


def expand_khal(path, name):
    with tempfile.TemporaryDirectory() as home:
        os.makedirs(os.path.join(home, "calendar"))
        config = os.path.join(home, "config")
        with open(config, "w") as f:
            f.write(f"[calendars]\n[[noted]]\npath = {home}/calendar\n"
                    "[locale]\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                    "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                    "timeformat = %H:%M\ndefault_timezone = UTC\nlocal_timezone = UTC\n"
                    f"[sqlite]\npath = {home}/khal.db\n")
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
        result = run(["khal", "-c", config, "import", "--batch", "-a", "noted", path], env=environment)
        if result.returncode != 0 or result.stderr or result.stdout:
            fail(f"khal, {name}: import: {result.stdout.decode()[:300]} {result.stderr.decode()[:500]}")
        days = (datetime.date(last_year, 12, 31) - datetime.date(first_year, 1, 1)).days + 1
        result = run(["khal", "-c", config, "list", "--day-format", "", "--format",
                      "{start-date}\t{title}", f"{first_year}-01-01", f"{days}d"], env=environment)
        if result.returncode != 0 or result.stderr:
            fail(f"khal, {name}: list: {result.stderr.decode()[:500]}")
        got = collections.Counter()
        for line in result.stdout.decode().splitlines():
            if line:
                day, title = line.split("\t", 1)
                got[(day, title)] += 1
        return got


def tasks_of(name):
    """Exports the file NAME.dates, checks the export's bytes and lines told, and gives the
    checks of each program's expansion, to be run."""
    dates = os.path.join(folder, name + ".dates")
    with tempfile.TemporaryDirectory() as work:
        os.symlink(os.path.abspath(dates), os.path.join(work, "dates"))
        first = run([os.path.abspath(ics_program)], cwd=work)
        again = run([os.path.abspath(ics_program)], cwd=work)
        if first.stdout != again.stdout:
            fail(f"{name}: two runs gave different bytes")
        # A file with records left out fails its export, so that it replaces no kept calendar.
        status = 1 if name in ("odd", "typo") else 0
        if first.returncode != status:
            fail(f"{name}: ostrevan-ics ended with status {first.returncode}, not {status}")
        # Standard error says what the page says of the same file.
        with open(os.path.join(work, "okay"), "w"):
            pass
        page = run([os.path.join(os.path.dirname(os.path.abspath(ics_program)), "ostrevan")],
                   cwd=work)
        if page.stderr != first.stderr or page.returncode != 0:
            fail(f"{name}: ostrevan-ics told {first.stderr!r}, status {first.returncode}; "
                 f"the page {page.stderr!r}, status {page.returncode}")
    path = os.path.join(folder, name + ".ics")
    with open(path, "wb") as f:
        f.write(first.stdout)
    listing = run([listing_program, dates, str(first_year), str(last_year)])
    expected = collections.Counter()
    for line in listing.stdout.decode().splitlines():
        day, record = line.split("\t")
        expected[(day, record)] += 1
    # calcurse shows a SUMMARY unescaped as RFC 5545 has it; khal through python3-icalendar.
    summary_of = summaries(first.stdout)
    icalendar_summary_of = {stem(str(event["UID"])): str(event["SUMMARY"])
                            for event in icalendar.Calendar.from_ical(first.stdout).walk("VEVENT")}
    by_summary = collections.Counter()
    by_icalendar_summary = collections.Counter()
    for (day, record), count in expected.items():
        by_summary[(day, summary_of.get(record, "(no event) " + record))] += count
        by_icalendar_summary[(day, icalendar_summary_of.get(record, "(no event) " + record))] += count
    print(f"{name}: {len(first.stdout)} bytes, {sum(expected.values())} days listed", flush=True)
    tasks = [("python", lambda: compare("python", name, expand_python(first.stdout), expected)),
             ("libical", lambda: compare("libical", name, expand_libical(path), expected))]
    if name not in os.environ.get("SLOW_SKIP", "").split():
        tasks += [("calcurse", lambda: compare("calcurse", name, expand_calcurse(path, name), by_summary)),
                  ("khal", lambda: compare("khal", name, expand_khal(path, name), by_icalendar_summary))]
    return [(name, client, check) for client, check in tasks]


def timed(task):
    name, client, check = task
    began = time.monotonic()
    check()
    print(f"  {name}, {client}: {time.monotonic() - began:.1f} s", flush=True)


tasks = []
for file_name in sorted(os.listdir(folder)):
    if file_name.endswith(".dates"):
        tasks += tasks_of(file_name[:-len(".dates")])
# The programs run side by side, as many at once as JOBS says; the slowest first.
slowness = {"khal": 0, "calcurse": 1, "python": 2, "libical": 3}
tasks.sort(key=lambda task: slowness[task[1]])
with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("JOBS", "2"))) as pool:
    list(pool.map(timed, tasks))

sys.exit(1 if failures else 0)
