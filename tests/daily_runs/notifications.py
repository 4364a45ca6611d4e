#!/usr/bin/env python3
"""What desktop.sh checks the notifications by, on the bytes the daemon received.

  notifications.py received CAPTURE DIR
      writes each Notify call that dbus-monitor --binary captured as DIR/N.app, N.summary,
      N.body and N.timeout
  notifications.py expected FOLDER PROGRAM
      writes the body that PROGRAM's page and standard error make, run in FOLDER, uncut
  notifications.py cut-of EXPECTED RECEIVED SENDER
      says how RECEIVED differs from EXPECTED cut as ostrevan-notify cuts it for SENDER, if it does
  notifications.py large-dates FOLDER PROGRAM SENDER TOKEN MONTH;DAY
      writes FOLDER/dates with a line in error and an occasion of TOKEN repeated past the body's
      bound, padded so that the cut falls one byte within a TOKEN, whatever the date
  notifications.py calendar-names FOLDER ICS_PROGRAM BODY
      says which SUMMARY of ICS_PROGRAM's calendar, run in FOLDER, no entry of BODY ends in
"""
import codecs
import re
import struct
import subprocess
import sys
import tempfile

ARGUMENT_LIMIT = 49152  # the body's bound, as the argument ostrevan-notify gives notify-send or gdbus
CUT_NOTE = b"\n[cut here: the rest does not fit in a notification]"

# The calendar export's reading of a byte that is no part of UTF-8: Windows-1252, or nothing.
codecs.register_error("windows-1252", lambda error: (
    error.object[error.start:error.end].decode("cp1252", "ignore"), error.end))


def shown(data):
    """DATA as the calendar export shows it, as markup: control characters but tab and line feed
    left out, and &, < and > as entities."""
    text = re.sub("[\x00-\x08\x0b-\x1f\x7f-\x9f]", "", data.decode("utf-8", "windows-1252"))
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").encode()


def received(capture, folder):
    data = open(capture, "rb").read()
    count = 0
    at = 0
    while at < len(data):
        endian = "<" if data[at:at + 1] == b"l" else ">"
        kind, body_length, fields_length = data[at + 1], *struct.unpack_from(endian + "I4xI", data, at + 4)
        fields = at + 16
        body = at + ((16 + fields_length + 7) & ~7)
        member = signature = None
        position = fields
        while position < fields + fields_length:
            position = (position - at + 7) // 8 * 8 + at
            code, signature_length = data[position], data[position + 1]
            value_signature = data[position + 2:position + 2 + signature_length].decode()
            position += 3 + signature_length
            if value_signature == "g":
                length = data[position]
                value = data[position + 1:position + 1 + length]
                position += length + 2
            elif value_signature == "u":
                position = (position - at + 3) // 4 * 4 + at + 4
                value = None
            else:  # s or o
                position = (position - at + 3) // 4 * 4 + at
                (length,) = struct.unpack_from(endian + "I", data, position)
                value = data[position + 4:position + 4 + length]
                position += 4 + length + 1
            if code == 3:
                member = value
            elif code == 8:
                signature = value
        if kind == 1 and member == b"Notify" and signature == b"susssasa{sv}i":
            strings = []
            position = body
            align = lambda to: (position - body + to - 1) // to * to + body
            for field in "susss":
                position = align(4)
                if field == "u":
                    position += 4
                    continue
                (length,) = struct.unpack_from(endian + "I", data, position)
                strings.append(data[position + 4:position + 4 + length])
                position += 4 + length + 1
            # The actions and hints, arrays of strings and of 8-aligned entries, are passed over.
            for element_alignment in (4, 8):
                position = align(4)
                (length,) = struct.unpack_from(endian + "I", data, position)
                position += 4
                position = align(element_alignment) + length
            position = align(4)
            (timeout,) = struct.unpack_from(endian + "i", data, position)
            app, _icon, summary, text = strings
            for name, value in (("app", app), ("summary", summary), ("body", text), ("timeout", b"%d" % timeout)):
                open(f"{folder}/{count}.{name}", "wb").write(value)
            count += 1
        at = body + body_length


def run_page(program, folder):
    """PROGRAM's page and standard error in FOLDER, a word of its status where it fails without
    one, and its page of an empty dates, the frame that the entries lie within."""
    run = subprocess.run([program], cwd=folder, capture_output=True)
    told = run.stderr
    if run.returncode != 0 and not told:
        told = b"ostrevan: ended with exit status %d\n" % run.returncode
    with tempfile.TemporaryDirectory() as empty:
        for name in ("okay", "dates"):
            open(f"{empty}/{name}", "wb").close()
        frame = subprocess.run([program], cwd=empty, capture_output=True).stdout
    return run.stdout, told, frame


def entries_of(page, frame):
    """The lines of PAGE between the lines it begins and ends with alike with FRAME: the page's
    own texts, as the program writes them."""
    lines, frame_lines = page.rstrip(b"\f").split(b"\n"), frame.rstrip(b"\f").split(b"\n")
    head = 0
    while head < min(len(lines), len(frame_lines)) and lines[head] == frame_lines[head]:
        head += 1
    tail = 0
    while tail < min(len(lines), len(frame_lines)) - head and lines[-1 - tail] == frame_lines[-1 - tail]:
        tail += 1
    return b"".join(line + b"\n" for line in lines[head:len(lines) - tail])


def body_of(folder, page, told, frame):
    entries = entries_of(page, frame)
    body = b""
    if told:
        body = b"In " + folder.encode() + b", ostrevan says:\n" + told + (b"\n" if entries else b"")
    body += entries
    return shown(body[:-1] if body.endswith(b"\n") else body)


def expected(folder, program):
    sys.stdout.buffer.write(body_of(folder, *run_page(program, folder)))


def escaped(body, sender):
    body = body.replace(b"\\", b"\\\\")
    return body if sender == "notify-send" else body.replace(b'"', b'\\"')


def argument(body, sender):
    return escaped(body, sender) if sender == "notify-send" else b'"' + escaped(body, sender) + b'"'


def large_dates(folder, program, sender, token, month_day):
    token = token.encode()
    write = lambda pad: open(f"{folder}/dates", "wb").write(
        b"x" * pad + token * 60000 + b";" + month_day.encode() + b"\nTypo;12,30\n")
    write(0)
    body = escaped(body_of(folder, *run_page(program, folder)), sender)
    start = body.index(b"days before ") + len(b"days before ")
    size = len(escaped(shown(token), sender))
    cut = ARGUMENT_LIMIT - (0 if sender == "notify-send" else 2) - len(CUT_NOTE)
    write((cut - start - 1) % size)


def cut_of(expected_file, received_file, sender):
    whole, got = open(expected_file, "rb").read(), open(received_file, "rb").read()
    if len(argument(whole, sender)) <= ARGUMENT_LIMIT:
        sys.exit("the expected body fits whole: the case shows no cut")
    if not got.endswith(CUT_NOTE):
        sys.exit("the body does not say it was cut")
    kept = got[: -len(CUT_NOTE)]
    if not whole.startswith(kept):
        sys.exit("the body is not the whole one's start")
    sent = len(argument(got, sender))
    if sent > ARGUMENT_LIMIT:
        sys.exit(f"the body took {sent} bytes as an argument, past {ARGUMENT_LIMIT}")
    # Cut where a character, an entity or an escape ends, and no further back than one of them.
    if sent < ARGUMENT_LIMIT - 12:
        sys.exit(f"the body took {sent} bytes as an argument, where {ARGUMENT_LIMIT} fit")
    if re.search(rb"&[a-z]*$", kept):
        sys.exit("the body was cut within an entity")


def calendar_names(folder, ics_program, body_file):
    calendar = subprocess.run([ics_program], cwd=folder, capture_output=True, check=True).stdout
    unfolded = calendar.replace(b"\r\n ", b"").split(b"\r\n")
    unescape = lambda value: re.sub(rb"\\([\\;,nN])", lambda m: b"\n" if m[1] in b"nN" else m[1], value)
    names = [unescape(line[len(b"SUMMARY:"):]) for line in unfolded if line.startswith(b"SUMMARY:")]
    body = open(body_file, "rb").read() + b"\n"
    missing = [name for name in names if shown(b"days before " + name + b"\n") not in body]
    if not names or missing:
        sys.exit(f"the notification does not name these as the calendar does: {missing or 'none in the calendar'}")


if __name__ == "__main__":
    commands = {"received": received, "expected": expected, "cut-of": cut_of, "large-dates": large_dates,
                "calendar-names": calendar_names}
    commands[sys.argv[1]](*sys.argv[2:])
