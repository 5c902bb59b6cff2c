#!/usr/bin/env python3
"""Snapshot of every file velk writes on the shared structures, for byte comparisons between two builds.

    output-snapshot.py record VELK DIR [--data D] [--only NAME ...] [--skip-heavy]
    output-snapshot.py compare DIR_A DIR_B

`record` runs VELK without a structure (help, version, change log, command-line errors) and on every structure
of the data directory (default: ../shared/data beside the repository)
with the default options and with a set of option combinations, each case in a scratch directory, and stores
in DIR a manifest of every file written (name, size, SHA-256) together with standard output, standard error
and the exit status. Files up to 4 MB are kept as well, so that `compare` can show the first differing lines.

Only the fields that change from run to run are set apart before hashing: the date and host of the PDB output
header, the run log's "Hostname" and "Run at" values, the program path in the command line, and the times of the
timing table (text log, standard output and JSON log). Every other byte is compared as written.

`compare` prints the cases and files that differ and exits 1 when any does.
"""

import argparse
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

KEEP_LIMIT = 4 << 20

# Option combinations run on every structure (name, options). The DCD cases pair a structure with its
# trajectory.
CASES = [
    ("default", []),
    ("linear", ["--linear", "-x"]),
    ("format1", ["-f", "1", "-j"]),
    ("format2", ["-f", "2", "-x", "-j"]),
    ("analyze", ["--analyze", "-x"]),
    ("collectivity", ["--collectivity", "-j"]),
    ("minimize", ["-m", "-x", "-j"]),
    ("logs", ["-x", "-j", "-n", "4", "--mode", "2", "--mode", "4"]),
    ("hetatm", ["--hetatm", "-x"]),
    ("decoys", ["-r", "2", "-x"]),
]
DCD_CASES = {
    "adk_open.pdb": ["adk_dims.dcd"],
    "2k39_truncated.pdb": ["2k39_truncated.dcd"],
    "1ubi.pdb": ["empty.dcd"],
}
# Runs without a structure: help, version, change log and command-line errors (name, options).
CLI_CASES = [
    ("help", ["--help"]),
    ("version", ["--version"]),
    ("log", ["--log"]),
    ("no-input", []),
    ("missing-value", ["-n"]),
    ("bad-cutoff", ["x.pdb", "-c", "-1"]),
    ("bad-mode", ["x.pdb", "--mode", "0"]),
    ("unknown-option", ["x.pdb", "--bogus"]),
    ("bad-number", ["x.pdb", "-n", "abc"]),
    ("missing-file", ["missing.pdb"]),
]
# On the largest structures the runs that write per-mode block-by-block matrices or minimise every frame take
# far too long for a snapshot; the default run and the mode files stand for them there.
HEAVY = {"6zu5.pdb": {"default", "format2"}}

ARGV0 = "velk"


def normalise(data):
    """The bytes with the run-dependent fields replaced by fixed markers."""
    text = data.decode("latin-1")
    lines = text.split("\n")
    out = []
    in_timing_text = False
    json_timing_depth = None
    for line in lines:
        if line.startswith("HEADER    VELK output, run on "):
            line = "HEADER    VELK output, run on <host> on <date>"
        elif re.match(r"^(Hostname|Run at)\.+ : ", line):
            line = re.sub(r" : .*$", " : <volatile>", line)
        # The command line starts with the program path.
        line = line.replace("Command-line arguments: " + ARGV0 + " ", "Command-line arguments: <velk> ")
        line = re.sub(r"^(Command-line arguments\.+ : )\S+ ", r"\1<velk> ", line)
        line = re.sub(r'^(\s*"value": ")' + re.escape(ARGV0) + " ", r"\1<velk> ", line)
        # Text timing table: from its title to the total.
        if re.match(r"^=+ Timing : =+$", line):
            in_timing_text = True
        elif in_timing_text:
            line = re.sub(r" : [-+0-9.eE]+ s$", " : <t> s", line)
            if line.startswith("Total time"):
                in_timing_text = False
        # JSON: the values of the "Timing" object, and of "Run at" and "Hostname".
        m = re.match(r'^(\s*)"Timing": \{$', line)
        if m and json_timing_depth is None:
            json_timing_depth = len(m.group(1))
        elif json_timing_depth is not None:
            if re.match(r"^\s{%d}\}" % json_timing_depth, line):
                json_timing_depth = None
            else:
                line = re.sub(r'^(\s*"value": )[-+0-9.eE]+$', r"\1<t>", line)
        out.append(line)
    text = "\n".join(out)
    # "Run at" and "Hostname" objects of the JSON log.
    text = re.sub(r'("(?:Run at|Hostname)": \{\s*"value": )"[^"]*"', r'\1"<volatile>"', text)
    return text.encode("latin-1")


def cases_for(structure, data):
    name = os.path.basename(structure)
    cases = list(CASES)
    for dcd in DCD_CASES.get(name, []):
        if os.path.exists(os.path.join(data, dcd)):
            cases.append(("dcd-" + os.path.splitext(dcd)[0], ["--dcd", os.path.join(data, dcd), "-x", "-j"]))
    if name in HEAVY:
        cases = [c for c in cases if c[0] in HEAVY[name]]
    return cases


def record(args):
    velk = os.path.abspath(args.velk)
    data = os.path.abspath(args.data)
    os.makedirs(args.dir, exist_ok=True)
    structures = sorted(f for f in os.listdir(data) if f.endswith((".pdb", ".pqr")))
    if args.only is not None:
        structures = [s for s in structures if s in args.only]
    manifest = []
    scratch_root = tempfile.mkdtemp(prefix="velk-snapshot-")
    runs = [("(cli)", case, options) for case, options in CLI_CASES]
    for structure in structures:
        for case, options in cases_for(structure, data):
            if args.skip_heavy and structure in HEAVY:
                continue
            stem = os.path.splitext(structure)[0]
            runs.append((structure, case, [os.path.join(data, structure), "-o", stem] + options))
    try:
        for structure, case, options in runs:
            label = "%s/%s" % (structure, case)
            work = os.path.join(scratch_root, "run")
            os.makedirs(work)
            command = [ARGV0] + options
            start = time.time()
            run = subprocess.run(command, executable=velk, cwd=work, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
            seconds = time.time() - start
            files = {"(stdout)": run.stdout, "(stderr)": run.stderr,
                     "(status)": str(run.returncode).encode()}
            for f in sorted(os.listdir(work)):
                with open(os.path.join(work, f), "rb") as handle:
                    files[f] = handle.read()
            keep_dir = os.path.join(args.dir, structure, case)
            os.makedirs(keep_dir, exist_ok=True)
            for f, content in files.items():
                content = normalise(content)
                digest = hashlib.sha256(content).hexdigest()
                manifest.append("%s\t%s\t%d\t%s" % (label, f, len(content), digest))
                if len(content) <= KEEP_LIMIT:
                    with open(os.path.join(keep_dir, f), "wb") as handle:
                        handle.write(content)
            print("%-40s %3d files  status %d  %.1f s" % (label, len(files) - 3, run.returncode, seconds),
                  flush=True)
            shutil.rmtree(work)
    finally:
        shutil.rmtree(scratch_root, ignore_errors=True)
    with open(os.path.join(args.dir, "manifest.tsv"), "w") as handle:
        handle.write("\n".join(manifest) + "\n")
    return 0


def read_manifest(directory):
    entries = {}
    with open(os.path.join(directory, "manifest.tsv")) as handle:
        for line in handle:
            if line.strip():
                label, name, size, digest = line.rstrip("\n").split("\t")
                entries[(label, name)] = (int(size), digest)
    return entries


def compare(args):
    a = read_manifest(args.a)
    b = read_manifest(args.b)
    differences = 0
    for key in sorted(set(a) | set(b)):
        label, name = key
        if key not in a or key not in b:
            print("%s: %s only in %s" % (label, name, args.a if key in a else args.b))
            differences += 1
            continue
        if a[key] == b[key]:
            continue
        differences += 1
        print("%s: %s differs (%d vs %d bytes)" % (label, name, a[key][0], b[key][0]))
        pa = os.path.join(args.a, label, name)
        pb = os.path.join(args.b, label, name)
        if os.path.exists(pa) and os.path.exists(pb):
            sys.stdout.flush()
            diff = subprocess.run(["diff", "-u", "--text", pa, pb], stdout=subprocess.PIPE)
            sys.stdout.write("\n".join(diff.stdout.decode("latin-1").split("\n")[:40]) + "\n")
    labels = {k[0] for k in a} | {k[0] for k in b}
    print("%d cases, %d files compared, %d differences" % (len(labels), len(set(a) | set(b)), differences))
    return 1 if differences else 0


def main():
    # A run that is stopped still removes its scratch directory.
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    rec = sub.add_parser("record")
    rec.add_argument("velk")
    rec.add_argument("dir")
    rec.add_argument("--data", default=os.path.join(here, "..", "..", "shared", "data"))
    rec.add_argument("--only", nargs="*", help="only these structures (none: the runs without a structure)")
    rec.add_argument("--skip-heavy", action="store_true", help="leave out the largest structures")
    cmp = sub.add_parser("compare")
    cmp.add_argument("a")
    cmp.add_argument("b")
    args = parser.parse_args()
    return record(args) if args.command == "record" else compare(args)


if __name__ == "__main__":
    sys.exit(main())
