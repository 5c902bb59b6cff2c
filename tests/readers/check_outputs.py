#!/usr/bin/python3
"""Every kind of structure file VELK writes, read back by the structure readers of the field.

    check_outputs.py VELK DATA_DIR

Runs VELK on the fixtures of DATA_DIR (tests/data) in a scratch directory: mode trajectories (nonlinear and
linear), the test combinations, random decoys, the fit toward a reference and its linear file, the nonlinear
transition over two sets of modes, the trust-region dynamics, domains (over all modes and per mode), the
pocket-opening trajectory, principal components of an NMR ensemble, and a structure with hetero groups and
ions. Each file is read here by its columns (the PDB format's) and by gemmi, MDAnalysis, ProDy and Biopython
(Biopython in strict mode, warnings as errors). The checks:

- the layout: MODEL serials in columns 11-14, unique and increasing; a TER record after each chain of every
  model; END as the last line; element symbols right-justified in columns 77-78;
- each atom as the input has it: name, residue name and number and element (the input's columns 77-78, else
  the first letter of the atom name), chain identifier (domain files: the domain letters VELK gives);
- each reader finds the models, the same atom count in every model, the elements, chains, residue numbers
  and the coordinates VELK wrote (to 0.001 A).

The README's script that loads the mode files into ProDy (the indented block that starts "import numpy as np,
prody") is run on a run of adk_open.pdb with -f 1, and the modes it builds must be those of the file.

A reader that is not installed is left out with a message naming it, and the script then exits with status
77, which the test suite reports as a skip; any difference is a failure (status 1).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import warnings

MISSING = []
try:
    import gemmi
except ImportError:
    gemmi = None
    MISSING.append("gemmi (Debian python3-gemmi)")
try:
    import MDAnalysis
except ImportError:
    MDAnalysis = None
    MISSING.append("MDAnalysis (Debian python3-mdanalysis)")
try:
    import prody

    prody.confProDy(verbosity="none")
except ImportError:
    prody = None
    MISSING.append("ProDy (Debian python3-prody)")
try:
    from Bio.PDB import PDBParser
    from Bio.PDB.PDBExceptions import PDBConstructionWarning
except ImportError:
    PDBParser = None
    MISSING.append("Biopython (Debian python3-biopython)")

# (case, words after the program, the files it writes, whether chains are VELK's domain letters)
CASES = [
    ("modes", ["1ubi.pdb", "-n", "3", "-s", "4", "--linear"],
     ["o_vlk_1.pdb", "o_vlk_3.pdb", "o_linear_1.pdb", "o_linear_3.pdb"], False),
    ("test", ["1ubi.pdb", "--test", "--linear", "-s", "3"], ["o_vlk_test.pdb", "o_linear_test.pdb"], False),
    ("decoys", ["1ubi.pdb", "-r", "2", "-s", "3", "--linear", "-n", "4"],
     ["o_vlk_decoys.pdb", "o_linear_decoys.pdb"], False),
    ("fit", ["adk_open.pdb", "adk_closed.pdb", "-s", "3", "--linear", "-n", "4"],
     ["o_vlk.pdb", "o_linear.pdb"], False),
    ("transition", ["adk_open.pdb", "adk_closed.pdb", "--nlin", "--nIter", "1", "--maxIter", "2", "-n", "4"],
     ["o_vlk.pdb"], False),
    ("dynamics", ["adk_open.pdb", "adk_closed.pdb", "-d", "1", "--nIter", "1"], ["o_trsb.pdb"], False),
    ("domains", ["1ubi.pdb", "--nDomains", "3", "--domainsPerMode", "-n", "2", "-s", "3"],
     ["o_domains_1.pdb", "o_domains_per_mode_2.pdb"], True),
    ("pocket", ["1ubi.pdb", "--voronota", "1ubi.vertices", "-s", "3", "-a", "300", "-n", "4"],
     ["o_vlk_open.pdb"], False),
    ("components", ["nmr_neopetrosiamide.pdb", "-n", "2", "-s", "3"], ["o_vlk_1.pdb"], False),
    ("ions", ["writer_ions.pdb", "--hetatm", "-n", "2", "-s", "3"], ["o_vlk_1.pdb"], False),
]

FAILURES = []


def fail(where, text):
    FAILURES.append("%s: %s" % (where, text))


# ---- The PDB columns, read here -------------------------------------------------------------------------------

def atom_of(line):
    return {
        "serial": line[6:11].strip(),
        "name": line[12:16].strip(),
        "resName": line[17:20].strip(),
        "chain": line[21],
        "resSeq": int(line[22:26]),
        "iCode": line[26].strip(),
        "xyz": (float(line[30:38]), float(line[38:46]), float(line[46:54])),
        "element": line[76:78].strip() if len(line) > 76 else "",
        "line": line,
    }


def input_element(line):
    """The element as the input gives it: its columns 77-78, else the first letter of the atom name."""
    if len(line) > 77 and line[76:78].strip():
        return line[76:78].strip().upper()
    return next((c for c in line[12:16] if c.isalpha()), "").upper()


def read_input(path):
    """The input's atom lines by serial (the first model's)."""
    atoms = {}
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("ENDMDL"):
                break
            if line.startswith(("ATOM  ", "HETATM")):
                atoms.setdefault(line[6:11].strip(), line)
    return atoms


def read_written(path, where):
    """The models of a written file, each a list of atoms, with the layout checks."""
    with open(path) as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    models, serials, model = [], [], None
    last_atom = None
    for number, line in enumerate(lines, 1):
        at = "%s line %d" % (where, number)
        if line.startswith("MODEL "):
            if not re.fullmatch(r"MODEL {5}[ \d]{3}\d", line):
                fail(at, "MODEL serial not in columns 11-14: %r" % line)
            number = re.match(r"MODEL\s+(-?\d+)", line)
            serials.append(int(number.group(1)) if number else -1)
            model, last_atom = [], None
        elif line.startswith("ENDMDL"):
            if last_atom is not None:
                fail(at, "the model's last chain has no TER record")
            models.append(model)
            model = None
        elif line.startswith(("ATOM  ", "HETATM")):
            atom = atom_of(line)
            if len(line) != 78 or line[66:76].strip() or not re.fullmatch(r"[ A-Z][A-Z]", line[76:78]):
                fail(at, "no element right-justified in columns 77-78: %r" % line)
            if last_atom is not None and last_atom["chain"] != atom["chain"]:
                fail(at, "chain %r follows chain %r without TER" % (atom["chain"], last_atom["chain"]))
            model.append(atom)
            last_atom = atom
        elif line.startswith("TER"):
            if last_atom is None:
                fail(at, "TER record without a chain before it")
            else:
                expected = "TER   %5s      %3s %s%4s%s" % (
                    str(int(last_atom["serial"]) + 1) if last_atom["serial"].isdigit() else line[6:11].strip(),
                    last_atom["line"][17:20].strip(), last_atom["chain"], last_atom["line"][22:26].strip(),
                    last_atom["line"][26])
                if line != expected:
                    fail(at, "TER record %r, expected %r" % (line, expected))
            last_atom = None
    if not lines or lines[-1] != "END":
        fail(where, "the file does not end with END")
    if "END" in lines[:-1]:
        fail(where, "END before the last line")
    if any(b <= a for a, b in zip(serials, serials[1:])):
        fail(where, "MODEL serials not increasing: %s" % serials)
    if not models:
        fail(where, "no model")
    elif any(len(m) != len(models[0]) for m in models):
        fail(where, "models of different sizes: %s" % [len(m) for m in models])
    return models, serials


def check_against_input(models, input_atoms, domains, where):
    for atom in models[0]:
        source = input_atoms.get(atom["serial"])
        if source is None:
            fail(where, "atom %s is not in the input" % atom["serial"])
            continue
        if (atom["name"], atom["resName"], atom["resSeq"]) != (
                source[12:16].strip(), source[17:20].strip(), int(source[22:26])):
            fail(where, "atom %s named %s %s %d, the input has %r" % (
                atom["serial"], atom["name"], atom["resName"], atom["resSeq"], source))
        if atom["element"] != input_element(source):
            fail(where, "atom %s of element %r, the input's is %r" % (atom["serial"], atom["element"],
                                                                      input_element(source)))
        if not domains and atom["chain"] != source[21]:
            fail(where, "atom %s in chain %r, the input's is %r" % (atom["serial"], atom["chain"], source[21]))


# ---- The readers -----------------------------------------------------------------------------------------------

def compare(reader, where, models, found):
    """found: per model a list of (element, chain, residue number, (x, y, z)) in file order."""
    where = "%s, %s" % (where, reader)
    if len(found) != len(models):
        fail(where, "%d models read, %d written" % (len(found), len(models)))
        return
    for k, (written, read) in enumerate(zip(models, found)):
        if len(read) != len(written):
            fail(where, "model %d: %d atoms read, %d written" % (k + 1, len(read), len(written)))
            continue
        for a, (element, chain, resseq, xyz) in zip(written, read):
            if element.upper() != a["element"] or chain.strip() != a["chain"].strip() or resseq != a["resSeq"]:
                fail(where, "model %d atom %s read as %s %r %d" % (k + 1, a["serial"], element, chain, resseq))
                break
            if max(abs(float(u) - v) for u, v in zip(xyz, a["xyz"])) > 1e-3:
                fail(where, "model %d atom %s at %s, written %s" % (k + 1, a["serial"], tuple(xyz), a["xyz"]))
                break


def with_gemmi(path):
    structure = gemmi.read_structure(path)
    return [[(atom.element.name, chain.name, residue.seqid.num, (atom.pos.x, atom.pos.y, atom.pos.z))
             for chain in model for residue in chain for atom in residue] for model in structure]


def with_mdanalysis(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        universe = MDAnalysis.Universe(path)
    atoms = universe.atoms
    return [[(e, c, int(r), tuple(p)) for e, c, r, p in zip(atoms.elements, atoms.chainIDs, atoms.resids,
                                                            atoms.positions)]
            for _ in universe.trajectory]


def with_prody(path):
    group = prody.parsePDB(path)
    elements, chains, resnums = group.getElements(), group.getChids(), group.getResnums()
    return [[(e, c, int(r), tuple(p)) for e, c, r, p in zip(elements, chains, resnums, coordinates)]
            for coordinates in group.getCoordsets()]


def with_biopython(path, serials):
    with warnings.catch_warnings():
        warnings.simplefilter("error", PDBConstructionWarning)
        structure = PDBParser(PERMISSIVE=False, QUIET=True).get_structure("x", path)
    if serials and [m.serial_num for m in structure] != serials:
        fail(path, "Biopython numbers the models %s" % [m.serial_num for m in structure])
    return [[(atom.element, atom.get_parent().get_parent().id, atom.get_parent().id[1], tuple(atom.coord))
             for atom in model.get_atoms()] for model in structure]


def readme_script():
    """The README's ProDy script: the indented lines from "import numpy as np, prody" to the next blank line."""
    readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
    lines, inside = [], False
    with open(readme) as f:
        for line in f:
            if line.startswith("    import numpy as np, prody"):
                inside = True
            elif inside and not line.startswith("    "):
                break
            if inside:
                lines.append(line[4:])
    return "".join(lines)


def check_prody_script(velk, data, work):
    where = "README ProDy script"
    script = readme_script()
    if not script:
        fail(where, "no script found in README.md")
        return
    directory = os.path.join(work, "prody")
    os.mkdir(directory)
    shutil.copy(os.path.join(data, "adk_open.pdb"), directory)
    run = subprocess.run([velk, "adk_open.pdb", "-f", "1", "-n", "3", "-s", "3"], cwd=directory,
                         capture_output=True, text=True)
    if run.returncode != 0:
        fail(where, "velk ended with status %d" % run.returncode)
        return
    names = {}
    cwd = os.getcwd()
    os.chdir(directory)
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            exec(compile(script, "README.md", "exec"), names)  # the README's lines as a user runs them
    finally:
        os.chdir(cwd)
    modes, atoms = names.get("modes"), names.get("atoms")
    # The file read here: per mode a head line (number, frequency) and one line of x, y, z per atom.
    with open(os.path.join(directory, "adk_open_linear_modes.txt")) as f:
        rows = [line.split() for line in f]
    heads = [i for i, row in enumerate(rows) if len(row) == 2]
    if atoms is None or atoms.numAtoms() != 3341 or modes is None or modes.numModes() != 3:
        fail(where, "the script did not build 3 modes over the 3,341 atoms")
        return
    for k, i in enumerate(heads):
        column = [float(x) for row in rows[i + 1:i + 1 + 3341] for x in row]
        if max(abs(a - b) for a, b in zip(modes[k].getArray(), column)) > 1e-12:
            fail(where, "mode %d differs from the file" % (k + 1))
        if abs(modes[k].getEigval() - float(rows[i][1]) ** 2) > 1e-18:
            fail(where, "eigenvalue %d is not the squared frequency" % (k + 1))
    print("%-40s %d modes of %d atoms" % (where, modes.numModes(), atoms.numAtoms()))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    velk, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="velk_readers_")
    try:
        for case, words, files, domains in CASES:
            directory = os.path.join(work, case)
            os.mkdir(directory)
            for w in words:
                if os.path.exists(os.path.join(data, w)):
                    shutil.copy(os.path.join(data, w), directory)
            run = subprocess.run([velk] + words + ["-o", "o"], cwd=directory, capture_output=True, text=True)
            if run.returncode != 0:
                fail(case, "velk ended with status %d: %s" % (run.returncode, run.stderr[-500:]))
                continue
            input_atoms = read_input(os.path.join(directory, words[0]))
            for name in files:
                path = os.path.join(directory, name)
                where = "%s/%s" % (case, name)
                if not os.path.exists(path):
                    fail(where, "not written")
                    continue
                models, serials = read_written(path, where)
                if not models:
                    continue
                check_against_input(models, input_atoms, domains, where)
                readers = [("gemmi", gemmi and (lambda: with_gemmi(path))),
                           ("MDAnalysis", MDAnalysis and (lambda: with_mdanalysis(path))),
                           ("ProDy", prody and (lambda: with_prody(path))),
                           ("Biopython", PDBParser and (lambda: with_biopython(path, serials)))]
                for reader, read in readers:
                    if not read:
                        continue
                    try:
                        compare(reader, where, models, read())
                    except Exception as error:  # a reader that refuses the file
                        fail("%s, %s" % (where, reader), "refused the file: %s: %s" % (type(error).__name__, error))
                print("%-40s %d models of %d atoms" % (where, len(models), len(models[0])))
        if prody:
            check_prody_script(velk, data, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for text in FAILURES:
        print("FAIL " + text)
    if FAILURES:
        sys.exit(1)
    if MISSING:
        print("Skipped: not installed: " + ", ".join(MISSING))
        sys.exit(77)
    print("every file read alike by gemmi, MDAnalysis, ProDy and Biopython")


if __name__ == "__main__":
    main()
