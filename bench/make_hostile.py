#!/usr/bin/env python3
"""Writes a folio source of one hostile shape, about SIZE bytes, for the benchmark.

Each shape stresses one place where a careless compiler takes time that grows
faster than its input; the benchmark runs every shape at two sizes and
compares the time per byte.

  expression   one X line of operands whose only operator is at its end
  prefix-ids   IDs that are prefixes of each other (id, idx, idxx, ...) and
               texts that refer to the longest of them
  long-id      one long ID and texts of "@" bytes that almost match it
  references   texts made of nothing but resolved references
  crowded-ids  IDs whose hashes all name one slot of the compiler's ID table,
               and texts of references whose every prefix hashes there too
  doubled      texts whose pieces are doubled double quotes
  side-by-side texts of quoted pieces separated by blanks
  text         one object with one TEXT line of SIZE bytes
  tabs, pages, style, links, btext, key, unknown, object-id
               one line of SIZE bytes of that field kind (object-id: an
               object line whose ID is that long)

usage: make_hostile.py SHAPE SIZE OUTPUT
"""
import sys

PIECE = 31000  # bytes per quoted piece, under the 31,900-byte limit of a text


def pieces(total, unit):
    """Pieces of repeated unit, each under the piece limit, adding up to about total bytes."""
    per = max(len(unit), PIECE // len(unit) * len(unit))
    count = max(1, total // per)
    return [unit * (per // len(unit))] * count


def texts(lines, body, kind="LABEL"):
    """One object per piece, each with its TEXT."""
    for n, piece in enumerate(body):
        lines.append("%s t%d" % (kind, n))
        lines.append('\tTEXT "%s"' % piece)


def id_hash(text):
    """The hash of compiler/id_table.cc, over the case-folded bytes: FNV-1a, then the mix that picks a slot."""
    h = 14695981039346656037
    for c in text.upper().encode():
        h = ((h ^ c) * 1099511628211) & (2**64 - 1)
    m = ((h ^ (h >> 29)) * 0x9E3779B97F4A7C15) & (2**64 - 1)
    return m ^ (m >> 32)


def crowded(count, table_size, want, digits):
    """count IDs of the letter C and at most digits digits whose hash names slot want of a table of table_size."""
    found = [c for c in ("C%d" % n for n in range(10**digits)) if id_hash(c) % table_size == want][:count]
    if len(found) < count:
        sys.exit("make_hostile.py: too few IDs for crowded-ids")
    return found


def shape(name, size):
    lines = []
    if name == "expression":
        lines += ["LABEL a", "\tX " + "1 " * (size // 2) + "+1", '\tTEXT "x"']
    elif name == "prefix-ids":
        # k IDs of lengths 2 to k + 1 take about k * k / 2 bytes; the rest is references to the longest.
        k = int((size // 2) ** 0.5)
        for n in range(k):
            lines.append("TRES id" + "x" * n)
            lines.append('\tTEXT "%d"' % n)
        ref = "@id" + "x" * (k - 1) + " "
        texts(lines, pieces(size // 2, ref))
    elif name == "long-id":
        # As long as an ID that a text can begin may be.
        lines += ["TRES " + "@" * min(size // 2, 30000) + "x", '\tTEXT "x"']
        texts(lines, pieces(size // 2, "@"))
    elif name == "crowded-ids":
        # 31 IDs fill the slots from their common one on, as far as the
        # table lets an ID sit from its own (a table of 64 slots for 31
        # IDs); the text's reference hashes into them at each of the IDs'
        # lengths, so every lookup walks the crowd until the compiler gives
        # the table up for its automaton.
        ids = crowded(31, 64, 5, 4)
        lengths = sorted({len(i) for i in ids})
        alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
        refs = ("C" + a + b + c + d for a in alphabet for b in alphabet for c in alphabet for d in alphabet)
        ref = next((r for r in refs if all(id_hash(r[:n]) % 64 == 5 for n in lengths)), None)
        if ref is None:
            sys.exit("make_hostile.py: no reference for crowded-ids")
        for n, i in enumerate(ids):
            lines += ["TRES " + i, '\tTEXT "%d"' % n]
        for piece in pieces(size, "@" + ref):  # objects without IDs, which would change the table's size
            lines += ["LABEL", '\tTEXT "%s"' % piece]
    elif name == "references":
        lines += ["TRES a", '\tTEXT "x"']
        texts(lines, pieces(size, "@a"))
    elif name == "doubled":
        texts(lines, pieces(size, '""'))
    elif name == "side-by-side":
        texts(lines, pieces(size, '"  "'))
    elif name == "text":
        lines += ["LABEL a", '\tTEXT "' + "a" * size + '"']
    elif name == "tabs":
        lines += ["TABLE a", "\tTABS " + "1 " * (size // 2), '\tTEXT "x"']
    elif name == "pages":
        lines += ["LABEL a", "\tPAGES " + "1 " * (size // 2), '\tTEXT "x"']
    elif name == "style":
        lines += ["LIST a", "\tSTYLE " + "INVERTED " * (size // 9), '\tTEXT "x"']
    elif name == "links":
        lines += ["LIST a", "\tLINKS " + "a " * (size // 2), '\tTEXT "x"']
    elif name == "btext":
        lines += ["GOTO a", '\tBTEXT "' + "a" * size + '"']
    elif name == "key":
        # In an object that the lister lists without asking for the password.
        lines += ["LABEL a", "\tKEY " + "a" * size, '\tTEXT "x"']
    elif name == "unknown":
        lines += ["LABEL a", "\tNOSUCH" + "a" * size]
    elif name == "object-id":
        lines += ["LABEL " + "a" * size, '\tTEXT "x"']
    else:
        sys.exit("make_hostile.py: unknown shape " + name)
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    name, size, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(output, "w", newline="\n") as f:
        f.write(shape(name, size))


if __name__ == "__main__":
    main()
