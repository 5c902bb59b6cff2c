// Hybrid-36 numbers of fixed-width columns: reading, writing and their round trip through an atom line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "structureFile.h"
#include "tempDirectory.h"
#include "cPDBAtom.h"
#include "hybrid36.h"

namespace {

TEST(Hybrid36, ValuesWorkedByHand) {
    struct Case {
        const char* text;
        int width;
        int value;
    };
    // Upper case starts at 10^w with "A" followed by zeros (10 * 36^(w-1) in base 36); lower case follows the
    // 26 * 36^(w-1) upper-case numbers.
    const Case cases[] = {{"99999", 5, 99999},
                          {"A0000", 5, 100000},
                          {"A0001", 5, 100001},
                          {"A000Z", 5, 100035},
                          {"A0010", 5, 100036},
                          {"ZZZZZ", 5, 100000 + 26 * 1679616 - 1},
                          {"a0000", 5, 100000 + 26 * 1679616},
                          {"A000", 4, 10000},
                          {"9999", 4, 9999},
                          {"B000", 4, 10000 + 46656},
                          {"zzzz", 4, 10000 + 2 * 26 * 46656 - 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(readHybrid36(c.text, c.width), c.value) << c.text;
        EXPECT_EQ(hybrid36Text(c.value, c.width), c.text) << c.value;
    }
    // Decimal fields with blanks, signs and no digits; mixed-case or foreign characters are not numbers.
    EXPECT_EQ(readHybrid36("   42", 5), 42);
    EXPECT_EQ(readHybrid36("  -42", 5), -42);
    EXPECT_EQ(readHybrid36("     ", 5), 0);
    EXPECT_EQ(readHybrid36("Aa000", 5), 0);
    EXPECT_EQ(readHybrid36("A00-0", 5), 0);
    // Outside the encodable range the decimal text is kept (wider than the field).
    EXPECT_EQ(hybrid36Text(-42, 5), "-42");
    EXPECT_EQ(hybrid36Text(10000 + 2 * 26 * 46656, 4), std::to_string(10000 + 2 * 26 * 46656));
}

TEST(Hybrid36, WideSerialAndResidueNumbersKeepTheColumnsOfAnAtomLine) {
    cPDBAtom atom;
    std::snprintf(atom.name, sizeof atom.name, "CA");
    std::snprintf(atom.resName, sizeof atom.resName, "GLY");
    atom.chainID[0] = 'B';
    atom.chainID[1] = '\0';
    atom.altLoc[0] = ' ';
    atom.altLoc[1] = '\0';
    atom.iCode[0] = ' ';
    atom.iCode[1] = '\0';
    atom.hetero = 0;
    atom.serial = 123456;
    atom.resSeq = 12345;
    atom.position = cVector3(1.5, -2.25, 3.125);
    atom.occupancy = 1.0f;
    atom.tempFactor = 20.0f;

    const std::string listing = atom.listingLine();
    EXPECT_EQ(listing.size(), 66u);
    EXPECT_EQ(listing.substr(6, 5), hybrid36Text(123456, 5));
    EXPECT_EQ(listing.substr(22, 4), hybrid36Text(12345, 4));

    TempDirectory temp;
    const std::string pdbPath = temp.file("atom.pdb");
    FILE* file = std::fopen(pdbPath.c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(atom.toFile(file), 79);  // 78 columns, the last two the element symbol, and the line end
    std::fclose(file);

    const std::vector<cPDBAtom> atoms = readStructure(pdbPath, true).molecule.atoms;
    ASSERT_EQ(atoms.size(), 1u);
    EXPECT_EQ(atoms[0].serial, 123456);
    EXPECT_EQ(atoms[0].resSeq, 12345);
    EXPECT_STREQ(atoms[0].name, "CA");
    EXPECT_DOUBLE_EQ(atoms[0].position.z, 3.125);
}

}  // namespace
