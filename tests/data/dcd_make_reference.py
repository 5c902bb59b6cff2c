#!/usr/bin/env python3
"""Independent DCD reader for the test fixtures: writes the header counts and a few atoms of the first
and last complete frames of a DCD file as text.

Written from the record layout alone (4-byte length markers around every record, native byte order,
header of 4 characters and 20 ints, title lines of 80 characters, atom count, free-atom numbers when
atoms are fixed, per frame an optional 48-byte unit cell and the x, y, z float arrays); uses only struct.

usage: dcd_make_reference.py file.dcd > dcd_<name>_reference.txt
"""
import os
import struct
import sys


def record(data, pos):
    """Payload of the record at pos and the position after it; both markers must hold its length."""
    (lead,) = struct.unpack_from("<i", data, pos)
    payload = data[pos + 4:pos + 4 + lead]
    (trail,) = struct.unpack_from("<i", data, pos + 4 + lead)
    if lead != trail or len(payload) != lead:
        raise ValueError("bad record at %d" % pos)
    return payload, pos + 8 + lead


def main(path):
    data = open(path, "rb").read()
    pos = 0
    hdr, pos = record(data, pos)
    icntrl = struct.unpack("<20i", hdr[4:84])
    nfile, frozat, qcrys = icntrl[0], icntrl[8], icntrl[10]
    title, pos = record(data, pos)
    (ntitle,) = struct.unpack_from("<i", title, 0)
    natom_rec, pos = record(data, pos)
    (natom,) = struct.unpack("<i", natom_rec)
    free = None
    if frozat != 0:
        free_rec, pos = record(data, pos)
        free = struct.unpack("<%di" % (natom - frozat), free_rec)

    frames = []  # (cell, x, y, z) of every complete frame, all atoms
    while True:
        try:
            cell = None
            if qcrys != 0:
                cell_rec, pos_next = record(data, pos)
                cell = struct.unpack("<6d", cell_rec)
            else:
                pos_next = pos
            coords = []
            for _ in range(3):
                rec, pos_next = record(data, pos_next)
                coords.append(list(struct.unpack("<%df" % (len(rec) // 4), rec)))
        except (ValueError, struct.error):
            break
        if frames and free is not None:
            full = [list(c) for c in frames[-1][1:]]
            for k, atom in enumerate(free):
                for c in range(3):
                    full[c][atom - 1] = coords[c][k]
            coords = full
        frames.append((cell, coords[0], coords[1], coords[2]))
        pos = pos_next

    out = sys.stdout
    out.write("# %s, read by tests/data/dcd_make_reference.py\n" % os.path.basename(path))
    out.write("NFILE %d\nNTITLE %d\nNATOM %d\nFROZAT %d\nQCRYS %d\n" % (nfile, ntitle, natom, frozat, qcrys))
    out.write("COMPLETE %d\nTRAILING %d\n" % (len(frames), len(data) - pos))
    # Sum of all coordinates of every frame, in file order, as doubles.
    total = 0.0
    for f in frames:
        for c in (1, 2, 3):
            for v in f[c]:
                total += v
    out.write("SUM %.17g\n" % total)
    atoms = sorted(set([0, 1, natom // 2, natom - 1]))
    for index in (0, len(frames) - 1):
        f = frames[index]
        if f[0] is not None:
            out.write("CELL %d %s\n" % (index, " ".join("%.17g" % v for v in f[0])))
        for a in atoms:
            out.write("ATOM %d %d %.9g %.9g %.9g\n" % (index, a, f[1][a], f[2][a], f[3][a]))


if __name__ == "__main__":
    main(sys.argv[1])
