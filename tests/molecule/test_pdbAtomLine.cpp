// Tests of the PDB atom-line writers: exact columns, wide numbers, the listing form and reading lines back.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "atomBuilder.h"
#include "cPDBAtom.h"
#include "hybrid36.h"
#include "outputCapture.h"
#include "pdbFrameWriter.h"
#include "tempDirectory.h"

namespace {

std::string fixture(std::string const& name) {
    return std::string(VELK_TEST_DATA) + "/" + name;
}

std::vector<std::string> atomLinesOf(std::string const& path) {
    std::vector<std::string> lines;
    FILE* f = std::fopen(path.c_str(), "rb");
    const std::string text = readStream(f);
    std::fclose(f);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 5, "ATOM ") == 0 || line.compare(0, 6, "HETATM") == 0) lines.push_back(line);
    return lines;
}

std::string written(cPDBAtom const& atom) {
    FILE* f = tmpfile();
    const int n = atom.toFile(f);
    std::string text = readStream(f);
    std::fclose(f);
    EXPECT_EQ(n, static_cast<int>(text.size()));
    return text;
}

// Alanine 7 of chain A, occupancy 1 and temperature factor 12.5.
cPDBAtom makeAtom(int serial, char const* name, double x, double y, double z) {
    cPDBAtom a = ::makeAtom({name, "ALA", 7, 'A', ' ', ' ', "C", 1.7f}, cVector3(x, y, z));
    a.serial = serial;
    a.tempFactor = 12.5f;
    return a;
}

}  // namespace

TEST(PdbAtomLine, ReproducesTheColumnsOfFileLines) {
    // Lines of 1a1p.pdb (names of one to four characters, a HETATM cap, no chain) and 1ejg.pdb (alternate
    // locations, occupancies below 1): the written line is the file's line up to the element symbol (columns
    // 1-78; the segment columns 73-76 are blank there), with the name placed by its length. The listing form
    // ends at the temperature factor.
    for (char const* name : {"reader_ligand_hydrogens.pdb", "reader_altloc.pdb"}) {
        std::map<int, std::string> bySerial;
        for (std::string const& line : atomLinesOf(fixture(name))) bySerial[std::stoi(line.substr(6, 5))] = line;
        const std::vector<cPDBAtom> atoms = readAtoms(fixture(name), false);
        ASSERT_FALSE(atoms.empty());
        for (cPDBAtom const& atom : atoms) {
            // The name field as written: four characters from column 13, shorter names from column 14 ("1HN").
            const std::string& fileLine = bySerial.at(atom.serial);
            std::string nameField = atom.name;
            if (nameField.size() < 4) nameField = (" " + nameField + "   ").substr(0, 4);
            const std::string line = fileLine.substr(0, 12) + nameField + fileLine.substr(16, 50);
            EXPECT_EQ(written(atom), line + fileLine.substr(66, 12) + "\n") << name << " serial " << atom.serial;
            std::ostringstream listing;
            listing << &atom;
            EXPECT_EQ(listing.str(), "ATOM  " + line.substr(6)) << name << " serial " << atom.serial;
        }
    }
}

TEST(PdbAtomLine, ShortNamesStartInColumnFourteen) {
    EXPECT_EQ(written(makeAtom(1, "CA", 1, 2, 3)).find("CA"), 13u);
    EXPECT_EQ(written(makeAtom(1, "N", 1, 2, 3)).find("N "), 13u);
    EXPECT_EQ(written(makeAtom(1, "HD21", 1, 2, 3)).find("HD21"), 12u);
}

TEST(PdbAtomLine, WideCoordinatesWidenTheLineAndNothingIsCut) {
    const struct {
        cPDBAtom atom;
        char const* line;
    } cases[] = {
        {makeAtom(12, "CA", 1.5, -2.25, 3.0),
         "ATOM     12  CA  ALA A   7       1.500  -2.250   3.000  1.00 12.50           C\n"},
        {makeAtom(12, "CA", -1000.0, 0.0, 0.0),
         "ATOM     12  CA  ALA A   7    -1000.000   0.000   0.000  1.00 12.50           C\n"},
        // A serial past 99999 stays in its five columns as hybrid-36.
        {makeAtom(100000, "CA", 0.0, 0.0, 0.0),
         "ATOM  A0000  CA  ALA A   7       0.000   0.000   0.000  1.00 12.50           C\n"},
        {makeAtom(-5, "CA", 0.0, 0.0, 1e12),
         "ATOM     -5  CA  ALA A   7       0.000   0.0001000000000000.000  1.00 12.50           C\n"},
    };
    for (auto const& c : cases) EXPECT_EQ(written(c.atom), c.line);

    cPDBAtom zero = makeAtom(3, "OG1", 0, 0, 0);
    zero.occupancy = 0.0f;
    zero.tempFactor = 0.0f;
    zero.hetero = 1;
    EXPECT_EQ(written(zero), "HETATM    3  OG1 ALA A   7       0.000   0.000   0.000  0.00  0.00           C\n");

    // The listing form is not cut at any length either.
    cPDBAtom huge = makeAtom(1, "CA", 1e30, -1e30, 1e30);
    const std::string listing = huge.listingLine();
    EXPECT_GT(listing.size(), 99u);
    EXPECT_EQ(listing + "           C\n", written(huge));
}

TEST(PdbAtomLine, ListingFormWritesAtomAndSkipsEmptyCharacters) {
    cPDBAtom a = makeAtom(4, "CB", 1, 2, 3);
    a.hetero = 1;
    a.altLoc[0] = '\0';
    a.iCode[0] = '\0';
    a.chainID[0] = '\0';
    // Alternate location and insertion code vanish (the line is two characters shorter), the chain is a blank.
    EXPECT_EQ(a.listingLine(), "ATOM      4  CB ALA     7      1.000   2.000   3.000  1.00 12.50");
    std::ostringstream out;
    out << static_cast<cPDBAtom const*>(&a);
    EXPECT_EQ(out.str(), a.listingLine());

    cPDBAtom b = makeAtom(4, "CB", 1, 2, 3);
    b.chainID[0] = ' ';
    b.altLoc[0] = 'B';
    b.iCode[0] = 'C';
    EXPECT_EQ(b.listingLine(), "ATOM      4  CB BALA     7C      1.000   2.000   3.000  1.00 12.50");
}

TEST(PdbAtomLine, WriteLinePdbWritesTheSameLine) {
    cPDBAtom a = makeAtom(9, "HD21", -3.5, 4.125, 0.001);
    FILE* f = tmpfile();
    const int n = writeLinePDB(f, &a);
    const std::string text = readStream(f);
    std::fclose(f);
    EXPECT_EQ(text, written(a));
    EXPECT_EQ(n, static_cast<int>(text.size()));
}

TEST(PdbAtomLine, WrittenLinesReadBackToTheSameAtoms) {
    for (char const* name : {"reader_altloc.pdb", "reader_ligand_hydrogens.pdb", "reader_hydrogens_first.pdb"}) {
        const std::vector<cPDBAtom> atoms = readAtoms(fixture(name), false);
        TempDirectory temp;
        const std::string copy = temp.file(name);
        FILE* f = std::fopen(copy.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (cPDBAtom const& atom : atoms) atom.toFile(f);
        std::fclose(f);

        const std::vector<cPDBAtom> back = readAtoms(copy, false);
        ASSERT_EQ(back.size(), atoms.size()) << name;
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            SCOPED_TRACE(std::string(name) + " atom " + std::to_string(i));
            cPDBAtom const& a = atoms[i];
            cPDBAtom const& b = back[i];
            EXPECT_EQ(b.serial, a.serial);
            EXPECT_STREQ(b.name, a.name);
            EXPECT_STREQ(b.altLoc, a.altLoc);
            EXPECT_STREQ(b.resName, a.resName);
            EXPECT_STREQ(b.chainID, a.chainID);
            EXPECT_EQ(b.resSeq, a.resSeq);
            EXPECT_STREQ(b.iCode, a.iCode);
            EXPECT_EQ(b.hetero, a.hetero);
            EXPECT_FLOAT_EQ(b.occupancy, a.occupancy);
            EXPECT_FLOAT_EQ(b.tempFactor, a.tempFactor);
            EXPECT_NEAR(b.position.x, a.position.x, 5e-4);
            EXPECT_NEAR(b.position.y, a.position.y, 5e-4);
            EXPECT_NEAR(b.position.z, a.position.z, 5e-4);
        }
    }
}

// The coordinate columns are exactly what "%8.3f" writes, for values near rounding ties, signs of zero,
// wide and non-finite values and a spread of random coordinates.
TEST(PdbAtomLine, CoordinatesMatchTheStandardFormat) {
    std::vector<double> values = {0.0,     -0.0,     0.0005,    -0.0005,   1.0625,    -1.0625,     0.0004999,
                                  -0.0004, 999.9995, -999.9995, 1234.5675, 99999.999, -99999.9995, 1e6 + 0.0625,
                                  1e9,     -3e11,    1e300,     0.1,       2.675,     -2.675,      1.0005};
    values.push_back(std::numeric_limits<double>::quiet_NaN());
    values.push_back(std::numeric_limits<double>::infinity());
    values.push_back(-std::numeric_limits<double>::infinity());
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-300.0, 300.0);
    for (int i = 0; i < 200000; ++i) values.push_back(spread(random));
    // Values whose thousandths are exact halves in decimal, the hardest for rounding.
    for (int i = -2000; i < 2000; ++i) values.push_back(i * 0.0005);
    for (double v : values) {
        std::string line;
        appendCoordinates(line, cVector3(v, -v, v * 0.5));
        char expected[1200];
        std::snprintf(expected, sizeof expected, "%8.3f%8.3f%8.3f", v, -v, v * 0.5);
        ASSERT_EQ(line, expected) << v;
    }
}

namespace {

// The atom line as printf writes it from the two format strings of the line, with hybrid-36 serial and residue
// numbers in their five and four columns, and the element symbol in upper case right-justified in columns 77-78.
std::string printedLine(cPDBAtom const& a) {
    char const* format = std::strlen(a.name) == 4
                             ? "%s%5s %-4s%c%3s %c%4s%c   %8.3f%8.3f%8.3f%6.2f%6.2f          %2s\n"
                             : "%s%5s  %-3s%c%3s %c%4s%c   %8.3f%8.3f%8.3f%6.2f%6.2f          %2s\n";
    std::string element = a.element;
    for (char& c : element) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    char text[2048];
    const int n =
        std::snprintf(text, sizeof text, format, a.hetero == 1 ? "HETATM" : "ATOM  ", hybrid36Text(a.serial, 5).c_str(),
                      a.name, a.altLoc[0], a.resName, a.chainID[0], hybrid36Text(a.resSeq, 4).c_str(), a.iCode[0],
                      a.position.x, a.position.y, a.position.z, a.occupancy, a.tempFactor, element.c_str());
    return std::string(text, static_cast<std::size_t>(n));
}

// The TER record after an atom, as printf writes it: the next serial, the residue name, chain, residue number and
// insertion code (a NUL character as a blank).
std::string printedTer(cPDBAtom const& a) {
    char text[256];
    const int n =
        std::snprintf(text, sizeof text, "TER   %5s      %3s %c%4s%c\n", hybrid36Text(a.serial + 1, 5).c_str(),
                      a.resName, a.chainID[0] == '\0' ? ' ' : a.chainID[0], hybrid36Text(a.resSeq, 4).c_str(),
                      a.iCode[0] == '\0' ? ' ' : a.iCode[0]);
    return std::string(text, static_cast<std::size_t>(n));
}

// Atoms whose fixed fields take every form: names of one to four characters, residue names of one to three,
// NUL and blank one-character fields, hybrid-36 and over-wide numbers, record kinds, occupancies and
// temperature factors with ties, negative and wide values.
std::vector<cPDBAtom> variedAtoms() {
    char const* names[] = {"N", "CA", "OG1", "HD21", ""};
    // Element symbols of one and two letters, as the reader stores them, and none.
    char const* elements[] = {"N", "Ca", "O", "H", "", "Zn", "Fe"};
    char const* residues[] = {"ALA", "DA", "U", ""};
    const char characters[] = {' ', 'A', '\0', '1'};
    const int serials[] = {1, 99999, 100000, 2436095, 2436096, -9999, -10000, 0};
    const int residueNumbers[] = {7, 9999, 10000, 1223055, -999, -1000};
    const float numbers[] = {0.0f, 1.0f, 0.125f, 0.005f, -0.005f, 12.5f, 999.995f, 1000.0f, -99.99f, 1e9f};
    std::vector<cPDBAtom> atoms;
    for (int k = 0; k < 400; ++k) {
        cPDBAtom a = makeAtom(serials[k % 8], names[k % 5], 0.001 * k - 0.2, -1000.0 + k, 1e4 - k * 0.0005);
        std::strcpy(a.resName, residues[k % 4]);
        a.altLoc[0] = characters[k % 4];
        a.chainID[0] = characters[(k / 4) % 4];
        a.iCode[0] = characters[(k / 16) % 4];
        a.resSeq = residueNumbers[k % 6];
        a.hetero = k % 3 == 0 ? 1 : 0;
        a.occupancy = numbers[k % 10];
        a.tempFactor = numbers[(k / 10) % 10];
        std::strcpy(a.element, elements[k % 7]);
        atoms.push_back(a);
    }
    return atoms;
}

}  // namespace

TEST(PdbAtomLine, LinesAsTheFormatStringsWriteThem) {
    for (cPDBAtom const& atom : variedAtoms()) ASSERT_EQ(written(atom), printedLine(atom)) << printedLine(atom);
}

// The frame writer's lines are the atom lines of each frame's positions, in files larger than its buffer, and
// it reports the first frame of each file whose coordinates leave the columns.
TEST(PdbFrameWriter, FramesAreTheAtomLinesOfTheirPositions) {
    std::vector<cPDBAtom> atoms;
    for (int copy = 0; copy < 25; ++copy)
        for (cPDBAtom const& atom : variedAtoms()) atoms.push_back(atom);  // 10,000 lines, about 700 kB
    cPDBFrameWriter writer(atoms);
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
    for (int file = 0; file < 2; ++file) {
        writer.beginFile();
        FILE* f = tmpfile();
        std::string expected;
        for (int frame = 0; frame < 3; ++frame) {
            std::vector<cPDBAtom> moved = atoms;
            for (cPDBAtom& atom : moved) atom.position = cVector3(coordinate(random), coordinate(random), 0.5);
            // The second file leaves the columns in its third frame only.
            if (file == 1 && frame == 2) moved[7777].position.y = -1000.0005;
            // A TER record after the last atom of each run of one chain identifier and one chain of the structure.
            for (std::size_t j = 0; j < moved.size(); ++j) {
                expected += printedLine(moved[j]);
                if (j + 1 == moved.size() || moved[j + 1].chainID[0] != moved[j].chainID[0] ||
                    moved[j + 1].segment != moved[j].segment)
                    expected += printedTer(moved[j]);
            }
            ASSERT_TRUE(writer.write(f, moved));
        }
        const std::string text = readStream(f);
        std::fclose(f);
        ASSERT_EQ(text.size(), expected.size());
        EXPECT_TRUE(text == expected);
        EXPECT_EQ(writer.firstFrameBeyondColumns(), file == 0 ? 0 : 3);
    }
}

// Chains end with TER whether the structure's chains differ by identifier or only by the chain read (a TER in the
// input between chains of one identifier); the model and end records stand in their columns.
TEST(PdbFrameWriter, ChainsEndWithTerAndRecordsStandInTheirColumns) {
    std::vector<cPDBAtom> atoms = {makeAtom(1, "N", 0, 0, 0), makeAtom(2, "CA", 1, 0, 0), makeAtom(3, "C", 2, 0, 0),
                                   makeAtom(9, "N", 3, 0, 0)};
    atoms[2].segment = 1;  // same identifier A, another chain of the structure
    atoms[3].chainID[0] = 'B';
    atoms[3].segment = 1;
    atoms[3].resSeq = 8;
    std::strcpy(atoms[3].element, "Zn");
    cPDBFrameWriter writer(atoms);
    FILE* f = tmpfile();
    writeModelRecord(f, 1);
    ASSERT_TRUE(writer.write(f, atoms));
    std::fputs("ENDMDL\n", f);
    writeModelRecord(f, 12);
    writeModelRecord(f, 9999);
    writeEndRecord(f);
    const std::string text = readStream(f);
    std::fclose(f);
    EXPECT_EQ(text, "MODEL        1\n" + printedLine(atoms[0]) + printedLine(atoms[1]) +
                        "TER       3      ALA A   7 \n" + printedLine(atoms[2]) + "TER       4      ALA A   7 \n" +
                        printedLine(atoms[3]) +
                        "TER      10      ALA B   8 \nENDMDL\nMODEL       12\nMODEL     9999\nEND\n");
    EXPECT_EQ(printedLine(atoms[3]).substr(66), "          ZN\n");
    EXPECT_EQ(writer.framesWritten(), 1);
}
