#!/usr/bin/python3
"""A stand-in for ostrevan-ics with a slip of the kind a change to its rules could make, in the
first yearly event of its export: the event split in two at 2030 with that year in both ("day
twice") or in neither ("day missing"), or the event written twice ("event twice"). Otherwise it
runs as the program does. Usage: slipped_export.py SLIP OSTREVAN_ICS"""
import re
import subprocess
import sys

slip, program = sys.argv[1:3]
run = subprocess.run([program], capture_output=True)
text = run.stdout.decode()
event = re.search(r"BEGIN:VEVENT\r\nUID:(\S+)\r\n.*?RRULE:FREQ=YEARLY;UNTIL=(\d{4})(\d{4})\r\n.*?"
                  r"END:VEVENT\r\n", text, re.S)
whole, uid, last_year, month_day = event.group(0), event.group(1), event.group(2), event.group(3)


def split(first_until, second_start):
    # The event up to `first_until`, and from `second_start` under a name of its own.
    until = f"UNTIL={last_year}{month_day}"
    second = whole.replace(uid, re.sub(r"-\d+@", "-9@", uid))
    second = re.sub(r"DTSTART;VALUE=DATE:\d{4}", f"DTSTART;VALUE=DATE:{second_start}", second)
    return whole.replace(until, f"UNTIL={first_until}{month_day}") + second


slipped = {"day twice": lambda: split(2030, 2030), "day missing": lambda: split(2029, 2031),
           "event twice": lambda: whole + whole}[slip]()
sys.stdout.write(text.replace(whole, slipped, 1))
sys.stderr.buffer.write(run.stderr)
sys.exit(run.returncode)
