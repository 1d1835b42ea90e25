#!/usr/bin/env python3
"""Writes game/text/unicode_tables.cpp from the Unicode Character Database.

The tables are committed: the build never needs the data. Run this again after
changing a table or moving to a newer Unicode version:

    scripts/gen/unicode_tables.py [--ucd /usr/share/unicode] [--out game/text/unicode_tables.cpp]

The data comes from Debian's package unicode-data (/usr/share/unicode).

Each table is one generator function in TABLES below: it reads what it needs
from the loaded database and returns the C++ text of its definitions (the
declarations live in game/text/unicode_tables.h). A new table is a new
function, a new entry in TABLES and its declaration in the header.
"""

import argparse
import os
import re
import sys


class Ucd:
    """The parts of the database the generators read, loaded once."""

    def __init__(self, folder):
        self.folder = folder
        self.version = self._version()
        # code point -> (general category, decomposition field)
        self.chars = {}
        with open(os.path.join(folder, "UnicodeData.txt"), encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split(";")
                self.chars[int(fields[0], 16)] = (fields[2], fields[5])
        self.full_composition_exclusion = self._derived_property(
            "DerivedNormalizationProps.txt", "Full_Composition_Exclusion")

    def _version(self):
        path = os.path.join(self.folder, "ReadMe.txt")
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    found = re.search(r"Version (\d+\.\d+\.\d+) of the Unicode Standard", line)
                    if found:
                        return "Unicode " + found.group(1)
        return "unknown version"

    def _derived_property(self, name, prop):
        points = set()
        with open(os.path.join(self.folder, name), encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if not line:
                    continue
                fields = [x.strip() for x in line.split(";")]
                if len(fields) < 2 or fields[1] != prop:
                    continue
                lo, _, hi = fields[0].partition("..")
                for cp in range(int(lo, 16), int(hi or lo, 16) + 1):
                    points.add(cp)
        return points

    def decomposition(self, cp):
        """(tag or None, [code points]) of a character's decomposition."""
        field = self.chars.get(cp, ("", ""))[1]
        if not field:
            return None, []
        parts = field.split()
        tag = None
        if parts[0].startswith("<"):
            tag, parts = parts[0], parts[1:]
        return tag, [int(x, 16) for x in parts]


# ---- Arabic presentation forms ----

# The letters the shaper knows: U+0621-U+063A, U+0641-U+064A and the letters of
# Persian, Urdu and Kurdish that the game's texts use.
ARABIC_LETTERS = (list(range(0x0621, 0x063B)) + list(range(0x0641, 0x064B)) +
                  [0x0671, 0x0679, 0x067E, 0x0686, 0x0688, 0x0691, 0x0698, 0x06A9,
                   0x06AF, 0x06BA, 0x06BE, 0x06C1, 0x06CC, 0x06D2])
# Forms left out on purpose: alef maksura (U+0649) joins only to the right in
# Arabic text; its initial and medial forms belong to Uighur.
ARABIC_DROPPED_FORMS = {(0x0649, "<initial>"), (0x0649, "<medial>")}
FORM_TAGS = ["<isolated>", "<final>", "<initial>", "<medial>"]
PRESENTATION_BLOCKS = [(0xFB50, 0xFDFF), (0xFE70, 0xFEFF)]


def arabic_forms(ucd):
    forms = {letter: {} for letter in ARABIC_LETTERS}
    for lo, hi in PRESENTATION_BLOCKS:
        for cp in range(lo, hi + 1):
            tag, parts = ucd.decomposition(cp)
            if tag not in FORM_TAGS or len(parts) != 1 or parts[0] not in forms:
                continue
            letter = parts[0]
            if (letter, tag) in ARABIC_DROPPED_FORMS:
                continue
            # The first form in code point order wins (the Arabic Presentation
            # Forms-B block comes after A, so a letter's B forms never replace A's).
            forms[letter].setdefault(tag, cp)
    rows = []
    for letter in ARABIC_LETTERS:
        f = forms[letter]
        if "<isolated>" not in f:
            sys.exit("no isolated form for U+%04X" % letter)
        rows.append("    {0x%04X, 0x%04X, 0x%04X, 0x%04X, 0x%04X}," % (
            letter, f.get("<isolated>", 0), f.get("<final>", 0), f.get("<initial>", 0), f.get("<medial>", 0)))
    return ("// Arabic letters and their presentation forms: letter, isolated, final,\n"
            "// initial, medial (0 where a form does not exist). Sorted by letter.\n"
            "const ArabicForms kArabicForms[kArabicFormCount] = {\n" + "\n".join(rows) + "\n};\n"), {
                "kArabicFormCount": len(rows)}


# ---- Canonical compositions with combining diacritical marks ----

MARKS = (0x0300, 0x036F)


def mark_compositions(ucd):
    rows = []
    for cp in sorted(ucd.chars):
        tag, parts = ucd.decomposition(cp)
        if tag is not None or len(parts) != 2:
            continue
        base, mark = parts
        if not (MARKS[0] <= mark <= MARKS[1]) or cp in ucd.full_composition_exclusion:
            continue
        rows.append((base, mark, cp))
    rows.sort()
    body = "\n".join("    {0x%04X, 0x%04X, 0x%04X}," % r for r in rows)
    return ("// Every canonical composition of a base with one combining diacritical\n"
            "// mark (U+0300-U+036F): base, mark, composite. Sorted by base, then mark.\n"
            "const Composition kMarkCompositions[kMarkCompositionCount] = {\n" + body + "\n};\n"), {
                "kMarkCompositionCount": len(rows)}


TABLES = [arabic_forms, mark_compositions]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode", help="folder of the Unicode Character Database")
    parser.add_argument("--out", default=os.path.join(root, "game", "text", "unicode_tables.cpp"))
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.ucd, "UnicodeData.txt")):
        sys.exit("no UnicodeData.txt under %s (apt-get install unicode-data)" % args.ucd)
    ucd = Ucd(args.ucd)
    sections = []
    counts = {}
    for table in TABLES:
        text, sizes = table(ucd)
        sections.append(text)
        counts.update(sizes)
    out = ["// Generated by scripts/gen/unicode_tables.py from the Unicode Character",
           "// Database (%s). Do not edit: change the script and run it again." % ucd.version,
           "#include \"game/text/unicode_tables.h\"",
           "",
           "namespace vantrel::game::unicode {",
           ""]
    for name, value in counts.items():
        out.append("static_assert(%s == %d, \"unicode_tables.h is out of step with the generator\");" % (name, value))
    out.append("")
    out.append("\n".join(sections))
    out.append("}  // namespace vantrel::game::unicode")
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    for name, value in counts.items():
        print("%s = %d" % (name, value))


if __name__ == "__main__":
    main()
