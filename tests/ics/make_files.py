#!/usr/bin/python3
"""Writes the reminder files that the calendar programs read the export of, into FOLDER: the
example, a generated file of RECORDS records in several scripts with iCalendar's special
characters, the odd dates, and files with CRLF lines, a byte order mark, a Ctrl-Z end, Latin-1
text, a typo that ends the reading, identical records, more different records than a table of
names holds before two identical ones, backslashes and percent signs, and occasions of
characters that no calendar shows or carries; and the generated file's first FIRST records alone.
Usage: make_files.py FOLDER RECORDS FIRST"""
import os
import random
import shutil
import sys

folder, records = sys.argv[1], int(sys.argv[2])
here = os.path.dirname(os.path.abspath(__file__))
os.makedirs(folder, exist_ok=True)


def write(name, data):
    with open(os.path.join(folder, name + ".dates"), "wb") as f:
        f.write(data)


shutil.copy(os.path.join(here, "..", "..", "examples", "dates"), os.path.join(folder, "example.dates"))

words = ["Mum", "Oma", "Zoë", "Ærøskøbing", "Ильи", "Γιώργος", "生日", "誕生日", "생일", "عيد ميلاد",
         "जन्मदिन", "שנה טובה", "🎂", "🎉🎈", "👩‍👩‍👧", "a, b", "back\\slash", '"quoted"', "it's",
         "tab\there", "x,y,z", "\\,", "Ω≈ç√"]
rng = random.Random(38)
lines = []
days_in = [31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
for i in range(records):
    count = rng.choice([1, 2, 3, 5, 40]) if i % 97 else 120
    occasion = f"{i} " + " ".join(rng.choice(words) for _ in range(count))
    month = rng.randint(1, 12)
    day = rng.randint(1, days_in[month - 1])
    if i % 211 == 0:
        month, day = 2, 29
    lines.append(f"{occasion};{month};{day}\n")
write("generated", "".join(lines).encode())
# Its first records, for a program too slow to import all of them.
write("generated_first", "".join(lines[:int(sys.argv[3])]).encode())

write("odd", "".join(f"odd {m} {d};{m};{d}\n" for m, d in [
    (2, 29), (2, 30), (2, 31), (2, 0), (2, -20), (2, -30), (2, 335), (2, 340), (2, 349), (3, 0),
    (3, -58), (4, 31), (12, 32), (12, 40), (12, 45), (12, 46), (1, 366), (1, 379), (1, 380),
    (1, 0), (1, -5), (13, 1), (0, 5), (25, 3), (1, 99999), (6, 1)]).encode())
write("crlf", b"Anniversary;1;5\r\nSister's birthday; 12; 30\r\n\r\nNew Year;1;1\r\n")
write("byte_order_mark", "\ufeffAnniversary;1;5\nNew Year;1;1\n".encode())
write("ctrl_z", b"Anniversary;1;5\nNew Year;1;1\n\x1aGarbage;3;4\n")
write("latin1", "Zoë's birthday;3;4\nFête de l'été;6;21\nÆbleskiver;12;24\n".encode("latin-1"))
write("typo", b"Anniversary;1;5\nTypo;12,3\nNever read;1;6\n")
write("twins", b"Twin;5;5\nOther;5;5\nTwin;5;5\nMulti\nline;7;7\n")
# Twins after 12,288 different records, as many as a table of names may hold: each event still
# needs a name of its own, or Radicale refuses the calendar and vdirsyncer merges the two.
write("distinct_then_twins", "".join(f"Distinct {n};5;5\n" for n in range(12288)).encode()
      + b"Twin;6;6\nTwin;6;6\n")
write("escapes", b"C:\\new;3;3\n50%2C off, 2%3B 3%5C;4;4\nback\\, slash\\;5;5\n")
# U+FFFF, which no XML may carry, so no CalDAV server's answer; then a record after it.
write("noncharacter", b"A\xef\xbf\xbfB;5;9\nMum;6;1\n")
# Occasions that show nothing: a control character, a byte that Windows-1252 has no character for.
write("nothing_shown", b"\x01;5;9\n\x81;5;10\nMum;6;1\n")
