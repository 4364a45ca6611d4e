#!/usr/bin/python3
"""Writes the reminder files that the calendar programs read the export of, into FOLDER: the
example, a generated file of RECORDS records in several scripts with iCalendar's special
characters, the odd dates, and files with CRLF lines, a byte order mark, a Ctrl-Z end, Latin-1
text, a typo that ends the reading and two identical records; and the generated file's first
FIRST records alone. Usage: make_files.py FOLDER RECORDS FIRST"""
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
