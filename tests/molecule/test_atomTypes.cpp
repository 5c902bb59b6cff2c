// Atom typing from residue and atom names.
#include <gtest/gtest.h>

#include "cPDBAtom.h"

namespace {

// The starting value 12345 is no real type, so a case that expects -1 shows that setType itself
// writes -1 when nothing matches, instead of leaving the field alone.
int TypeOf(char const* resName, char const* atomName, bool terminal, bool nameFallback) {
    cPDBAtom atom;
    atom.atomType = 12345;
    atom.setType(resName, atomName, terminal, nameFallback);
    return atom.atomType;
}

// The three tables are static, so they outlive a test and are shared by the whole process. The
// size checks are exact only when the tables start empty.
void ClearTypeTables() {
    cPDBAtom::mResName.clear();
    cPDBAtom::mName.clear();
    cPDBAtom::mNameTerm.clear();
}

}  // namespace

TEST(AtomTypes, TwentyTypeTable) {
    ClearTypeTables();
    cPDBAtom::initAtomTypesITScore();
    EXPECT_EQ(cPDBAtom::mResName.size(), 100u);
    EXPECT_EQ(cPDBAtom::mNameTerm.size(), 6u);
    EXPECT_EQ(cPDBAtom::mName.size(), 4u);
    struct Case {
        char const* res;
        char const* atom;
        bool terminal, fallback;
        int type;
    };
    // LEU OXT has a type only when both flags are set: 18 as a terminal atom, -1 otherwise. CYS SG
    // keeps 19 with both flags set.
    for (Case const& c : std::vector<Case>{{"ALA", "CB", false, false, 6},
                                           {"HOH", "O", false, false, 0},
                                           {"TIP", "OH2", false, false, 0},
                                           {"GLY", "CA", false, false, -1},  // only through the fallback
                                           {"GLY", "CA", false, true, 7},
                                           {"LEU", "O", false, false, -1},
                                           {"ACE", "O", false, false, 15},  // ACEO is a residue-and-name key
                                           {"LEU", "O", false, true, 15},
                                           {"LEU", "OXT", true, true, 18},
                                           {"LEU", "OXT", false, true, -1},
                                           {"LEU", "N", true, true, 10},
                                           {"MET", "SD", false, false, 20},
                                           {"CYS", "SG", true, true, 19}}) {
        EXPECT_EQ(TypeOf(c.res, c.atom, c.terminal, c.fallback), c.type) << c.res << c.atom;
    }
}

TEST(AtomTypes, FortyOneTypeTableAndTheUnionOfBoth) {
    ClearTypeTables();
    cPDBAtom::initAtomTypesVersion2();
    EXPECT_EQ(cPDBAtom::mResName.size(), 101u);
    EXPECT_EQ(TypeOf("ALA", "CB", false, false), 12);
    EXPECT_EQ(TypeOf("GLY", "CA", false, false), 18);
    EXPECT_EQ(TypeOf("LEU", "OXT", true, true), 39);
    EXPECT_EQ(TypeOf("LEU", "C", false, true), 5);
    EXPECT_EQ(TypeOf("TYR", "OH", false, false), 36);
    // The later table overwrites the shared keys and keeps its own extra one.
    cPDBAtom::initAtomTypesITScore();
    // The size stays at 101 because all 100 keys of this table were already there. GLY CA is the
    // extra one: it keeps 18 without the fallback, where this table alone gives -1.
    EXPECT_EQ(cPDBAtom::mResName.size(), 101u);
    EXPECT_EQ(TypeOf("ALA", "CB", false, false), 6);
    EXPECT_EQ(TypeOf("GLY", "CA", false, false), 18);
    // Leaves no merged tables behind for a later test in the same process.
    ClearTypeTables();
}
