#!/usr/bin/env python3
"""Writes a large folio source for the benchmark: N named text resources and N objects of mixed kinds.

Every object gets the fields its kind requires and a random choice of the ones
it allows (styles it supports, tabs, pages, links to other objects and text
resources, multi-line texts with inline and resource references); about a
tenth of the text resources and objects are marked COMPRESS. The result
compiles without a single warning. The same N and seed give the same file.
With --compress-all every text resource and object whose kind allows it is
marked COMPRESS (the rest of the file stays the same); with --text-kb K every
text resource holds a text of about K KB over many lines.

usage: make_folio.py N OUTPUT [--seed S] [--compress-all] [--text-kb K]
"""
import argparse
import random
import sys

MAX_IDS = 20480  # IDs per list: text resources, and all other objects

# Field keywords by FieldId.
FIELDS = ["X", "Y", "W", "H", "BX", "BY", "BW", "BH", "SX", "SY", "FONT", "CYCLE", "DELAY", "TABS", "STYLE",
          "LINKS", "BTEXT", "TEXT", "RECORD", "DATABASE", "KEY", "TARGET", "DEFAULT", "MAXVAL", "BFONT",
          "DECIMALS", "DIGITS", "PAGES", "COMPRESS"]
F = {name: i for i, name in enumerate(FIELDS)}
TEXT_FIELDS = (F["TEXT"], F["DATABASE"], F["TARGET"])

STYLES = ["INVERTED", "HORIZ_RULE", "VERT_RULE", "NO_BORDER", "BOLD_BORDER", "ROUND_BORDER", "FILLED", "REGISTER",
          "ALIGN_RIGHT", "ALIGN_CENTER", "ALIGN_LEFT_START", "ALIGN_RIGHT_START", "ALIGN_CENTER_START",
          "ALIGN_LEFT_END", "ALIGN_RIGHT_END", "ALIGN_CENTER_END", "LOCKOUT", "NO_SCROLL", "BUTTON_SCROLL",
          "BUTTON_SELECT", "STROKE_FIND", "SQUARE_BUTTON", "BUTTON_SCROLL_BIT1", "BUTTON_SCROLL_BIT2",
          "BUTTON_SCROLL_BIT3", "BUTTON_SELECT_BIT1", "BUTTON_SELECT_BIT2", "COMPRESS"]

# Kind keyword: (required fields, optional fields, supported styles, weight in
# the mix, whether its texts resolve inline references). PASSWORD is left out:
# the lister would stop at it for a password; TRES objects are written apart.
KINDS = {
    "LIST":       (0x0002000F, 0x18C0E400, 0x01DEFF9F, 8, True),
    "POPLIST":    (0x000200FF, 0x19C0E400, 0x01FEFFD7, 4, True),
    "WINDOW":     (0x0002000F, 0x1800FC00, 0x01C6FF1F, 8, True),
    "POPWINDOW":  (0x000300FF, 0x1900E400, 0x01E6FF57, 4, True),
    "OUTLINE":    (0x0002000F, 0x18C0E400, 0x01DE009B, 3, True),
    "CHECKMARK":  (0x0002000F, 0x1840C400, 0x00000081, 3, True),
    "GOTO":       (0x000100F0, 0x0920C000, 0x00200040, 8, False),
    "LABEL":      (0x00020003, 0x18004400, 0x00000301, 10, True),
    "IMAGE":      (0x000C030F, 0x0800D800, 0x01C40018, 4, False),
    "RECT":       (0x0000000F, 0x08004000, 0x00000070, 3, False),
    "TXRES":      (0x00020000, 0x10000000, 0x00000000, 2, True),
    "POPEDIT":    (0x000300F0, 0x1900C40F, 0x00200042, 2, True),
    "POPIMAGE":   (0x000D03FF, 0x0900D800, 0x01E40058, 2, False),
    "CHECKLIST":  (0x0002000F, 0x18C0E400, 0x01DEFFDF, 4, True),
    "EDITWINDOW": (0x0002000F, 0x1800E400, 0x01C6FF1F, 3, True),
    "GRAFFITI":   (0x00000003, 0x00000000, 0x00000000, 1, False),
    "POPMERGE":   (0x000300F0, 0x1900E40F, 0x01E6FF57, 2, True),
    "PRINTMERGE": (0x000300F0, 0x1900C000, 0x00200040, 2, True),
    "MATH":       (0x0002000F, 0x1E00C400, 0x00000319, 3, True),
    "SETPAGE":    (0x000100F0, 0x0920C000, 0x00200040, 3, False),
    "POPOUTLINE": (0x000200FF, 0x19C1E400, 0x01FE00D3, 2, True),
    "TABLE":      (0x0002200F, 0x18C0C400, 0x01DEFF9F, 4, True),
    "POPTABLE":   (0x000220FF, 0x19C0C400, 0x01FEFFD7, 2, True),
    "RANDOM":     (0x008100F0, 0x09400000, 0x00200040, 1, False),
    "YEAR":       (0x00000000, 0x00000000, 0x00000000, 1, False),
    "HOUR":       (0x00000000, 0x00000000, 0x00000000, 1, False),
    "INPUT":      (0x002100F0, 0x0900C000, 0x00200040, 2, True),
    "DRAW":       (0x0002000F, 0x1800D800, 0x00000068, 2, True),
    "POPDRAW":    (0x000300FF, 0x1900C000, 0x00200079, 2, True),
}

WORDS = ("the folio shows pages of text with lists tables buttons and pictures tap any item to open it "
         "details notes chapter section index next previous overview summary total price count value "
         "north south east west morning evening garden river station market").split()


def text_id(i):
    return "txt%05d" % i


def object_id(i):
    return "obj%05d" % i


class Folio:
    def __init__(self, n, rng, compress_all=False, text_kb=0):
        self.n = n
        self.compress_all = compress_all
        self.text_kb = text_kb
        self.rng = rng
        self.lines = []
        self.kinds = list(KINDS)
        self.weights = [KINDS[k][3] for k in self.kinds]

    def phrase(self, lo, hi):
        return " ".join(self.rng.choice(WORDS) for _ in range(self.rng.randint(lo, hi)))

    def any_id(self):
        r = self.rng
        return object_id(r.randrange(self.n)) if r.random() < 0.7 else text_id(r.randrange(self.n))

    def piece(self, references):
        """One quoted piece's text, perhaps with an inline reference."""
        text = self.phrase(2, 8)
        if references and self.rng.random() < 0.4:
            mark = "@" if self.rng.random() < 0.85 else "#"
            text += " see %s%s" % (mark, self.any_id())
        return text

    def body(self, keyword, references, resource_ok):
        """A text body: a resource reference, or quoted pieces over one or more lines."""
        r = self.rng
        if resource_ok and r.random() < 0.15:
            self.lines.append("  %s @%s" % (keyword, text_id(r.randrange(self.n))))
            return
        first = '  %s "%s"' % (keyword, self.piece(references))
        if r.random() < 0.2:  # two pieces side by side: one tab between them
            first += '   "%s"' % self.piece(references)
        self.lines.append(first)
        for _ in range(r.choice((0, 0, 1, 1, 2, 3))):
            if r.random() < 0.25:  # joined to the line before with one blank
                self.lines[-1] += " \\"
            self.lines.append('       "%s"' % self.piece(references))

    def long_body(self):
        """A text of about text_kb KB: one piece per line, each continuing the one before on a new line."""
        size = 0
        keyword = "  TEXT "
        while size < self.text_kb * 1024:
            piece = self.piece(True)
            self.lines.append('%s"%s"' % (keyword, piece))
            keyword = "       "
            size += len(piece) + 1

    def text_resource(self, i):
        r = self.rng
        self.lines.append("TRES %s" % text_id(i))
        if self.text_kb:
            self.long_body()
        else:
            self.body("TEXT", True, False)
        if r.random() < 0.1 or self.compress_all:
            self.lines.append("  COMPRESS")
        self.lines.append("")

    def value(self, field, kind):
        r = self.rng
        name = FIELDS[field]
        if name == "X":
            return "prevx+%d" % r.randint(0, 9) if r.random() < 0.2 else str(r.randint(0, 150))
        if name == "Y":
            return "prevy+prevh%%%d" % r.randint(5, 40) if r.random() < 0.1 else str(r.randint(0, 150))
        if name in ("W", "H"):
            return str(r.randint(10, 150))
        if name in ("BX", "BY"):
            return str(r.randint(0, 140))
        if name == "BW":
            return str(r.randint(20, 50))
        if name == "BH":
            return str(r.randint(10, 14))
        if name in ("SX", "SY"):
            return str(r.randint(0, 4))
        if name in ("FONT", "BFONT"):
            return str(r.randint(1, 2))
        if name == "CYCLE":
            return str(r.randint(1, 5))
        if name == "DELAY":
            return str(r.randint(5, 50))
        if name == "TABS":
            stops, at = [], 0
            for _ in range(r.randint(1, 12)):
                at += r.randint(4, 30)
                stops.append(str(at))
            return " ".join(stops)
        if name == "STYLE":
            supported = [b for b in range(28) if KINDS[kind][2] >> b & 1]
            return " ".join(STYLES[b] for b in r.sample(supported, min(len(supported), r.randint(1, 3))))
        if name == "LINKS":
            return " ".join(self.any_id() for _ in range(r.randint(1, 4)))
        if name == "BTEXT":
            return '"%s"' % r.choice(WORDS).capitalize()
        if name == "RECORD":
            return str(r.randint(0, 20))
        if name in ("DEFAULT", "DECIMALS", "DIGITS"):
            return str(r.randint(0, 4))
        if name == "MAXVAL":
            return str(r.randint(1, 10))
        if name == "PAGES":
            return " ".join(str(p) for p in sorted(r.sample(range(1, 17), r.randint(1, 3))))
        raise ValueError(name)

    def screen_object(self, i):
        r = self.rng
        kind = r.choices(self.kinds, self.weights)[0]
        required, optional, _, _, references = KINDS[kind]
        self.lines.append("%s %s" % (kind, object_id(i)))
        chosen = required
        for field in range(28):  # COMPRESS is decided below
            if optional >> field & 1 and r.random() < 0.5:
                chosen |= 1 << field
        if chosen >> F["DECIMALS"] & 1 and chosen >> F["DIGITS"] & 1:  # both set one member; keep one
            chosen &= ~(1 << r.choice((F["DECIMALS"], F["DIGITS"])))
        texts = []
        for field in range(28):
            if not chosen >> field & 1:
                continue
            if field in TEXT_FIELDS:
                texts.append(field)
            else:
                self.lines.append("  %s %s" % (FIELDS[field], self.value(field, kind)))
        for field in texts:
            # List-like kinds get several items, each its own string.
            items = r.randint(1, 4) if kind in ("LIST", "POPLIST", "CHECKLIST", "TABLE", "POPTABLE", "OUTLINE") else 1
            for _ in range(items):
                self.body(FIELDS[field], references, field == F["TEXT"])
        if optional >> F["COMPRESS"] & 1 and (r.random() < 0.13 or self.compress_all):  # a tenth of all, as some kinds cannot
            self.lines.append("  COMPRESS")
        self.lines.append("")

    def write(self):
        self.lines.append("; A generated folio of %d text resources and %d objects." % (self.n, self.n))
        self.lines.append("")
        # Text resources and objects in runs, as an author would interleave them.
        t = o = 0
        while t < self.n or o < self.n:
            for _ in range(self.rng.randint(1, 8)):
                if t < self.n:
                    self.text_resource(t)
                    t += 1
            if self.rng.random() < 0.05:
                self.lines.append("; ---- section %d" % o)
            for _ in range(self.rng.randint(1, 8)):
                if o < self.n:
                    self.screen_object(o)
                    o += 1
        return "\n".join(self.lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("n", type=int, help="text resources and objects, each (1 to %d)" % MAX_IDS)
    parser.add_argument("output", help="the source file to write")
    parser.add_argument("--seed", type=int, default=None, help="random seed (default: N)")
    parser.add_argument("--compress-all", action="store_true", help="mark everything that can be COMPRESS")
    parser.add_argument("--text-kb", type=int, default=0, help="KB of text in every text resource")
    args = parser.parse_args()
    if not 1 <= args.n <= MAX_IDS:
        parser.error("N must lie between 1 and %d" % MAX_IDS)
    rng = random.Random(args.n if args.seed is None else args.seed)
    source = Folio(args.n, rng, args.compress_all, args.text_kb).write()
    with open(args.output, "w", newline="\n") as f:
        f.write(source)
    return 0


if __name__ == "__main__":
    sys.exit(main())
