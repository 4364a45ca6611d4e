#!/usr/bin/env python3
"""What desktop.sh checks the notifications by, on the bytes the daemon received.

  notifications.py received CAPTURE DIR
      writes each Notify call that dbus-monitor --binary captured as DIR/N.app, N.summary and N.body
  notifications.py expected FOLDER PAGE TOLD
      writes the body that the page and the program's standard error make, uncut
  notifications.py cut-of EXPECTED RECEIVED SENDER
      says how RECEIVED differs from EXPECTED cut as ostrevan-notify cuts it for SENDER, if it does
  notifications.py large-dates FOLDER PROGRAM SENDER TOKEN MONTH;DAY
      writes FOLDER/dates with a line in error and an occasion of TOKEN repeated past the body's
      bound, padded so that the cut falls one byte within a TOKEN, whatever the date
"""
import re
import struct
import subprocess
import sys

ARGUMENT_LIMIT = 49152  # the body's bound, as the argument ostrevan-notify gives notify-send or gdbus
CUT_NOTE = b"\n[cut here: the rest does not fit in a notification]"
STARS = b"*" * 53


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
            for field in "susss":
                position = (position - body + 3) // 4 * 4 + body
                if field == "u":
                    position += 4
                    continue
                (length,) = struct.unpack_from(endian + "I", data, position)
                strings.append(data[position + 4:position + 4 + length])
                position += 4 + length + 1
            app, _icon, summary, text = strings
            for name, value in (("app", app), ("summary", summary), ("body", text)):
                open(f"{folder}/{count}.{name}", "wb").write(value)
            count += 1
        at = body + body_length


def body_of(folder, page, told):
    lines = page.split(b"\n", 5)
    entries = lines[5] if len(lines) > 5 else b""
    for closing in (b"No noted dates to report...\n" + STARS + b"\n\f\f", STARS + b"\n\f"):
        if entries.endswith(closing):
            entries = entries[: -len(closing)]
            break
    body = b""
    if told:
        body = b"In " + folder.encode() + b", ostrevan says:\n" + told + (b"\n" if entries else b"")
    body += entries
    body = re.sub(rb"[\x00-\x08\x0b-\x1f\x7f]", b"", body[:-1] if body.endswith(b"\n") else body)
    text = body.decode("utf-8", "ignore").replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return text.encode()


def expected(folder, page_file, told_file):
    sys.stdout.buffer.write(body_of(folder, open(page_file, "rb").read(), open(told_file, "rb").read()))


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
    run = subprocess.run([program], cwd=folder, capture_output=True)
    body = escaped(body_of(folder, run.stdout, run.stderr), sender)
    start = body.index(b"days before ") + len(b"days before ")
    size = len(escaped(body_of("", b"\n" * 5 + token, b""), sender))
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


if __name__ == "__main__":
    commands = {"received": received, "expected": expected, "cut-of": cut_of, "large-dates": large_dates}
    commands[sys.argv[1]](*sys.argv[2:])
