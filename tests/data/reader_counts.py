#!/usr/bin/python3
"""Counts of the structure reader's filter over PDB/PQR files, written apart from the reader, for the table of
the reader test. Usage: python3 reader_counts.py file...

Rules: ATOM/HETATM lines of the first model (up to the first ENDMDL or END); water (residue names HOH, WAT, TIP,
SOL) dropped, its non-hydrogens counted; of lettered alternate locations, an atom whose location is above 'A'
and above the last lettered location kept in its residue (residue number, chain, insertion code) is dropped; only amino-acid residues
(standard names and their protonation-state names) and nucleic-acid residues are kept; hydrogens (element
column, else the first letter of the atom name, is H) pass the same tests as every other atom. Chains close at
TER and at the end of the model; a residue is a run of kept atoms with one residue number, chain and insertion
code, and has a letter when it holds a CA of an amino acid. Later models: models read with the same filter whose
kept-atom count equals the first model's."""
import sys

AMINO = set('ALA ARG ASN ASP CYS GLU GLN GLY HIS ILE LEU LYS MET PHE PRO SER THR TRP TYR VAL MSE ACE '
            'HSE HSD HSP HID HIE HIP CYX CYM ASH GLH LYN LSN ARN TYM'.split())
NUCLEIC = set('DA DC DG DT G C A U'.split())
WATER = {'HOH', 'WAT', 'TIP', 'SOL'}


def element(line):
    if len(line) > 76 and line[76:78].strip():
        return line[76:78].strip()
    return next((c for c in line[12:16] if c.isalpha()), '').upper()


def models(lines):
    """The atom lines and TER marks of each model."""
    current = []
    for line in lines:
        if line.startswith(('ATOM  ', 'HETATM', 'ATOM ')):
            current.append(line)
        elif line.startswith('TER'):
            current.append('TER')
        elif line.startswith(('ENDMDL', 'END')):
            if any(l != 'TER' for l in current):
                yield current
            current = []
    if any(l != 'TER' for l in current):
        yield current


def kept_atoms(model):
    kept, waters, last_alt, residue = [], 0, ' ', None
    for line in model:
        if line == 'TER':
            continue
        res = line[17:20].strip()
        hydrogen = element(line).startswith('H')
        if res in WATER:
            waters += 0 if hydrogen else 1
            continue
        if (line[21], line[22:26], line[26]) != residue:
            residue, last_alt = (line[21], line[22:26], line[26]), ' '
        alt = line[16]
        if last_alt != ' ' and alt > last_alt and alt > 'A':
            continue
        if res not in AMINO and res not in NUCLEIC:
            continue
        if alt != ' ':
            last_alt = alt
        kept.append(line)
    return kept, waters


for path in sys.argv[1:]:
    with open(path) as f:
        all_models = list(models(f.read().splitlines()))
    first = all_models[0]
    kept, waters = kept_atoms(first)
    chains, open_chain = 0, False
    for line in first:
        if line == 'TER':
            if open_chain:
                chains += 1
            open_chain = False
        else:
            open_chain = True
    chains += 1 if open_chain else 0
    residues, previous = 0, None
    for line in kept:
        key = (line[21], line[22:26], line[26])
        if key != previous:
            has_ca = False
        if line[12:16].strip() == 'CA' and line[17:20].strip() in AMINO and not has_ca:
            residues += 1
            has_ca = True
        previous = key
    hydrogens = sum(element(l).startswith('H') for l in kept)
    hetero = sum(l.startswith('HETATM') for l in kept)
    frames = sum(len(kept_atoms(m)[0]) == len(kept) for m in all_models[1:])
    print(f'{path}: lines {len(first) - first.count("TER")} chains {chains} kept {len(kept)} waters {waters} '
          f'hydrogens {hydrogens} hetero {hetero} sequence {residues} frames {frames}')
