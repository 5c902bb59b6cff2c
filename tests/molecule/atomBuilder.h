// Test support: atom records built field by field, and molecules read from the shared structure files.
#pragma once

#include <cstddef>
#include <string>

#include "cClassicalParserPDB.h"
#include "cMolecule.h"
#include "sharedData.h"
#include "cPDBAtom.h"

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
    cPDBAtom::initMaps();
    cPDBAtom::initResCodes();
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

// Path of a file of the shared structure collection next to the repository; empty when it is not there.
// The first model of a structure file as the reader keeps it (amino and nucleic acids).
inline cMolecule readMolecule(std::string const& path) {
    cClassicalParserPDB reader;
    int nChains = 0;
    int nAtoms = 0;
    reader.readFile(path, nChains, nAtoms, 0, 0);
    cMolecule m;
    m.chains.resize(static_cast<std::size_t>(nChains));
    m.atoms.resize(static_cast<std::size_t>(nAtoms));
    reader.parseFields(m.chains.data(), m.atoms.data(), true, ' ');
    m.atoms.resize(static_cast<std::size_t>(reader.nAtoms));
    m.name = path;
    return m;
}
