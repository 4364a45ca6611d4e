#!/usr/bin/python3
"""The harness of the calendar programs (clients.py) fails where the export slips: each program
tells one day too many where a day is written twice, as it tells one missing, counting each day
rather than asking whether it is there; and an event written twice is named twice. Each slip of
slipped_export.py is run through clients.py on a file of one record.
Usage: catches_slips.py OSTREVAN_ICS PAGE_LISTING READERS"""
import os
import subprocess
import sys
import tempfile

ics_program, listing_program, readers = (os.path.abspath(a) for a in sys.argv[1:4])
here = os.path.dirname(os.path.abspath(__file__))
programs = ["libical", "ical.js", "kcalendarcore", "evolution-data-server", "python", "calcurse",
            "khal", "radicale"]
# What clients.py must say of each slip: of each program, or of the export.
told_of = {
    "day twice": [f"FAIL: {program}, one: 0 days missing, 1 too many" for program in programs],
    "day missing": [f"FAIL: {program}, one: 1 days missing, 0 too many" for program in programs],
    "event twice": ["FAIL: one: 2 events named "],
}
failures = 0
with tempfile.TemporaryDirectory() as work:
    bin_folder = os.path.join(work, "bin")
    os.makedirs(bin_folder)
    os.symlink(os.path.join(os.path.dirname(ics_program), "ostrevan"),
               os.path.join(bin_folder, "ostrevan"))
    for slip, told in told_of.items():
        stand_in = os.path.join(bin_folder, "ostrevan-ics")
        with open(stand_in + ".tmp", "w") as f:
            f.write(f"#!/bin/sh\nexec /usr/bin/python3 '{here}/slipped_export.py' '{slip}' "
                    f"'{ics_program}'\n")
        os.chmod(stand_in + ".tmp", 0o755)
        os.replace(stand_in + ".tmp", stand_in)
        files = os.path.join(work, slip.replace(" ", "_"))
        os.makedirs(files)
        with open(os.path.join(files, "one.dates"), "w") as f:
            f.write("Mum;6;1\n")
        result = subprocess.run(["/usr/bin/python3", os.path.join(here, "clients.py"), stand_in,
                                 listing_program, readers, files, "2000", "2100"],
                                capture_output=True, text=True,
                                env=dict(os.environ, SLOW_SKIP="", LARGE=""))
        said = result.stdout.splitlines()
        missed = [line for line in told if not any(s.startswith(line) for s in said)]
        if result.returncode != 1 or missed:
            failures += 1
            print(f"FAIL: {slip}: clients.py ended with status {result.returncode}, and did not "
                  f"say {missed}:\n{result.stdout}{result.stderr}")
        else:
            print(f"{slip}: caught, by {len(told)} of its checks")
sys.exit(1 if failures else 0)
