#!/usr/bin/env python3
"""The same trace and the same raster on every machine.

Usage: portable_pictures_test.py [--quick | --sample] [--runner CMD] [--environment NAME=VALUE]...
                                  REFERENCE_TOOL TOOL

Runs a table of genomes (the bench corpus at two sizes, the heavy genome,
genomes whose headings reach 1e11 radians and beyond, genomes whose colour
counters run far) through REFERENCE_TOOL and through TOOL (started through
CMD, say qemu-aarch64, with the given environment added), and fails unless
every trace and every raster is the same byte for byte. --quick takes every
fifth corpus genome; --sample every twentieth, and the other genomes at
238 pixels only (for slow runners such as an emulator).
"""
import argparse
import hashlib
import os
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "bench", "corpus.txt")


def heavy_genome():
    between = b"+$R$-$G$>$<$B$a$+$"
    replacement = b"".join(b"*" + between[i % len(between):i % len(between) + 1] for i in range(1000))
    return b"*|*" + replacement


def special_genomes():
    """Genomes whose numbers run far: raw bytes, by name."""
    return {
        "heavy": heavy_genome(),
        # turn = 249001 pi, then some 300000 "$" between strokes: headings
        # up to about 2e11 radians.
        "headings 2e11": b"<<<+$*|+" + b"+" * 498 + b"|$" + b"$" * 400 + b"*$" * 140,
        # The same turning with quarter turns, and a heading that grows in
        # every generation.
        "headings 1e9": b"$*|+" + b"+" * 300 + b"|$" + b"*$" * 300 + b"|*" + b"*%" * 4,
        "headings near pi/2 steps": b"*|*" + b"++$*" * 200,
        "colours far": b"*|**" + b"RRGGBBAAr" * 100 + b"|R" + b"R" * 900,
        "colours negative": b"*|**" + b"rgbaa" * 150 + b"|r" + b"r" * 700 + b"|a" + b"a" * 200,
        "thick and thin": b"*|*(" + b"*{{{{" * 50 + b"*}}}}}}}}" * 60 + b"[+$*)))))))]" * 40,
    }


def corpus_genomes(every):
    with open(CORPUS, "rb") as f:
        lines = [line.rstrip(b"\n") for line in f if line.strip()]
    return lines[::every]


def digest(command, environment):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment, timeout=3600)
    if result.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (shlex.join(command), result.returncode, result.stderr.decode()))
    return hashlib.sha256(result.stdout).hexdigest()


def file_digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def pictures(prefix, tool, environment, cases, folder):
    """case name -> (trace digest, raster digest)."""
    out = {}
    for name, genome_file, size in cases:
        trace = digest([*prefix, tool, "trace", "--size", size, "--file", genome_file], environment)
        ppm = os.path.join(folder, "picture.ppm")
        digest([*prefix, tool, "render", "--size", size, "--threads", "2", "--output", ppm, "--file", genome_file],
               environment)
        out[name] = (trace, file_digest(ppm))
    return out


def main():
    parser = argparse.ArgumentParser()
    table = parser.add_mutually_exclusive_group()
    table.add_argument("--quick", action="store_true")
    table.add_argument("--sample", action="store_true")
    parser.add_argument("--runner", default="")
    parser.add_argument("--environment", action="append", default=[])
    parser.add_argument("reference")
    parser.add_argument("tool")
    args = parser.parse_args()
    environment = dict(os.environ)
    for pair in args.environment:
        name, _, value = pair.partition("=")
        environment[name] = value
    with tempfile.TemporaryDirectory() as folder:
        cases = []
        every = 20 if args.sample else 5 if args.quick else 1
        named = [("corpus %d" % (i * every), g) for i, g in enumerate(corpus_genomes(every))]
        for i, (name, genome) in enumerate(named + list(special_genomes().items())):
            path = os.path.join(folder, "genome%d" % i)
            with open(path, "wb") as f:
                f.write(genome)
            if name.startswith("corpus"):
                sizes = ["238x238", "952x952"]
            else:
                sizes = ["238x238"] if args.sample else ["952x952"]
            cases += [("%s at %s" % (name, size), path, size) for size in sizes]
        expected = pictures([], args.reference, dict(os.environ), cases, folder)
        actual = pictures(shlex.split(args.runner), args.tool, environment, cases, folder)
    differing = [name for name, _, _ in cases if expected[name] != actual[name]]
    for name in differing:
        which = [part for part, a, b in zip(("trace", "raster"), expected[name], actual[name]) if a != b]
        print("differs: %s (%s)" % (name, " and ".join(which)))
    print("%d of %d cases the same (trace and raster)" % (len(cases) - len(differing), len(cases)))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
