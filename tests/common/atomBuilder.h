// Test support: atom records built field by field, and atoms and molecules read from structure files.
#pragma once

#include <cstddef>
#include <string>

#include <vector>

#include "cMolecule.h"
#include "cPDBAtom.h"
#include "sharedData.h"
#include "structureFile.h"

struct AtomSpec {
    char const* name;
    char const* resName;
    int resSeq;
    char chain;
    char iCode;
    char altLoc;
    char const* element;
    float radius;
};

// Copies at most size - 1 characters and ends the field with NUL.
template <std::size_t size>
void copyField(char (&field)[size], char const* text) {
    std::size_t k = 0;
    for (; k + 1 < size && text[k]; ++k) field[k] = text[k];
    field[k] = '\0';
}

// Every field set; the residue type looked up from the residue name.
inline cPDBAtom makeAtom(AtomSpec const& s, cVector3 const& position = cVector3(0.0), int index = 0) {
    cPDBAtom a;
    a.position = position;
    a.mass = 1.0f;
    a.atomType = -1;
    a.hetero = 0;
    a.index = index;
    a.serial = index + 1;
    copyField(a.name, s.name);
    copyField(a.resName, s.resName);
    a.resType = cPDBAtom::findResType(a.resName);
    a.chainID[0] = s.chain;
    a.chainID[1] = '\0';
    a.segID[0] = '\0';
    a.resSeq = s.resSeq;
    a.iCode[0] = s.iCode;
    a.iCode[1] = '\0';
    a.altLoc[0] = s.altLoc;
    a.altLoc[1] = '\0';
    copyField(a.element, s.element);
    a.occupancy = 1.0f;
    a.tempFactor = 0.0f;
    a.radius = s.radius;
    a.segment = 0;
    a.charge = 0.0f;
    a.pqrRadius = 0.0f;
    return a;
}

// An atom with only a position and a mass set (the rest as a fresh record has it).
inline cPDBAtom atomAt(double x, double y, double z, float mass = 12.0f) {
    cPDBAtom a;
    a.position = cVector3(x, y, z);
    a.mass = mass;
    return a;
}

// Atoms with only their positions set, each indexed by its place in the list.
inline std::vector<cPDBAtom> atomsAt(std::vector<cVector3> const& points) {
    std::vector<cPDBAtom> atoms(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        atoms[i].position = points[i];
        atoms[i].index = static_cast<int>(i);
    }
    return atoms;
}

// The positions of the atoms, in order.
inline std::vector<cVector3> pointsOf(std::vector<cPDBAtom> const& atoms) {
    std::vector<cVector3> points;
    points.reserve(atoms.size());
    for (cPDBAtom const& a : atoms) points.push_back(a.position);
    return points;
}

// The kept atoms of a structure file's first model, read as the program reads them (amino and nucleic acids
// only, or with hetero groups).
inline std::vector<cPDBAtom> readAtoms(std::string const& path, bool aminoNucleicOnly = true) {
    return readStructure(path, aminoNucleicOnly).molecule.atoms;
}

// The first model of a structure file as a molecule named after the path, chains also split where the chain
// identifier changes.
inline cMolecule readMolecule(std::string const& path) {
    cMolecule m = readStructure(path, true, 0).molecule;
    m.name = path;
    return m;
}
