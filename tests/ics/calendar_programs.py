"""The calendar programs people use, each run as its users run it, in a home, a configuration and a
storage of its own that end with it: what each shows of calendar files, imported in turn, as the
days and titles of their occurrences, and what it said on the way. clients.py and import_again.py
use them."""
import base64
import collections
import contextlib
import ctypes
import datetime
import functools
import http.client
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import zoneinfo

import icalendar
import recurring_ical_events

import exports

HERE = os.path.dirname(os.path.abspath(__file__))
# The time zone of the desktop, for the programs that place all-day events in one: summer time
# began at midnight there from 2000 to 2018, which one of them gets wrong.
READER_ZONE = "America/Sao_Paulo"
# Long enough for the slowest program on the largest file, short enough that a hung one ends CI.
TIMEOUT = 900


class Reading:
    """What a program showed: each occurrence as (day, UID, title), counted, the UID None where the
    program shows none; what else it said, and the imports it refused."""

    def __init__(self):
        self.shown = collections.Counter()
        self.told = []
        self.refused = []

    def take_lines(self, text):
        # "YYYY-MM-DD<TAB>UID<TAB>TITLE" lines, as the readers of this folder write them.
        for line in text.splitlines():
            if re.match(r"\d{4}-\d\d-\d\d\t", line):
                day, uid, title = line.split("\t", 2)
                self.shown[(day, uid, title)] += 1
            else:
                self.told.append(line)

    def take_result(self, name, result):
        if result.returncode != 0:
            self.told.append(f"{name} ended with status {result.returncode}")
        if result.stderr:
            self.told.append(result.stderr.decode(errors="replace"))


def day_count(first_year, last_year):
    return (datetime.date(last_year, 12, 31) - datetime.date(first_year, 1, 1)).days + 1


def group_members(group):
    """The processes of process group `group`, as (pid, state, parent)."""
    members = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == group:
                members.append((int(entry), fields[0], int(fields[1])))
    return members


# The processes that the sessions below leave without a parent come to this one, which waits for
# them when they end, so that none is left behind.
ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER


def end_session(leader):
    """Ends what is left of the session that process `leader` began, the services a bus started
    for it or a server, and waits for each of them."""
    try:
        os.killpg(leader, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + 10
    while any(state != "Z" for _, state, _ in group_members(leader)):
        if time.monotonic() > deadline:
            os.killpg(leader, signal.SIGKILL)
        time.sleep(0.05)
    for pid, _, parent in group_members(leader):
        if parent == os.getpid():
            os.waitpid(pid, 0)


def run_in_session(command, **kwargs):
    """Runs `command` in a session of its own, then ends every process still in it."""
    process = subprocess.Popen(command, start_new_session=True, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, **kwargs)
    try:
        stdout, stderr = process.communicate(timeout=TIMEOUT)
    finally:
        end_session(process.pid)
        process.wait()
    return subprocess.CompletedProcess(command, process.returncode, stdout, stderr)


def read_with_python(path, first_year, last_year):
    """python3-icalendar, which khal reads through, with recurring-ical-events, as scripts use
    them."""
    reading = Reading()
    try:
        with open(path, "rb") as f:
            calendar = icalendar.Calendar.from_ical(f.read())
        for event in recurring_ical_events.of(calendar).between(
                datetime.date(first_year, 1, 1), datetime.date(last_year + 1, 1, 1)):
            reading.shown[(event["DTSTART"].dt.isoformat(), str(event["UID"]),
                           str(event.get("SUMMARY", "")))] += 1
    except Exception as error:  # a warning is an error here
        reading.told.append(f"{type(error).__name__}: {error}")
    return reading


def read_with_reader(command, environment=None):
    """A reader of this folder that prints the occurrences as lines: libical's, KCalendarCore's,
    ical.js's."""
    result = subprocess.run(command, capture_output=True, timeout=TIMEOUT, env=environment)
    reading = Reading()
    reading.take_result(os.path.basename(command[0]), result)
    reading.take_lines(result.stdout.decode(errors="replace"))
    return reading


def read_with_libical(readers, path, first_year, last_year):
    return read_with_reader([os.path.join(readers, "libical_expand"), path, str(first_year),
                             str(last_year)])


def read_with_kcalendarcore(readers, path, first_year, last_year):
    return read_with_reader([os.path.join(readers, "kcalendarcore_expand"), path, str(first_year),
                             str(last_year)], dict(os.environ, TZ=READER_ZONE))


def read_with_icaljs(readers, path, first_year, last_year):
    return read_with_reader(["node", os.path.join(readers, "icaljs", "expand.mjs"), path,
                             str(first_year), str(last_year)])


def read_with_eds(imports, first_year, last_year):
    """evolution-data-server, behind GNOME Calendar and Evolution, on a private D-Bus in a home of
    its own: each (how, path) of `imports` imported in turn as that program imports a file."""
    reading = Reading()
    with tempfile.TemporaryDirectory() as home:
        instances = os.path.join(home, "instances")
        environment = {"PATH": "/usr/bin:/bin", "HOME": home, "TZ": READER_ZONE, "LANG": "C.UTF-8",
                       "GSETTINGS_BACKEND": "memory"}
        result = run_in_session(
            ["dbus-run-session", "--", "/usr/bin/python3", os.path.join(HERE, "eds_read.py"),
             instances, str(first_year), str(last_year), READER_ZONE]
            + [f"{how}:{os.path.abspath(path)}" for how, path in imports], env=environment)
        # The bus's own log of the services it starts is no word of theirs.
        said = b"".join(line for line in (result.stdout + result.stderr).splitlines(keepends=True)
                        if not line.startswith(b"dbus-daemon["))
        if result.returncode != 0:
            reading.told.append(f"eds_read.py ended with status {result.returncode}")
        if said:
            reading.told.append(said.decode(errors="replace"))
        if os.path.exists(instances):
            with open(instances, encoding="utf-8") as f:
                for line in f.read().splitlines():
                    if line.startswith("refused\t"):
                        reading.refused.append(line.split("\t", 2)[1:])
                    else:
                        reading.take_lines(line)
    return reading


def calcurse_query(reading, home, arguments, first_year, last_year):
    """What calcurse shows from FIRST_YEAR to LAST_YEAR of the calendar that `arguments` name, for
    a user whose home is `home`, into `reading`."""
    result = subprocess.run(
        ["calcurse"] + arguments + ["-Q", "--from", f"01/01/{first_year}", "--days",
                                    str(day_count(first_year, last_year)), "--filter-type", "cal",
                                    "--output-datefmt", "%Y-%m-%d"],
        capture_output=True, timeout=TIMEOUT, env=dict(os.environ, HOME=home))
    reading.take_result("calcurse -Q", result)
    day = None
    for line in result.stdout.decode(errors="replace").splitlines():
        if re.match(r"^\d{4}-\d\d-\d\d:$", line):
            day = line[:-1]
        elif line.startswith(" * "):
            reading.shown[(day, None, line[3:])] += 1


def read_with_calcurse(paths, first_year, last_year):
    """calcurse, each file imported in turn with calcurse -i."""
    reading = Reading()
    with tempfile.TemporaryDirectory() as home:
        for path in paths:
            result = subprocess.run(["calcurse", "-D", home, "-i", path], capture_output=True,
                                    timeout=TIMEOUT, env=dict(os.environ, HOME=home))
            report = result.stdout.decode(errors="replace")
            reading.take_result("calcurse -i", result)
            if not re.search(r"\b0 skipped\b", report):
                reading.told.append(report)
        calcurse_query(reading, home, ["-D", home], first_year, last_year)
    return reading


KHAL_CONFIG = """[calendars]
[[noted]]
path = {calendar}
[locale]
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
timeformat = %H:%M
default_timezone = UTC
local_timezone = UTC
[sqlite]
path = {home}/khal.db
"""


def read_with_khal(paths, first_year, last_year, calendar=None):
    """khal, each file imported in turn with khal import, into a calendar folder of its own or
    into `calendar`, a folder of events that a sync client keeps."""
    reading = Reading()
    with tempfile.TemporaryDirectory() as home:
        if calendar is None:
            calendar = os.path.join(home, "calendar")
            os.makedirs(calendar)
        config = os.path.join(home, "config")
        with open(config, "w") as f:
            f.write(KHAL_CONFIG.format(calendar=calendar, home=home))
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
        for path in paths:
            result = subprocess.run(
                ["khal", "-c", config, "import", "--batch", "-a", "noted", path],
                capture_output=True, timeout=TIMEOUT, env=environment)
            reading.take_result("khal import", result)
            if result.stdout:
                reading.told.append(result.stdout.decode(errors="replace"))
        # Each occurrence ends in a byte that no title holds, as a title may hold a line break.
        result = subprocess.run(["khal", "-c", config, "list", "--day-format", "", "--format",
                                 "{start-date}\t{title}\x1f", f"{first_year}-01-01",
                                 f"{day_count(first_year, last_year)}d"],
                                capture_output=True, timeout=TIMEOUT, env=environment)
        reading.take_result("khal list", result)
        for occurrence in result.stdout.decode(errors="replace").split("\x1f\n"):
            occurrence = occurrence.lstrip("\n")
            if occurrence:
                day, title = occurrence.split("\t", 1)
                reading.shown[(day, None, title)] += 1
    return reading


@contextlib.contextmanager
def caldav_server(home):
    """Radicale on a port of the loopback that the system picks, with its configuration and its
    storage in `home`; gives the server's address."""
    config = os.path.join(home, "radicale.conf")
    log = os.path.join(home, "radicale.log")
    with open(config, "w") as f:
        f.write(f"[server]\nhosts = 127.0.0.1:0\n[auth]\ntype = none\n[rights]\ntype = owner_only\n"
                f"[storage]\nfilesystem_folder = {home}/storage\n[web]\ntype = none\n"
                "[logging]\nlevel = info\n")
    with open(log, "w") as log_file:
        server = subprocess.Popen(["radicale", "-C", config], stdout=log_file, stderr=log_file,
                                  start_new_session=True, env=dict(os.environ, HOME=home))
    try:
        deadline = time.monotonic() + 60
        while True:
            with open(log) as f:
                listening = re.search(r"Listening on '\[127\.0\.0\.1\]:(\d+)'", f.read())
            if listening or server.poll() is not None or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        if not listening:
            with open(log) as f:
                raise RuntimeError("Radicale did not start: " + f.read()[-2000:])
        yield "127.0.0.1", int(listening.group(1))
    finally:
        end_session(server.pid)
        server.wait()


README = os.path.join(HERE, "..", "..", "README.md")


def readme_vdirsyncer_config(host, port):
    """The README's vdirsyncer configuration for the kept file, its server's address put in."""
    with open(README, encoding="utf-8") as f:
        blocks = re.findall(r"^```ini\n(.*?)^```$", f.read(), re.S | re.M)
    config, = [block for block in blocks if 'type = "singlefile"' in block]
    config = re.sub(r"^url = .*$", f'url = "http://{host}:{port}/user/noted-dates/"', config,
                    flags=re.M)
    config = re.sub(r"^username = .*$", 'username = "user"', config, flags=re.M)
    return re.sub(r"^password = .*$", 'password = "any"', config, flags=re.M)


# A second device, which reads the server's calendar into a folder.
DEVICE_CONFIG = """
[pair server_to_device]
a = "noted_dates_server"
b = "device"
collections = null
conflict_resolution = "a wins"

[storage device]
type = "filesystem"
path = "{device}/"
fileext = ".ics"
"""


def read_through_radicale(paths, first_year, last_year, added_on_server=None):
    """Radicale as the CalDAV server of a calendar kept fresh from the files, each in turn: each
    replaces the kept file whole, vdirsyncer syncs the kept file's events to the server by the
    README's configuration and lines, and the server's into a folder, as a second device would,
    and khal reads that folder. The calendar
    `added_on_server`, where given, is put on the server as an event of its own after the first
    file's sync, as a phone would add one. vdirsyncer must leave the kept file as it is."""
    reading = Reading()
    with tempfile.TemporaryDirectory() as home, caldav_server(home) as (host, port):
        connection = http.client.HTTPConnection(host, port, timeout=TIMEOUT)
        authorization = {"Authorization": "Basic " + base64.b64encode(b"user:any").decode()}

        def request(method, path, body=None):
            connection.request(method, path, body=body, headers=authorization)
            response = connection.getresponse()
            response.read()
            if response.status != 201:
                reading.told.append(f"Radicale: {method} {path}: {response.status} "
                                    f"{response.reason}")

        request("MKCALENDAR", "/user/noted-dates/")
        device = os.path.join(home, "device")
        os.makedirs(device)
        config = os.path.join(home, "vdirsyncer.conf")
        with open(config, "w") as f:
            f.write(readme_vdirsyncer_config(host, port) + DEVICE_CONFIG.format(device=device))
        environment = dict(os.environ, HOME=home)

        def vdirsyncer(*arguments):
            result = subprocess.run(["vdirsyncer", "-c", config, "-v", "WARNING"] + list(arguments),
                                    capture_output=True, timeout=TIMEOUT, env=environment)
            reading.take_result("vdirsyncer " + " ".join(arguments), result)
            if result.stdout:
                reading.told.append(result.stdout.decode(errors="replace"))

        kept = os.path.join(home, "Sync", "noted-dates.ics")
        os.makedirs(os.path.dirname(kept))
        for number, path in enumerate(paths):
            shutil.copyfile(path, kept + ".tmp")
            os.replace(kept + ".tmp", kept)
            if number == 0:
                vdirsyncer("discover", "noted_dates")
                vdirsyncer("discover", "server_to_device")
            vdirsyncer("sync", "noted_dates")
            vdirsyncer("sync", "server_to_device")
            if number == 0 and added_on_server is not None:
                request("PUT", "/user/noted-dates/added-on-the-phone.ics", added_on_server)
            with open(path, "rb") as source, open(kept, "rb") as kept_file:
                if source.read() != kept_file.read():
                    reading.told.append("vdirsyncer wrote into the kept file")
        device_reading = read_with_khal([], first_year, last_year, calendar=device)
    reading.shown = device_reading.shown
    reading.told += device_reading.told
    return reading


# What a program is known to do wrong where the export is right, each told once. Each turns what
# the program is expected to show into what it shows, so that it is held to exactly that, and to
# nothing else.

def icalendar_text(value):
    """python3-icalendar 4.0.3, and khal, which reads through it, unescape a TEXT value in two
    passes: while the line is split, `\\,`, `\\:`, `\\;` and `\\\\` lose their backslash and the
    text `%2C`, `%3A`, `%3B` and `%5C` becomes `,`, `:`, `;` and `\\`; then `\\n`, `\\,`, `\\;` and
    `\\\\` are unescaped. So `C:\\new`, written `C:\\\\new`, shows `C:`, a line break and `ew`."""
    for escaped, plain in ((r"\,", "%2C"), (r"\:", "%3A"), (r"\;", "%3B"), ("\\\\", "%5C")):
        value = value.replace(escaped, plain)
    for encoded, plain in (("%2C", ","), ("%3A", ":"), ("%3B", ";"), ("%5C", "\\")):
        value = value.replace(encoded, plain)
    for escaped, plain in (("\\N", "\\n"), ("\\n", "\n"), ("\\,", ","), ("\\;", ";"),
                           ("\\\\", "\\")):
        value = value.replace(escaped, plain)
    return value


@functools.lru_cache(maxsize=None)
def midnight_is_missing(day):
    """KCalendarCore 5.103 loses an all-day event's day where the desktop's clock goes from 23:59
    to 1:00, summer time beginning at midnight: each such day of READER_ZONE."""
    date = datetime.date.fromisoformat(day)
    zone = zoneinfo.ZoneInfo(READER_ZONE)
    midnight = datetime.datetime(date.year, date.month, date.day, tzinfo=zone)
    return midnight.astimezone(datetime.timezone.utc).astimezone(zone).hour != 0


def begins_too_late_for_eds(event):
    """evolution-data-server 3.46 gives no instance of an event that begins past 2^31 - 1 seconds
    after 1970 (19 January 2038, 03:14:07 UTC) in the desktop's zone, and prints
    "Bogus component" and the event for each one."""
    start = event["DTSTART"]
    midnight = datetime.datetime(int(start[:4]), int(start[4:6]), int(start[6:8]),
                                 tzinfo=zoneinfo.ZoneInfo(READER_ZONE))
    return midnight.timestamp() > 2**31 - 1


def late_event_days(events):
    """The days, as (day, record), of the events that begin too late for evolution-data-server."""
    days = collections.Counter()
    for event in filter(begins_too_late_for_eds, events):
        start = event["DTSTART"]
        rule = dict(part.split("=") for part in event.get("RRULE", "FREQ=YEARLY").split(";"))
        until = int(rule.get("UNTIL", start)[:4])
        for year in range(int(start[:4]), until + 1, int(rule.get("INTERVAL", "1"))):
            days[(f"{year:04}-{start[4:6]}-{start[6:8]}", exports.record_of(event["UID"]))] += 1
    return days


def eds_words(told, events):
    """What evolution-data-server said, less a "Bogus component" for each event that begins too
    late for it, which it must say for each of them and for nothing else."""
    text = "".join(told).replace("\r\n", "\n")
    block = r"Bogus component BEGIN:VEVENT\n.*?END:VEVENT\n\n"
    bogus = collections.Counter(re.search(r"^UID:(\S+)$", found, re.M).group(1)
                                for found in re.findall(block, text, re.S))
    late = collections.Counter(e["UID"] for e in filter(begins_too_late_for_eds, events))
    rest = re.sub(block, "", text, flags=re.S)
    # The calendar factory, ending with the private bus, now and then warns that the bus has gone.
    rest = re.sub(r"\n?\(evolution-calendar-factory:\d+\): libedbus-private-WARNING \*\*: [\d:.]+: "
                  r"Error setting property 'ConnectionStatus' on interface "
                  r"org\.gnome\.evolution\.dataserver\.Source: The connection is closed "
                  r"\(g-io-error-quark, 18\)\n", "", rest)
    if bogus != late:
        rest += (f"\n(a Bogus component for {sorted(bogus)}; the events that begin late: "
                 f"{sorted(late)})")
    return [rest] if rest.strip() else []




def vdirsyncer_words(told, deleted):
    """What vdirsyncer 0.19.0 said, less the warning "Deleting an item with no etag.", which it
    gives for each item it deletes from a CalDAV server when it does give the server the etag: it
    must say it for each of the `deleted` items and for nothing else."""
    warning = "warning: Deleting an item with no etag.\n"
    text = "".join(told)
    rest = text.replace(warning, "")
    if text.count(warning) != deleted:
        rest += f"\n({text.count(warning)} warnings of deleting, for {deleted} items deleted)"
    return [rest] if rest.strip() else []
