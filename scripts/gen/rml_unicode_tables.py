#!/usr/bin/env python3
"""Writes rml/text/unicode_ranges.cpp from the Unicode Character Database.

The UI document engine sits below game/, so it keeps its own few tables,
made with the reader and writer of scripts/gen/unicode_tables.py. The tables are
committed: the build never needs the data. Run this again after changing a
table or moving to a newer Unicode version:

    scripts/gen/rml_unicode_tables.py [--ucd /usr/share/unicode] [--out rml/text/unicode_ranges.cpp]

The data comes from Debian's package unicode-data (/usr/share/unicode).

Each table is a sorted list of inclusive code point ranges; the declarations
live in rml/text/unicode_ranges.h.
"""

import argparse
import os
import sys

from unicode_tables import derived_property, ucd_version, write_tables


def general_category(folder, wanted):
    """Code points whose general category is in `wanted` (ranges of UnicodeData's First/Last pairs included)."""
    points = set()
    first = None
    with open(os.path.join(folder, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            cp, name, gc = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                first = cp
                continue
            lo = first if name.endswith(", Last>") else cp
            first = None
            if gc in wanted:
                points.update(range(lo, cp + 1))
    return points


def ranges(points):
    out = []
    for cp in sorted(points):
        if out and out[-1][1] + 1 == cp:
            out[-1][1] = cp
        else:
            out.append([cp, cp])
    return out


def table(name, comment, points):
    rows = ranges(points)
    body = "\n".join("    {0x%04X, 0x%04X}," % (lo, hi) for lo, hi in rows)
    return comment + "const CodePointRange %s[%sCount] = {\n%s\n};\n" % (name, name, body), {name + "Count": len(rows)}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode", help="folder of the Unicode Character Database")
    parser.add_argument("--out", default=os.path.join(root, "rml", "text", "unicode_ranges.cpp"))
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.ucd, "DerivedCoreProperties.txt")):
        sys.exit("no DerivedCoreProperties.txt under %s (apt-get install unicode-data)" % args.ucd)
    ignorable = derived_property(args.ucd, "DerivedCoreProperties.txt", "Default_Ignorable_Code_Point")
    extend = derived_property(args.ucd, "DerivedCoreProperties.txt", "Grapheme_Extend")
    spacing = general_category(args.ucd, {"Mc"}) - extend
    sections = []
    counts = {}
    for text, sizes in [
            table("kDefaultIgnorable",
                  "// Default_Ignorable_Code_Point: drawn as nothing, with no advance.\n", ignorable),
            table("kGraphemeExtend",
                  "// Grapheme_Extend: continues the grapheme cluster before it.\n", extend),
            table("kSpacingMark",
                  "// Spacing combining marks (Mc) that are not Grapheme_Extend: they also\n"
                  "// continue the cluster before them.\n", spacing)]:
        sections.append(text)
        counts.update(sizes)
    write_tables(args.out, "rml_unicode_tables.py", ucd_version(args.ucd), "rml/text/unicode_ranges.h",
                 "vantrel::rml::unicode", sections, counts)

if __name__ == "__main__":
    main()
