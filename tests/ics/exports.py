"""A reminder file's export by ostrevan-ics as the calendar programs get it: its bytes, its
events' properties and the days the page lists each record on (page_listing), and what a program
that shows them is expected to show. clients.py and import_again.py use it."""
import collections
import os
import re
import subprocess
import tempfile


def record_of(uid):
    """A UID without its event's number and domain: the record's name, as page_listing gives it."""
    return uid.rsplit("-", 1)[0]


def rfc_text(value):
    """A TEXT value unescaped as RFC 5545 has it."""
    return re.sub(r"\\(.)", lambda m: "\n" if m.group(1) in "nN" else m.group(1), value)


class Export:
    """The export of the reminder file `dates`, written to `path`, with the page's days within
    `years`; the export is to end with `status`. What is wrong with it is in `problems`."""

    def __init__(self, ics_program, listing_program, dates, path, years, status=0, stamp=None):
        self.problems = []
        self.path = path
        self.years = years
        environment = dict(os.environ)
        if stamp is not None:
            environment["SOURCE_DATE_EPOCH"] = str(stamp)
        with tempfile.TemporaryDirectory() as work:
            os.symlink(os.path.abspath(dates), os.path.join(work, "dates"))
            first = subprocess.run([os.path.abspath(ics_program)], cwd=work, capture_output=True,
                                   env=environment)
            again = subprocess.run([os.path.abspath(ics_program)], cwd=work, capture_output=True,
                                   env=environment)
            if first.stdout != again.stdout:
                self.problems.append("two runs gave different bytes")
            if first.returncode != status:
                self.problems.append(f"ostrevan-ics ended with status {first.returncode}, "
                                     f"not {status}")
            # Standard error says what the page says of the same file.
            with open(os.path.join(work, "okay"), "w"):
                pass
            page = subprocess.run([os.path.join(os.path.dirname(os.path.abspath(ics_program)),
                                                "ostrevan")], cwd=work, capture_output=True)
            if page.stderr != first.stderr or page.returncode != 0:
                self.problems.append(f"ostrevan-ics told {first.stderr!r}, status "
                                     f"{first.returncode}; the page {page.stderr!r}, status "
                                     f"{page.returncode}")
        self.text = first.stdout
        with open(path, "wb") as f:
            f.write(self.text)
        self.events = []
        unfolded = self.text.decode(errors="replace").replace("\r\n ", "")
        for block in re.findall(r"BEGIN:VEVENT\r\n(.*?)END:VEVENT\r\n", unfolded, re.S):
            event = {}
            for line in block.split("\r\n")[:-1]:
                name_and_parameters, value = line.split(":", 1)
                event[name_and_parameters.split(";")[0]] = value
            self.events.append(event)
        for uid, count in collections.Counter(e["UID"] for e in self.events).items():
            if count > 1:
                self.problems.append(f"{count} events named {uid}")
        for event in self.events:
            if not event.get("SUMMARY"):
                self.problems.append(f"{event['UID']} has no title")
        self.summary_of = {record_of(e["UID"]): e.get("SUMMARY", "") for e in self.events}
        listing = subprocess.run([listing_program, dates, str(years[0]), str(years[1])],
                                 capture_output=True, check=True)
        self.listed = collections.Counter(
            tuple(line.split("\t")) for line in listing.stdout.decode().splitlines())

    def expected(self, text, years=None, with_uid=True, leaves_out=None, records=None):
        """The page's days within `years` (all of them by default) of `records` (of every record
        by default), as (day, record, title): the title as `text` reads the record's SUMMARY, the
        record None where `with_uid` is false; less the (day, record) of `leaves_out`."""
        first_year, last_year = years or self.years
        shown = collections.Counter()
        for (day, record), count in self.listed.items():
            if not first_year <= int(day[:4]) <= last_year:
                continue
            if records is not None and record not in records:
                continue
            count -= leaves_out[(day, record)] if leaves_out else 0
            summary = self.summary_of.get(record)
            title = text(summary) if summary is not None else f"(no event of {record})"
            if count > 0:
                shown[(day, record if with_uid else None, title)] += count
        return shown

    def of_last_records(self, count, path):
        """The events of the last `count` records, written to `path` as a calendar of their own;
        gives the records."""
        records = list(dict.fromkeys(record_of(e["UID"]) for e in self.events))[-count:]
        text = self.text.decode(errors="surrogateescape")
        header = text[:text.index("BEGIN:VEVENT")]
        blocks = [b for b in re.findall(r"BEGIN:VEVENT\r\n.*?END:VEVENT\r\n", text, re.S)
                  if record_of(re.search(r"UID:(\S+)", b).group(1)) in records]
        with open(path, "wb") as f:
            calendar = header + "".join(blocks) + "END:VCALENDAR\r\n"
            f.write(calendar.encode(errors="surrogateescape"))
        return set(records)


def differences(reading, expected, told):
    """What a program's reading shows or says that it should not, as words, or None."""
    shown = collections.Counter()
    for (day, uid, title), count in reading.shown.items():
        shown[(day, record_of(uid) if uid is not None else None, title)] += count
    words = []
    if shown != expected:
        missing, extra = expected - shown, shown - expected
        words.append(f"{sum(missing.values())} days missing, {sum(extra.values())} too many; "
                     f"e.g. missing {list(missing)[:3]}, extra {list(extra)[:3]}")
    if told:
        words.append(f"said {''.join(told)[:800]!r}")
    if reading.refused:
        words.append(f"refused {reading.refused}")
    return "; ".join(words) or None
