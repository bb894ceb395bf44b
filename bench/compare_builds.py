#!/usr/bin/env python3
"""Compares two builds side by side, byte for byte, on thousands of folio sources.

Makes a corpus (the fuzz corpora, every text fixture of tests/, the example,
bench/make_hostile.py shapes at small sizes, bench/make_folio.py folios of many
sizes, plain, all-COMPRESS and with long texts, and damaged copies of all of
them), then runs both builds' foliobuild in every mode (quiet, --strict,
--diagnostics=gnu, an image database, a format version, the prompts) and
folioview on each source, each build in a directory of its own, and compares
the exit status, standard output, standard error and every file written.
Prints the count of inputs and runs and each difference found.

usage: compare_builds.py NEW_BUILD BASE_BUILD [--work DIR] [--mutations N] [--jobs J]
  (a build is a directory such as build/release, holding compiler/foliobuild
  and viewer/folioview)
"""
import argparse
import glob
import hashlib
import multiprocessing
import os
import random
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "examples", "art.pdb")

MODES = [
    (["src.txt", "out.pdb", "Name"], b""),
    (["src.txt", "out.pdb", "Name", "-q"], b""),
    (["--strict", "src.txt", "out.pdb", "Name"], b""),
    (["--diagnostics=gnu", "src.txt", "out.pdb", "Name"], b""),
    (["--strict", "--diagnostics=gnu", "src.txt", "out.pdb", "Name", "-q"], b""),
    (["src.txt", "out.pdb", "Name", "art.pdb", "/v3"], b""),
    (["--diagnostics=gnu", "--strict", "src.txt", "out.pdb", "Name", "art.pdb"], b""),
    (["src.txt"], b"out.pdb\nName\n"),
    ([], b"src.txt\nout.pdb\nName\nart.pdb\n"),
]
VIEWS = [["src.txt", "out.html"], ["-q", "src.txt"]]

INSERTS = [b'"', b'@', b'#', b'\\\n', b'\r', b'\n', b'\x1a', b'\0', b'prevx/0 ', b'COMPRESS\n',
           b'TEXT "@a#b"\n', b'LABEL z\n', b'TRES t\n', b' @', b'""', b' @a@a@a@a',
           b'\tSTYLE FOO BOLD\n\tLINKS nosuch a\n\tKEY\n\tX 1/0+q\n']


def mutate(rng, data):
    b = bytearray(data) or bytearray(b"LABEL a\n")
    for _ in range(rng.randint(1, 8)):
        i = rng.randrange(len(b)) if b else 0
        op = rng.randint(0, 5)
        if op == 0 and b:
            b[i] = rng.randrange(256)
        elif op == 1:
            del b[i:i + rng.randint(1, 300)]
        elif op == 2:
            b[i:i] = rng.choice(INSERTS)
        elif op == 3:
            b = b[:i]
        elif op == 4 and b:
            j = rng.randrange(len(b))
            b[i:i] = b[j:j + rng.randint(1, 200)]
        else:
            b[i:i] = b'"' + b'x' * rng.randint(1, 9000) + b'" \\\n'
    return bytes(b)


def make_corpus(work, mutations):
    corpus = os.path.join(work, "corpus")
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus)
    scratch = os.path.join(work, "scratch.txt")
    sources = []
    for path in sorted(glob.glob(os.path.join(ROOT, "fuzz", "corpus", "*", "*"))):
        with open(path, "rb") as f:
            sources.append(f.read())
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "**", "*.txt"), recursive=True)):
        with open(path, "rb") as f:
            sources.append(f.read())
    with open(os.path.join(ROOT, "examples", "tour.txt"), "rb") as f:
        sources.append(f.read())
    for shape in ["text", "tabs", "pages", "style", "links", "btext", "key", "unknown", "object-id"]:
        for size in [10, 100, 5000, 40000, 100000]:
            sources.append(_hostile(shape, size, scratch))
    for n in list(range(1, 60)) + [100, 200, 500, 1000, 3000]:
        for extra in ([], ["--compress-all"], ["--text-kb", "3"], ["--text-kb", "7"]):
            sources.append(_folio(n, extra, scratch))
    rng = random.Random(25)
    small = [s for s in sources if len(s) < 400000]
    sources += [mutate(rng, rng.choice(small)) for _ in range(mutations)]
    for k, data in enumerate(sources):
        with open(os.path.join(corpus, "%05d.txt" % k), "wb") as f:
            f.write(data)
    return corpus


def _hostile(shape, size, scratch):
    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_hostile.py"), shape, str(size), scratch],
                   check=True)
    with open(scratch, "rb") as f:
        return f.read()


def _folio(n, extra, scratch):
    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_folio.py"), str(n), scratch,
                    "--seed", str(n * 7 + len(extra))] + extra, check=True)
    with open(scratch, "rb") as f:
        return f.read()


def run(program, directory, args, stdin):
    for name in os.listdir(directory):
        if name not in ("src.txt", "art.pdb"):
            os.remove(os.path.join(directory, name))
    done = subprocess.run([program] + args, cwd=directory, input=stdin, capture_output=True, timeout=300)
    files = {}
    for name in sorted(os.listdir(directory)):
        if name not in ("src.txt", "art.pdb"):
            with open(os.path.join(directory, name), "rb") as f:
                files[name] = hashlib.sha1(f.read()).hexdigest()
    return done.returncode, done.stdout, done.stderr, files


def compare(job):
    path, builds, work = job
    me = multiprocessing.current_process().name
    dirs = []
    for side in ("new", "base"):
        d = os.path.join(work, "run", "%s-%s" % (me, side))
        os.makedirs(d, exist_ok=True)
        shutil.copy(path, os.path.join(d, "src.txt"))
        shutil.copy(ART, os.path.join(d, "art.pdb"))
        dirs.append(d)
    runs = [("compiler/foliobuild", args, stdin) for args, stdin in MODES]
    runs += [("viewer/folioview", args, b"") for args in VIEWS]
    differences = []
    for program, args, stdin in runs:
        new = run(os.path.join(builds[0], program), dirs[0], args, stdin)
        base = run(os.path.join(builds[1], program), dirs[1], args, stdin)
        if new != base:
            differences.append("%s: %s %s: status %d/%d" % (path, program, " ".join(args), new[0], base[0]))
    return len(runs), differences


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("new")
    parser.add_argument("base")
    parser.add_argument("--work", default="/tmp/compare_builds")
    parser.add_argument("--mutations", type=int, default=2600)
    parser.add_argument("--jobs", type=int, default=8)
    options = parser.parse_args()
    builds = [os.path.abspath(options.new), os.path.abspath(options.base)]
    os.makedirs(options.work, exist_ok=True)
    corpus = make_corpus(options.work, options.mutations)
    inputs = sorted(glob.glob(os.path.join(corpus, "*")))
    total = 0
    differences = []
    with multiprocessing.Pool(options.jobs) as pool:
        jobs = [(path, builds, options.work) for path in inputs]
        for count, found in pool.imap_unordered(compare, jobs, chunksize=4):
            total += count
            differences += found
    print("inputs %d, runs %d, differing %d" % (len(inputs), total, len(differences)))
    for line in differences[:50]:
        print(line)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
