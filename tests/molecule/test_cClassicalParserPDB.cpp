// Tests of the PDB and PQR reader: columns, filters, chains, residue map, later models and bad input.
#include "cClassicalParserPDB.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cTrajectory.h"
#include "outputCapture.h"
#include "runErrorTest.h"
#include "structureFile.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

std::string fixture(std::string const& name) {
    return std::string(VELK_TEST_DATA) + "/" + name;
}

// Writes text into a file of the given name in a per-process temporary directory; returns its path.
std::string writeTemp(std::string const& name, std::string const& text) {
    static const TempDirectory dir("velk_reader");
    return writeFile(dir.file(name), text);
}

// A PDB atom line built column by column; `name` is the 4-column field as it stands in the file.
std::string atomLine(char const* record, int serial, char const* name, char altLoc, char const* resName, char chain,
                     int resSeq, double x, double y, double z, char const* element = "") {
    char line[128];
    std::snprintf(line, sizeof(line), "%-6s%5d %-4s%c%-3s %c%4d    %8.3f%8.3f%8.3f%6.2f%6.2f          %2s\n", record,
                  serial, name, altLoc, resName, chain, resSeq, x, y, z, 1.0, 0.0, element);
    return line;
}

struct sRead {
    std::unique_ptr<cClassicalParserPDB> reader;
    int countedChains = 0;
    std::vector<cPDBSegment> chains;
    std::vector<cPDBAtom> atoms;
};

// The structure as the program reads it.
sRead readPdb(std::string const& path, int segmentMode = 1, bool aminoNucleicOnly = true) {
    sStructureFile file = readStructure(path, aminoNucleicOnly, segmentMode);
    EXPECT_TRUE(file.isRead()) << file.error;
    sRead r;
    r.reader = std::move(file.reader);
    r.chains = std::move(file.molecule.chains);
    r.atoms = std::move(file.molecule.atoms);
    r.countedChains = static_cast<int>(r.chains.size());
    return r;
}

// The first model as the reader's own passes give it, also when readStructure refuses the file.
sRead parseWithReader(std::string const& path, int segmentMode = 1, bool aminoNucleicOnly = true) {
    sRead r;
    r.reader = std::make_unique<cClassicalParserPDB>();
    int nChains = 0;
    int nAtoms = 0;
    EXPECT_TRUE(r.reader->readFile(path, nChains, nAtoms, segmentMode));
    r.chains.resize(static_cast<std::size_t>(nChains));
    r.atoms.resize(static_cast<std::size_t>(nAtoms));
    r.reader->parseFields(r.chains.data(), r.atoms.data(), aminoNucleicOnly);
    r.atoms.resize(static_cast<std::size_t>(r.reader->nAtoms));
    r.countedChains = nChains;
    return r;
}

// The atom lines of the first model, as the reader's counting pass finds them.
int countAtomLines(std::string const& path, int segmentMode = 1) {
    cClassicalParserPDB reader;
    int nChains = 0;
    int nAtoms = 0;
    EXPECT_TRUE(reader.readFile(path, nChains, nAtoms, segmentMode));
    return nAtoms;
}

// The molecule's sequence: residue codes of all chains in chain and key order.
std::string sequenceOf(std::vector<cPDBSegment> const& chains) {
    std::string s;
    for (cPDBSegment const& chain : chains)
        for (auto const& entry : chain.residues) s += entry.second;
    return s;
}

std::vector<int> residueKeys(std::vector<cPDBSegment> const& chains) {
    std::vector<int> keys;
    for (cPDBSegment const& chain : chains)
        for (auto const& entry : chain.residues) keys.push_back(entry.first);
    return keys;
}

double f32(double v) {
    return static_cast<double>(static_cast<float>(v));
}

// Reads all further models of a reader into a trajectory of `nAtoms` atoms, one new frame per call.
int readLaterModels(cClassicalParserPDB& reader, cTrajectory& trajectory, bool aminoNucleicOnly,
                    std::vector<int>* counts = nullptr) {
    int calls = 0;
    bool more = reader.hasMoreModels;
    while (more) {
        trajectory.frames.emplace_back(static_cast<std::size_t>(trajectory.nAtoms), cVector3(0.0));
        more = reader.parseFields(nullptr, trajectory, reader.position, aminoNucleicOnly);
        if (counts) counts->push_back(reader.nAtoms);
        ++calls;
    }
    return calls;
}

}  // namespace

TEST(PdbReader, FileTypeComesFromTheLastExtensionIgnoringCase) {
    const std::string line = atomLine("ATOM", 1, " CA ", ' ', "ALA", 'A', 1, 1.0, 2.0, 3.0) + "END\n";
    const struct {
        char const* name;
        int type;
    } cases[] = {{"model.pdb", 0},    {"model.PDB", 0}, {"model.pqr", 1}, {"model.PqR", 1},
                 {"model.pqr.gz", 3}, {"model.ent", 3}, {"model", 3}};
    for (auto const& c : cases) {
        sRead r = readPdb(writeTemp(c.name, line));
        EXPECT_EQ(r.reader->fileType, c.type) << c.name;
        EXPECT_EQ(r.reader->nAtoms, 1) << c.name;
    }
}

TEST(PdbReader, ClassifiesRecordsByTheirFirstCharacters) {
    cClassicalParserPDB reader;
    const struct {
        char const* text;
        int code;
    } cases[] = {
        {"ATOM      1  N   MET A   1\n", 2},
        {"HETATM    1  O   HOH A   1\n", 3},
        {"TER     603      GLY\n", 10},
        {"TER\nATOM  \n", 10},
        {"ENDMDL\n", 14},
        {"END   \n", 6},
        {"END\nATOM  \n", 6},
        {"MODEL        2\n", 5},
        {"ATOMIC\n", 5},
        {"ATOM\nHETATM\n", 5},
        {"REMARK   2 RESOLUTION.\n", 1},
        {"REMARK 465   MISSING\n", 1},
        {"ATOM ", 7},
        {"", 7},
        {"\n\n\n\n\n\n\n", 5},
    };
    for (auto const& c : cases) {
        const long n = static_cast<long>(std::strlen(c.text));
        EXPECT_EQ(reader.readPDBLine(c.text, 0, n), c.code) << c.text;
    }
    // Entries count as missing residues only after the header line.
    const char header[] = "REMARK 465   M RES C SSSEQI\nREMARK 465     MET A     1\n";
    const long n = static_cast<long>(std::strlen(header));
    const std::string printed = captureStdout([&] { EXPECT_EQ(reader.readPDBLine(header, 0, n), 1); });
    EXPECT_EQ(printed, "Missing Residues:\n");
    EXPECT_TRUE(reader.missingResidueHeader);
    EXPECT_EQ(reader.readPDBLine(header, 28, n), 13);

    // The delivering form reports the residue number and chain, and for ATOM lines residue and atom name.
    const std::string atom = atomLine("ATOM", 7, " CB ", ' ', "SER", 'Q', -12, 0, 0, 0);
    int resSeq = 0;
    char chain = 0, resName[4] = "", name[5] = "";
    EXPECT_EQ(reader.readPDBLine(atom.c_str(), 0, static_cast<long>(atom.size()), resSeq, chain, resName, name), 2);
    EXPECT_EQ(resSeq, -12);
    EXPECT_EQ(chain, 'Q');
    EXPECT_STREQ(resName, "SER");
    EXPECT_STREQ(name, "CB");
}

TEST(PdbReader, ReadsEveryColumnOfAnAtomLine) {
    // Atom 2 of 1ejg.pdb with alternate location B, and a line carrying a segment identifier and insertion code.
    const std::string pdb =
        "ATOM      2  N  BTHR A   1      17.553  14.234   4.214  0.50  5.51           N  \n"
        "HETATM12345 HG21 ILE B  27A     -1.500 -22.250 100.125  0.25 99.99      SEGXFE\n";
    sRead r = readPdb(writeTemp("columns.pdb", pdb), 1, false);
    ASSERT_EQ(r.atoms.size(), 2u);  // both kept: the B atom is the first alternate location met

    cPDBAtom const& a = r.atoms[0];
    EXPECT_EQ(a.serial, 2);
    EXPECT_STREQ(a.name, "N");
    EXPECT_STREQ(a.altLoc, "B");
    EXPECT_STREQ(a.resName, "THR");
    EXPECT_EQ(a.resType, PDBResType::THR);
    EXPECT_STREQ(a.chainID, "A");
    EXPECT_EQ(a.resSeq, 1);
    EXPECT_STREQ(a.iCode, " ");
    EXPECT_EQ(a.position.x, f32(17.553));
    EXPECT_EQ(a.position.y, f32(14.234));
    EXPECT_EQ(a.position.z, f32(4.214));
    EXPECT_FLOAT_EQ(a.occupancy, 0.5f);
    EXPECT_FLOAT_EQ(a.tempFactor, 5.51f);
    EXPECT_STREQ(a.segID, "");
    EXPECT_STREQ(a.element, "N");
    EXPECT_FLOAT_EQ(a.mass, 14.0067f);
    EXPECT_FLOAT_EQ(a.radius, 1.55f);
    EXPECT_EQ(a.hetero, 0);
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(a.segment, 0);
    EXPECT_EQ(a.charge, 0.0f);
    EXPECT_EQ(a.pqrRadius, 0.0f);

    cPDBAtom const& b = r.atoms[1];
    EXPECT_EQ(b.serial, 12345);
    EXPECT_STREQ(b.name, "HG21");
    EXPECT_STREQ(b.chainID, "B");
    EXPECT_EQ(b.resSeq, 27);
    EXPECT_STREQ(b.iCode, "A");
    EXPECT_EQ(b.position.x, f32(-1.5));
    EXPECT_EQ(b.position.y, f32(-22.25));
    EXPECT_EQ(b.position.z, f32(100.125));
    EXPECT_FLOAT_EQ(b.tempFactor, 99.99f);
    EXPECT_STREQ(b.segID, "SEGX");
    EXPECT_STREQ(b.element, "Fe");
    EXPECT_FLOAT_EQ(b.mass, 55.845f);
    EXPECT_EQ(b.hetero, 1);
    EXPECT_EQ(b.index, 1);
}

TEST(PdbReader, ElementFromTheElementColumnsOrTheAtomName) {
    // Element columns 77-78 as written, atom-name field, expected element, radius and mass.
    const struct {
        char const* columns;
        char const* name;
        char const* element;
        float radius;
        float mass;
    } cases[] = {
        {" C", " CA ", "C", 1.7f, 12.0107f},    {"FE", "FE  ", "Fe", 2.f, 55.845f},
        {"fe", "FE  ", "Fe", 2.f, 55.845f},     {"H ", " H  ", "H", 1.2f, 1.00794f},
        {" h", " H  ", "H", 1.2f, 1.00794f},    {"AS", "AS  ", "As", 1.85f, 74.9216f},
        {"  ", "1HB ", "H", 1.2f, 1.00794f},    {"  ", " CA ", "C", 1.7f, 12.0107f},
        {"  ", "FE  ", "F", 1.47f, 18.998404f}, {"1 ", " CL ", "C", 1.7f, 12.0107f},
        {" D", " D  ", "D", 1.f, 1.f},          {" X", " X  ", "X", 1.f, 1.f},
        {"  ", "123 ", "", 1.f, 1.f},
    };
    for (auto const& c : cases) {
        const std::string line = atomLine("HETATM", 1, c.name, ' ', "LIG", 'A', 1, 0, 0, 0, c.columns);
        sRead r = readPdb(writeTemp("element.pdb", line), 1, false);
        ASSERT_EQ(r.atoms.size(), 1u) << c.columns << "|" << c.name;
        EXPECT_STREQ(r.atoms[0].element, c.element) << c.columns << "|" << c.name;
        EXPECT_FLOAT_EQ(r.atoms[0].radius, c.radius) << c.element;
        EXPECT_FLOAT_EQ(r.atoms[0].mass, c.mass) << c.element;
    }
}

TEST(PdbReader, ShortLinesLeaveTheMissingColumnsEmpty) {
    const std::string full = atomLine("ATOM", 5, " CA ", ' ', "ALA", 'A', 3, 1.25, -2.5, 3.75, " C");
    const std::string pdb = full.substr(0, 54) + "\n"    // ends after z
                            + full.substr(0, 66) + "\n"  // ends after the temperature factor
                            + full.substr(0, 44) + "\n"  // ends inside y, after "  -2.5"
                            + full.substr(0, 27) + "\n"  // ends after the insertion code
                            + full.substr(0, 14);        // last line, no newline, ends inside the name
    const std::string path = writeTemp("short.pdb", pdb);
    sRead r = parseWithReader(path, 1, false);
    ASSERT_EQ(r.atoms.size(), 5u);
    EXPECT_EQ(r.atoms[0].occupancy, 0.0f);
    EXPECT_EQ(r.atoms[0].tempFactor, 0.0f);
    EXPECT_STREQ(r.atoms[0].segID, "");
    EXPECT_EQ(r.atoms[0].position.z, f32(3.75));
    EXPECT_FLOAT_EQ(r.atoms[1].occupancy, 1.0f);
    EXPECT_STREQ(r.atoms[1].element, "C");  // from the name: no element columns
    EXPECT_EQ(r.atoms[2].position.x, f32(1.25));
    EXPECT_EQ(r.atoms[2].position.y, f32(-2.5));  // "  -2.5" of the cut field
    EXPECT_EQ(r.atoms[2].position.z, 0.0);
    EXPECT_EQ(r.atoms[3].resSeq, 3);
    EXPECT_EQ(r.atoms[3].position.x, 0.0);
    EXPECT_STREQ(r.atoms[4].name, "C");  // columns 12-13 only
    EXPECT_STREQ(r.atoms[4].resName, "   ");
    EXPECT_EQ(r.atoms[4].resSeq, 0);
    // Those made-up coordinates are not a structure: the first line cut inside them is named.
    EXPECT_EQ(r.reader->unreadableLine, 3);
    sStructureFile file = readStructure(path, false);
    EXPECT_EQ(file.error, path + ", line 3: the y coordinate (columns 39-46) is cut off: the line ends at column 44");
    EXPECT_TRUE(file.molecule.atoms.empty());
}

TEST(PdbReader, CoordinatesThatAreNotNumbersRefuseTheStructure) {
    const std::string base = atomLine("ATOM", 1, " CA ", ' ', "ALA", 'A', 1, 0, 0, 0, " C");
    const std::string notANumber = "\" is not a finite number of at most 8 digits";
    const struct {
        char const* field;  // 8 columns put into x, and 6 into the occupancy
        double lenient;     // what the reader's columns give
        std::string problem;
    } cases[] = {
        {"     nan", 0.0, "the x coordinate (columns 31-38) \"     nan" + notANumber},
        {"     inf", 0.0, "the x coordinate (columns 31-38) \"     inf" + notANumber},
        {"    -INF", 0.0, "the x coordinate (columns 31-38) \"    -INF" + notANumber},
        {"   1e400", 0.0, "the x coordinate (columns 31-38) \"   1e400" + notANumber},
        {"  1.0e30", 1e30, "the x coordinate (columns 31-38) \"  1.0e30" + notANumber},  // no place for an atom
        {"     abc", 0.0, "the x coordinate (columns 31-38) \"     abc" + notANumber},
        {"        ", 0.0, "the x coordinate (columns 31-38) is blank"},
        {"  12.5xy", 12.5, "the x coordinate (columns 31-38) \"  12.5xy" + notANumber},
        {"  \t12.50", 12.5, "a tab in column 33: the fields of an atom line stand in fixed columns, not between tabs"},
        {"  -0.125", -0.125, ""},
        {"99999999", 99999999.0, ""},  // the widest number the columns hold
    };
    for (auto const& c : cases) {
        std::string line = base;
        line.replace(30, 8, c.field);
        line.replace(54, 6, std::string(c.field).substr(2));
        const std::string path = writeTemp("numbers.pdb", "REMARK first\n" + line);
        sRead r = parseWithReader(path, 1, false);
        ASSERT_EQ(r.atoms.size(), 1u);
        EXPECT_EQ(r.atoms[0].position.x, f32(c.lenient)) << c.field;
        EXPECT_TRUE(std::isfinite(r.atoms[0].occupancy)) << c.field;
        sStructureFile file = readStructure(path, false);
        if (!c.problem.empty()) {
            EXPECT_EQ(file.error, path + ", line 2: " + c.problem) << c.field;
            EXPECT_TRUE(file.molecule.atoms.empty());
        } else {
            EXPECT_TRUE(file.isRead()) << c.field << file.error;
            ASSERT_EQ(file.molecule.atoms.size(), 1u);
            EXPECT_EQ(file.molecule.atoms[0].position.x, f32(c.lenient));
        }
    }
    // A whole line separated by tabs is an atom line that cannot be read, not a line left out.
    const std::string tabs = "ATOM\t1\tCA\tALA\tA\t1\t1.000\t2.000\t3.000\t1.00\t0.00\n";
    EXPECT_NE(readStructure(writeTemp("tabs.pdb", tabs), false).error.find("line 1: a tab in column 5"),
              std::string::npos);
    // An unreadable line of an atom the filters drop (a water here) does not matter.
    std::string water = atomLine("HETATM", 2, " O  ", ' ', "HOH", 'A', 2, 0, 0, 0, " O");
    water.replace(30, 8, "     nan");
    EXPECT_TRUE(readStructure(writeTemp("water.pdb", base + water), true).isRead());
}

TEST(PdbReader, LineEndsOfEveryKindSeparateLines) {
    const std::string a = atomLine("ATOM", 1, " N  ", ' ', "ALA", 'A', 1, 1, 2, 3, " N");
    const std::string b = atomLine("ATOM", 2, " CA ", ' ', "ALA", 'A', 1, 4, 5, 6, " C");
    const std::string c = atomLine("ATOM", 3, " C  ", ' ', "ALA", 'A', 1, 7, 8, 9, " C");
    auto withEnds = [](std::string line, std::string const& end) { return line.substr(0, line.size() - 1) + end; };
    for (std::string const& end : {std::string("\n"), std::string("\r\n"), std::string("\r")}) {
        const std::string text = withEnds(a, end) + withEnds(b, end) + "TER" + end + withEnds(c, end) + "END" + end;
        sRead r = readPdb(writeTemp("ends.pdb", text), 1, false);
        ASSERT_EQ(r.atoms.size(), 3u) << int(end.size());
        EXPECT_EQ(r.chains.size(), 2u);
        EXPECT_EQ(r.atoms[2].position.z, 9.0);
        EXPECT_STREQ(r.atoms[1].element, "C");
        EXPECT_FALSE(r.reader->hasMoreModels);
    }
    // A segment identifier right before a DOS line end keeps no CR.
    const std::string segment = a.substr(0, 72) + "SEG\r\n";
    sRead r = readPdb(writeTemp("segment.pdb", segment), 1, false);
    ASSERT_EQ(r.atoms.size(), 1u);
    EXPECT_STREQ(r.atoms[0].segID, "SEG");
}

TEST(PdbReader, TinyAndEmptyFilesGiveNoAtoms) {
    for (std::string text : {"", "A", "ATOM ", "END", "\n\n", "REMARK"}) {
        const std::string path = writeTemp("tiny.pdb", text);
        sRead r = readPdb(path);
        EXPECT_EQ(countAtomLines(path), 0) << text;
        EXPECT_EQ(r.countedChains, 0) << text;
        EXPECT_EQ(r.reader->nAtoms, 0) << text;
        EXPECT_EQ(r.reader->nSegments, 0) << text;
        EXPECT_FALSE(r.reader->hasMoreModels) << text;
    }
}

TEST(PdbReader, PathsThatAreNotReadableFilesAreRefusedAndEndARunWithStatusOne) {
    const std::string directory = ::testing::TempDir();
    const std::string fifo = writeTemp("placeholder", "") + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (std::string const& path : {std::string("/nonexistent/dir/none.pdb"), directory, fifo}) {
        // The reader and the reading function say so and print nothing (a FIFO must not block).
        std::string printed = captureStdout([&] {
            cClassicalParserPDB reader;
            int nChains = 0;
            int nAtoms = 0;
            EXPECT_FALSE(reader.readFile(path, nChains, nAtoms, 1, 0)) << path;
            sStructureFile file = readStructure(path, true);
            EXPECT_FALSE(file.isRead()) << path;
            EXPECT_EQ(file.error, "could not open pdb file " + path);
            EXPECT_TRUE(file.molecule.atoms.empty());
        });
        EXPECT_EQ(printed, "");
        // A structure a run is given ends it.
        cRunError const error = thrownRunError([&] { readStructureOrEndRun(path, true); });
        EXPECT_EQ(error.status(), 1) << path;
        EXPECT_EQ(error.stream(), cRunError::eStream::standardOutput);
        EXPECT_EQ(std::string(error.what()), "Error: could not open pdb file " + path + "\n");
    }
    unlink(fifo.c_str());
}

TEST(PdbReader, SegmentModesDelimitChains) {
    const std::string pdb = atomLine("ATOM", 1, " CA ", ' ', "ALA", 'A', 1, 0, 0, 0) +
                            atomLine("ATOM", 2, " CA ", ' ', "GLY", 'A', 2, 0, 0, 0) +
                            atomLine("ATOM", 3, " CA ", ' ', "SER", 'B', 7, 0, 0, 0) + "TER\n" +
                            atomLine("ATOM", 4, " CA ", ' ', "LYS", 'B', 9, 0, 0, 0) + "END\n";
    const std::string path = writeTemp("modes.pdb", pdb);
    // Mode 1: chains end at TER only; mode 0: also at a change of chain identifier; mode 2: one chain.
    const struct {
        int mode;
        std::vector<std::vector<int>> chains;  // firstAtom, nAtoms, firstResSeq, lastResSeq
    } cases[] = {
        {1, {{0, 3, 1, 7}, {3, 1, 9, 9}}}, {0, {{0, 2, 1, 2}, {2, 1, 7, 7}, {3, 1, 9, 9}}}, {2, {{0, 4, 1, 9}}}};
    for (auto const& c : cases) {
        sRead r = readPdb(path, c.mode);
        ASSERT_EQ(r.countedChains, static_cast<int>(c.chains.size())) << "mode " << c.mode;
        ASSERT_EQ(r.reader->nSegments, r.countedChains) << "mode " << c.mode;
        for (std::size_t i = 0; i < c.chains.size(); ++i) {
            cPDBSegment const& s = r.chains[i];
            EXPECT_EQ((std::vector<int>{s.firstAtom, s.nAtoms, s.firstResSeq, s.lastResSeq}), c.chains[i])
                << "mode " << c.mode << " chain " << i;
        }
        for (cPDBAtom const& a : r.atoms) EXPECT_LT(a.segment, r.reader->nSegments);
    }
}

TEST(PdbReader, WatersAfterTerMakeAnEmptySecondChain) {
    // 1ubi.pdb: the last residue, TER, three waters, END.
    sRead r = readPdb(fixture("reader_water_ter.pdb"));
    ASSERT_EQ(r.countedChains, 2);
    EXPECT_EQ(countAtomLines(fixture("reader_water_ter.pdb")), 8);
    EXPECT_EQ(r.reader->nAtoms, 5);
    EXPECT_EQ(r.reader->nWaters, 3);
    EXPECT_EQ(r.chains[0].firstAtom, 0);
    EXPECT_EQ(r.chains[0].nAtoms, 5);
    EXPECT_EQ(r.chains[0].firstResSeq, 76);
    EXPECT_EQ(r.chains[0].lastResSeq, 76);
    EXPECT_EQ(r.chains[1].firstAtom, 5);
    EXPECT_EQ(r.chains[1].nAtoms, 0);
    EXPECT_EQ(r.chains[1].firstResSeq, 77);
    EXPECT_EQ(r.chains[1].lastResSeq, 79);
    EXPECT_TRUE(r.chains[1].residues.empty());
    EXPECT_EQ(sequenceOf(r.chains), "G");
    // Lines of 70 characters: temperature factor read, no segment identifier, element from the name.
    EXPECT_FLOAT_EQ(r.atoms[4].tempFactor, 40.0f);
    EXPECT_STREQ(r.atoms[4].name, "OXT");
    EXPECT_STREQ(r.atoms[4].element, "O");
}

TEST(PdbReader, KeepsTheFirstAlternateLocationWithItsHydrogens) {
    // 1ejg.pdb residues 1 (A/B) and 22 (PRO A, SER B and C). Kept, counted by hand: residue 1 seven heavy
    // atoms (blank or A) and the nine hydrogens of location A; residue 22 N, six PRO A atoms and the seven
    // PRO A hydrogens. The hydrogens of locations B and C go with their heavy atoms.
    sRead r = readPdb(fixture("reader_altloc.pdb"));
    EXPECT_EQ(countAtomLines(fixture("reader_altloc.pdb")), 56);
    ASSERT_EQ(r.reader->nAtoms, 30);
    int hydrogens = 0;
    std::set<std::string> kept;
    for (cPDBAtom const& a : r.atoms) {
        hydrogens += a.isHydrogen() ? 1 : 0;
        EXPECT_NE(a.altLoc[0], 'B') << a.serial;
        EXPECT_NE(a.altLoc[0], 'C') << a.serial;
        EXPECT_TRUE(kept.insert(std::to_string(a.resSeq) + a.name).second) << "twice: " << a.serial;
    }
    EXPECT_EQ(hydrogens, 16);
    EXPECT_EQ(sequenceOf(r.chains), "TP");

    // Hand-made orders (location and residue number per atom): B before A keeps both; numbered locations are all
    // kept; C after A is dropped, also when a blank atom of the residue (a hydrogen of both locations, as in
    // 1ejg.pdb THR 39) comes between; a residue of location B alone after a residue of location A is kept.
    const struct {
        std::vector<std::pair<char, int>> altLocs;
        int kept;
    } cases[] = {{{{'B', 1}, {'A', 1}}, 2},
                 {{{'1', 1}, {'2', 1}, {'3', 1}}, 3},
                 {{{'A', 1}, {'C', 1}}, 1},
                 {{{'A', 1}, {' ', 1}, {'B', 1}}, 2},
                 {{{'A', 1}, {'B', 1}, {' ', 1}}, 2},
                 {{{'A', 1}, {'B', 2}}, 2},
                 {{{'A', 1}, {'B', 1}, {'B', 2}, {'A', 2}}, 3}};
    for (auto const& c : cases) {
        // The same orders of heavy atoms and of hydrogens.
        for (bool hydrogen : {false, true}) {
            std::string pdb, order;
            int serial = 0;
            for (auto const& [alt, resSeq] : c.altLocs) {
                pdb += hydrogen ? atomLine("ATOM", ++serial, " HB ", alt, "SER", 'A', resSeq, 0, 0, 0, " H")
                                : atomLine("ATOM", ++serial, " CB ", alt, "SER", 'A', resSeq, 0, 0, 0, " C");
                order += std::string(1, alt) + std::to_string(resSeq) + " ";
            }
            sRead hand = readPdb(writeTemp("alt.pdb", pdb));
            EXPECT_EQ(hand.reader->nAtoms, c.kept) << order << (hydrogen ? "hydrogens" : "");
        }
    }
}

TEST(PdbReader, AminoNucleicOnlyDropsLigandsWithTheirHydrogens) {
    // 1a1p.pdb residue 13 (THR, 14 atoms) and the NH2 cap (HETATM, one N, two H).
    sRead only = readPdb(fixture("reader_ligand_hydrogens.pdb"), 1, true);
    sRead all = readPdb(fixture("reader_ligand_hydrogens.pdb"), 1, false);
    EXPECT_EQ(only.reader->nAtoms, 14);
    EXPECT_EQ(all.reader->nAtoms, 17);
    for (int i = 0; i < only.reader->nAtoms; ++i) EXPECT_STREQ(only.atoms[i].resName, "THR");
    EXPECT_STREQ(all.atoms[14].name, "N");
    EXPECT_STREQ(all.atoms[15].name, "1HN");
    EXPECT_EQ(all.atoms[15].hetero, 1);
    EXPECT_EQ(all.atoms[14].resType, PDBResType::UNKNOWN);
    EXPECT_EQ(sequenceOf(only.chains), "T");
}

TEST(PdbReader, ProtonationStateNamesAreTheirAminoAcids) {
    // A CHARMM histidine (HSD) and an AMBER disulfide cysteine (CYX) with their hydrogens, between two alanines:
    // every atom is kept and every residue has its letter.
    const std::string pdb = atomLine("ATOM", 1, " CA ", ' ', "ALA", 'A', 1, 0, 0, 0, " C") +
                            atomLine("ATOM", 2, " CA ", ' ', "HSD", 'A', 2, 4, 0, 0, " C") +
                            atomLine("ATOM", 3, " HD1", ' ', "HSD", 'A', 2, 4, 1, 0, " H") +
                            atomLine("ATOM", 4, " CA ", ' ', "CYX", 'A', 3, 8, 0, 0, " C") +
                            atomLine("ATOM", 5, " HA ", ' ', "CYX", 'A', 3, 8, 1, 0, " H") +
                            atomLine("ATOM", 6, " CA ", ' ', "LYN", 'A', 4, 12, 0, 0, " C") + "END\n";
    sRead r = readPdb(writeTemp("protonation.pdb", pdb));
    EXPECT_EQ(r.reader->nAtoms, 6);
    EXPECT_EQ(sequenceOf(r.chains), "AHCK");
    EXPECT_EQ(r.atoms[1].resType, PDBResType::HIS);
    EXPECT_EQ(r.atoms[3].resType, PDBResType::CYS);
}

TEST(PdbReader, EveryResidueWithACAlphaGetsOneCodeEvenWhenItsHydrogensComeFirst) {
    // 1a1p.pdb residues 1-3 (ILE, CYS, VAL) with the hydrogen lines of CYS 2 moved before its heavy atoms.
    sRead r = readPdb(fixture("reader_hydrogens_first.pdb"));
    ASSERT_EQ(r.chains.size(), 1u);
    EXPECT_EQ(sequenceOf(r.chains), "ICV");
    EXPECT_EQ(residueKeys(r.chains), (std::vector<int>{1, 2, 3}));

    // Residues are counted over all chains; keys run on across chains; a residue without a C-alpha takes a key
    // but gives no code; an unknown residue name gives 'x'.
    std::string inserted = atomLine("ATOM", 7, " CA ", ' ', "MSE", 'B', 2, 0, 0, 0);
    inserted[26] = 'A';  // insertion code
    const std::string pdb = atomLine("ATOM", 1, " CA ", ' ', "ALA", 'A', 1, 0, 0, 0) +
                            atomLine("ATOM", 2, " CA ", ' ', "ALA", 'A', 1, 0, 0, 0) +    // same residue
                            atomLine("HETATM", 3, " O  ", ' ', "HOH", 'A', 2, 0, 0, 0) +  // dropped
                            atomLine("ATOM", 4, " N  ", ' ', "GLY", 'A', 1, 0, 0, 0) +    // same key: same residue
                            "TER\n" + atomLine("ATOM", 5, " CB ", ' ', "SER", 'B', 1, 0, 0, 0) +
                            atomLine("ATOM", 6, " CA ", ' ', "MSE", 'B', 2, 0, 0, 0) + inserted + "END\n";
    sRead two = readPdb(writeTemp("residues.pdb", pdb));
    ASSERT_EQ(two.chains.size(), 2u);
    EXPECT_EQ(residueKeys({two.chains[0]}), (std::vector<int>{1}));
    EXPECT_EQ(residueKeys({two.chains[1]}), (std::vector<int>{3, 4}));
    EXPECT_EQ(sequenceOf(two.chains), "Axx");
}

TEST(PdbReader, PqrColumnsGiveChargeAndRadius) {
    // A PQR line with fixed columns, one as written by a converter with wider numbers (1ubi.pqr), and one whose
    // fixed columns touch.
    const std::string fixedColumns = "ATOM      1  N   MET A   1      27.343  24.294   2.683-0.300 1.850\n";
    const std::string converter = "ATOM      2  CA  MET A   1      26.381  25.361   2.894  0.0221 1.9080\n";
    const std::string touching = "ATOM      3  C   MET A   1      26.997  26.557   3.583-0.57110.125\n";
    sRead r = readPdb(writeTemp("charges.pqr", fixedColumns + converter + touching));
    ASSERT_EQ(r.atoms.size(), 3u);
    EXPECT_FLOAT_EQ(r.atoms[0].charge, -0.3f);
    EXPECT_FLOAT_EQ(r.atoms[0].pqrRadius, 1.85f);
    EXPECT_FLOAT_EQ(r.atoms[1].charge, 0.0221f);
    EXPECT_FLOAT_EQ(r.atoms[1].pqrRadius, 1.908f);
    EXPECT_FLOAT_EQ(r.atoms[2].charge, -0.571f);
    EXPECT_FLOAT_EQ(r.atoms[2].pqrRadius, 10.125f);
    for (cPDBAtom const& a : r.atoms) {
        EXPECT_EQ(a.occupancy, 0.0f);
        EXPECT_EQ(a.tempFactor, 0.0f);
    }
    // Fields separated by whitespace, as the PQR format defines them, with and without a chain, with an
    // insertion code: read by field, not by column.
    const std::string spaced =
        "ATOM 1 N MET A 1 27.343 24.294 2.683 -0.3 1.85\n"
        "ATOM\t2\tCA\tMET\t1\t26.381\t25.361\t2.894\t0.0221\t1.908\n"
        "HETATM 3 ZN ZN B 52A 1 2 3 2.0 1.1\n";
    sRead w = readPdb(writeTemp("spaced.pqr", spaced), 0, false);
    ASSERT_EQ(w.atoms.size(), 3u);
    EXPECT_STREQ(w.atoms[0].name, "N");
    EXPECT_STREQ(w.atoms[0].resName, "MET");
    EXPECT_STREQ(w.atoms[0].chainID, "A");
    EXPECT_EQ(w.atoms[0].position.x, f32(27.343));
    EXPECT_EQ(w.atoms[0].position.z, f32(2.683));
    EXPECT_FLOAT_EQ(w.atoms[0].charge, -0.3f);
    EXPECT_FLOAT_EQ(w.atoms[0].pqrRadius, 1.85f);
    EXPECT_EQ(w.atoms[1].serial, 2);
    EXPECT_STREQ(w.atoms[1].chainID, " ");
    EXPECT_EQ(w.atoms[1].resSeq, 1);
    EXPECT_EQ(w.atoms[1].position.y, f32(25.361));
    EXPECT_FLOAT_EQ(w.atoms[1].pqrRadius, 1.908f);
    EXPECT_STREQ(w.atoms[2].resName, " ZN");
    EXPECT_STREQ(w.atoms[2].chainID, "B");
    EXPECT_EQ(w.atoms[2].resSeq, 52);
    EXPECT_STREQ(w.atoms[2].iCode, "A");
    EXPECT_STREQ(w.atoms[2].element, "Z");  // from the name, as without element columns
    // Segment mode 0 starts a chain at each change of the chains read by field.
    EXPECT_EQ(w.chains.size(), 3u);

    // The same lines in a PDB file are occupancy and temperature factor by column.
    sRead asPdb = readPdb(writeTemp("charges.pdb", fixedColumns));
    EXPECT_FLOAT_EQ(asPdb.atoms[0].occupancy, -0.3f);
    EXPECT_FLOAT_EQ(asPdb.atoms[0].tempFactor, 1.85f);
    EXPECT_EQ(asPdb.atoms[0].charge, 0.0f);
}

TEST(PdbReader, MissingResidueEntriesAreListedPerChain) {
    const std::string pdb =
        "REMARK 465 MISSING RESIDUES\n"
        "REMARK 465   M RES C SSSEQI\n"
        "REMARK 465     MET A    -1\n"
        "REMARK 465     GLY A     0\n"
        "REMARK 465     SER B    40\n" +
        atomLine("ATOM", 1, " CA ", ' ', "ALA", 'A', 1, 0, 0, 0) + "TER\n" +
        atomLine("ATOM", 2, " CA ", ' ', "ALA", 'B', 38, 0, 0, 0) + "END\n";
    std::string printed;
    sRead r;
    printed = captureStdout([&] { r = readPdb(writeTemp("missing.pdb", pdb)); });
    EXPECT_EQ(printed, "");  // only later models report the header
    ASSERT_EQ(r.reader->sequences.count('A'), 1u);
    ASSERT_EQ(r.reader->sequences.count('B'), 1u);
    cSequence const& a = r.reader->sequences.at('A');
    EXPECT_EQ(std::vector<int>(a.missingResidues.begin(), a.missingResidues.end()), (std::vector<int>{-1, 0}));
    EXPECT_EQ(a.firstResSeq, -1);
    EXPECT_EQ(a.offset, 2);
    EXPECT_FALSE(a.firstObserved);
    EXPECT_TRUE(a.lastObserved);
    cSequence const& b = r.reader->sequences.at('B');
    EXPECT_EQ(std::vector<int>(b.missingResidues.begin(), b.missingResidues.end()), (std::vector<int>{40}));
    EXPECT_EQ(b.lastResSeq, 40);
    EXPECT_FALSE(b.lastObserved);
    EXPECT_EQ(r.reader->nAtoms, 2);
}

TEST(PdbReader, LaterModelsUseTheFirstModelsFilterAndMismatchedModelsAreDropped) {
    // 2k39_truncated.pdb residues 1-2 of models 1-3 (36 atoms with hydrogens); model 3 lacks its last hydrogen.
    const std::string path = fixture("reader_models.pdb");
    sRead r = readPdb(path);
    ASSERT_EQ(r.reader->nAtoms, 36);
    ASSERT_TRUE(r.reader->hasMoreModels);
    const std::string text = readFile(path);
    const long model2 = static_cast<long>(text.find("ATOM", text.find("MODEL        2")));
    EXPECT_EQ(r.reader->position, model2);

    cTrajectory trajectory(nullptr);
    trajectory.nAtoms = 36;
    std::vector<int> counts;
    EXPECT_EQ(readLaterModels(*r.reader, trajectory, true, &counts), 2);
    EXPECT_EQ(counts, (std::vector<int>{36, 35}));
    ASSERT_EQ(trajectory.frames.size(), 1u);  // model 3 is not a frame
    ASSERT_EQ(trajectory.frames[0].size(), 36u);
    // Model 2 as the file gives it: its first atom line and its last hydrogen, HE22 GLN.
    auto const& frame = trajectory.frames[0];
    const std::string model2Text = text.substr(static_cast<std::size_t>(model2));
    double x, y, z;
    ASSERT_EQ(std::sscanf(model2Text.c_str() + 30, "%8lf%8lf%8lf", &x, &y, &z), 3);
    EXPECT_EQ(frame[0].x, f32(x));
    EXPECT_EQ(frame[0].y, f32(y));
    EXPECT_EQ(frame[0].z, f32(z));
    const std::size_t he22 = model2Text.find("HE22 GLN");
    ASSERT_NE(he22, std::string::npos);
    ASSERT_EQ(std::sscanf(model2Text.c_str() + he22 - 12 + 30, "%8lf%8lf%8lf", &x, &y, &z), 3);
    EXPECT_EQ(frame[35].x, f32(x));
    EXPECT_EQ(frame[35].z, f32(z));
    EXPECT_NE(frame[35], r.atoms[35].position);  // a different model, not a copy of the first
}

TEST(PdbReader, ModelLookAheadAndMissingResidueHeaderBetweenModels) {
    const std::string atom1 = atomLine("ATOM", 1, " CA ", ' ', "ALA", 'A', 1, 1, 2, 3);
    const std::string atom2 = atomLine("ATOM", 2, " CA ", ' ', "GLY", 'A', 2, 4, 5, 6);
    // A trailing END after the last ENDMDL is no further model.
    sRead one = readPdb(writeTemp("one.pdb", "MODEL 1\n" + atom1 + atom2 + "ENDMDL\nEND\n"));
    EXPECT_FALSE(one.reader->hasMoreModels);

    const std::string pdb = "MODEL 1\n" + atom1 + atom2 + "ENDMDL\nMODEL 2\n" + atom1 + atom2 +
                            "ENDMDL\nREMARK 465   M RES C SSSEQI\nMODEL 3\n" + atom2 + atom1 + "ENDMDL\n";
    sRead r = readPdb(writeTemp("three.pdb", pdb));
    cTrajectory trajectory(nullptr);
    trajectory.nAtoms = 2;
    int calls = 0;
    const std::string printed = captureStdout([&] { calls = readLaterModels(*r.reader, trajectory, true); });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(printed, "Missing Residues:\n");
    ASSERT_EQ(trajectory.frames.size(), 2u);
    EXPECT_EQ(trajectory.frames[1][0], cVector3(4, 5, 6));  // the atoms as model 3 lists them
    EXPECT_EQ(r.reader->position, static_cast<long>(pdb.size()));

    // Without a last frame nothing is written and nothing removed.
    cTrajectory empty(nullptr);
    empty.nAtoms = 2;
    long position = static_cast<long>(pdb.find("MODEL 2"));
    bool more = false;
    captureStdout([&] { more = r.reader->parseFields(nullptr, empty, position, true); });
    EXPECT_TRUE(more);
    EXPECT_TRUE(empty.frames.empty());
    EXPECT_EQ(r.reader->nAtoms, 2);
}

namespace {

// The counts of one real structure file, as tests/data/reader_counts.py gives them.
struct sRealFileCounts {
    char const* file;
    int linesCounted;
    int chains;
    int kept;
    int waters;
    int hydrogens;
    int hetero;
    int sequenceLength;
    int frames;
};

void expectCounts(std::string const& path, sRealFileCounts const& c) {
    SCOPED_TRACE(c.file);
    sRead r = readPdb(path);
    EXPECT_EQ(countAtomLines(path), c.linesCounted);
    EXPECT_EQ(r.countedChains, c.chains);
    EXPECT_EQ(r.reader->nSegments, c.chains);
    EXPECT_EQ(r.reader->nAtoms, c.kept);
    EXPECT_EQ(r.reader->nWaters, c.waters);
    int hydrogens = 0, hetero = 0, inChains = 0;
    for (cPDBAtom const& a : r.atoms) {
        hydrogens += a.isHydrogen() ? 1 : 0;
        hetero += a.hetero;
        EXPECT_FALSE(a.isWater());
        ASSERT_TRUE(std::isfinite(a.position.x) && std::isfinite(a.position.y) && std::isfinite(a.position.z));
    }
    for (cPDBSegment const& s : r.chains) {
        EXPECT_EQ(s.firstAtom, inChains);
        inChains += s.nAtoms;
    }
    EXPECT_EQ(inChains, c.kept);
    EXPECT_EQ(hydrogens, c.hydrogens);
    EXPECT_EQ(hetero, c.hetero);
    EXPECT_EQ(static_cast<int>(sequenceOf(r.chains).size()), c.sequenceLength);
    const std::vector<int> keys = residueKeys(r.chains);
    for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1], keys[i]);
    EXPECT_EQ(r.reader->hasMoreModels, c.frames > 0);

    cTrajectory trajectory(nullptr);
    trajectory.nAtoms = r.reader->nAtoms;
    readLaterModels(*r.reader, trajectory, true);
    EXPECT_EQ(static_cast<int>(trajectory.frames.size()), c.frames);
}

}  // namespace

TEST(PdbReader, ReadsEveryRealStructure) {
    // Counts of tests/data/reader_counts.py, a short Python script written apart from the reader (its rules are
    // stated at its top): hydrogens pass the residue and alternate-location tests with the other atoms, and
    // protonation-state names (adk's HSD) are amino acids.
    const sRealFileCounts cases[] = {
        {"1a1p.pdb", 208, 1, 205, 0, 98, 0, 13, 0},
        {"1ejg.pdb", 831, 1, 637, 0, 310, 0, 46, 0},
        {"1ubi.pdb", 683, 2, 602, 81, 0, 0, 76, 0},
        {"1ubi.pqr", 1474, 1, 1231, 81, 629, 0, 76, 0},
        {"2k39_truncated.pdb", 167, 1, 167, 0, 89, 0, 10, 2},
        {"3mht.pdb", 3211, 4, 3115, 70, 0, 0, 327, 0},
        {"adk_closed.pdb", 3341, 1, 3341, 0, 1685, 0, 214, 0},
        {"adk_open.pdb", 3341, 1, 3341, 0, 1685, 0, 214, 0},
        {"nmr_neopetrosiamide.pdb", 392, 1, 374, 0, 173, 0, 27, 23},
        {"reader_hybrid36.pdb", 33, 2, 33, 0, 0, 0, 4, 0},
    };
    for (auto const& c : cases) expectCounts(fixture(c.file), c);
}

TEST(PdbReader, ReadsASmallProteinInThousandsOfWaters) {
    expectCounts(fixture("cobrotoxin.pdb"), {"cobrotoxin.pdb", 19385, 1, 918, 9224, 438, 0, 62, 0});
}

TEST(PdbReader, RealFileDetails) {
    {
        // The sequence of the file's SEQRES records.
        sRead r = readPdb(fixture("1ubi.pdb"));
        EXPECT_EQ(sequenceOf(r.chains), "MQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG");
    }
    {
        // Charge and radius sums over the non-water atoms, by awk over the last two fields of each line.
        sRead r = readPdb(fixture("1ubi.pqr"));
        double charge = 0, radius = 0;
        for (cPDBAtom const& a : r.atoms) {
            charge += a.charge;
            radius += a.pqrRadius;
            EXPECT_EQ(a.occupancy, 0.0f);
        }
        EXPECT_NEAR(charge, 0.0, 1e-3);
        EXPECT_NEAR(radius, 1894.7154, 1e-2);
        EXPECT_FLOAT_EQ(r.atoms[0].charge, 0.1592f);
        EXPECT_FLOAT_EQ(r.atoms[0].pqrRadius, 1.824f);
        EXPECT_FLOAT_EQ(r.atoms[3].charge, -0.5713f);
    }
    {
        // Hybrid-36 serial numbers, in atom lines of the ribosome 6zu5 around the change from decimal: "99999",
        // then "A0000" (100000), and the file's last atom "A1E6M": 10*36^4 + 1*36^3 + 14*36^2 + 6*36 + 22
        // = 16861198, minus 10*36^4 = 16796160, plus 100000 gives 165038.
        sRead r = readPdb(fixture("reader_hybrid36.pdb"));
        ASSERT_EQ(r.atoms.size(), 33u);
        EXPECT_EQ(r.atoms[12].serial, 99999);
        EXPECT_EQ(r.atoms[13].serial, 100000);
        EXPECT_EQ(r.atoms.back().serial, 165038);
        bool increasing = true;
        for (std::size_t i = 1; i < r.atoms.size(); ++i) increasing &= r.atoms[i].serial > r.atoms[i - 1].serial;
        EXPECT_TRUE(increasing);
        EXPECT_STREQ(r.atoms[13].name, "CG");  // "ATOM  A0000  CG  ASN n  43"
        EXPECT_STREQ(r.atoms[13].chainID, "n");
        EXPECT_EQ(r.atoms[13].resSeq, 43);
    }
    {
        // 3mht.pdb: chain changes without TER separate chains in mode 0 (DNA chains C and D, protein A, ligand
        // and water groups).
        sRead r = readPdb(fixture("3mht.pdb"), 0);
        EXPECT_EQ(r.countedChains, 7);
        EXPECT_EQ(r.reader->nSegments, 7);
        sRead hetero = readPdb(fixture("3mht.pdb"), 1, false);
        EXPECT_EQ(hetero.reader->nAtoms, 3141);  // 26 atoms of the SAH ligand come in
    }
    {
        // The last frame of the NMR ensemble is model 24, whose first atom line is N PHE A 1.
        sRead r = readPdb(fixture("nmr_neopetrosiamide.pdb"));
        cTrajectory trajectory(nullptr);
        trajectory.nAtoms = r.reader->nAtoms;
        readLaterModels(*r.reader, trajectory, true);
        ASSERT_EQ(trajectory.frames.size(), 23u);
        EXPECT_EQ(trajectory.frames.back()[0], cVector3(f32(-9.002), f32(-0.083), f32(-0.249)));
    }
}
