#!/usr/bin/env python3
"""Makes unseen_characters.inc, the ranges of the characters that quoting writes as escapes.

They are the characters a terminal shows as nothing, or that reorder or hide the text around
them, as Unicode's data names them: the default-ignorable code points (DerivedCoreProperties.txt),
the bidirectional controls (PropList.txt), the format characters and the line and paragraph
separators (general categories Cf, Zl and Zp, extracted/DerivedGeneralCategory.txt). Debian's
package unicode-data puts these files in /usr/share/unicode.

Usage: unseen_characters.py [--data FOLDER] [--check]
Writes the table beside this script; with --check, writes nothing, and fails where the table
there is not the one the data makes.
"""
import argparse
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
TABLE = HERE / "unseen_characters.inc"
SOURCES = [
    ("DerivedCoreProperties.txt", {"Default_Ignorable_Code_Point"}),
    ("PropList.txt", {"Bidi_Control"}),
    ("extracted/DerivedGeneralCategory.txt", {"Cf", "Zl", "Zp"}),
]
# "0600..0605    ; Cf # ..." or "00AD          ; Cf # ..."
LINE = re.compile(r"^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*(\w+)\s*(?:#|$)")


def ranges_in(path, values):
    """The ranges of code points that `path` gives one of `values`."""
    found = []
    for line in path.read_text(encoding="utf-8").splitlines():
        match = LINE.match(line)
        if match and match.group(3) in values:
            first = int(match.group(1), 16)
            found.append((first, int(match.group(2) or match.group(1), 16)))
    if not found:
        sys.exit(f"{path}: none of {', '.join(sorted(values))} found")
    return found


def merged(ranges):
    """The ranges joined where they overlap or meet, in order."""
    joined = []
    for first, last in sorted(ranges):
        if joined and first <= joined[-1][1] + 1:
            joined[-1] = (joined[-1][0], max(joined[-1][1], last))
        else:
            joined.append((first, last))
    return joined


def table(data):
    version = re.search(r"-(\d+\.\d+\.\d+)\.txt",
                        (data / SOURCES[0][0]).read_text(encoding="utf-8").splitlines()[0])
    ranges = merged(r for name, values in SOURCES for r in ranges_in(data / name, values))
    lines = [
        "// The characters that quoting writes as escapes, as ranges {first, last} in order, apart",
        "// and not adjacent: Unicode's default-ignorable code points, bidirectional controls,",
        "// format characters and line and paragraph separators. Made by unseen_characters.py",
        f"// from the data of Unicode {version.group(1) if version else '(version unknown)'}"
        "; not to be edited by hand.",
    ]
    entries = [f"{{0x{first:04x}, 0x{last:04x}}}," for first, last in ranges]
    for i in range(0, len(entries), 4):
        lines.append(" ".join(entries[i:i + 4]))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=pathlib.Path, default=pathlib.Path("/usr/share/unicode"))
    parser.add_argument("--check", action="store_true")
    arguments = parser.parse_args()
    made = table(arguments.data)
    if arguments.check:
        if not TABLE.exists() or TABLE.read_text(encoding="utf-8") != made:
            sys.exit(f"{TABLE} is not the table that the data in {arguments.data} makes: "
                     f"run {pathlib.Path(__file__).name} and commit what it writes")
        return
    TABLE.write_text(made, encoding="utf-8")


if __name__ == "__main__":
    main()
