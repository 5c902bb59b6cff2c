// Covalent bonds and bond angles of a molecule, as found by its connectivity table.
#pragma once

// One covalent bond: i < j are atom indices; maxDist2 is the squared bond-length limit of the bond rule.
struct sBondedPair {
    int i;
    int j;
    double maxDist2;
    double d0;  // rest length in angstroms
};

// One bond angle a-b-c with the vertex b in the middle and a < c.
struct sBondedAngle {
    int a;
    int b;
    int c;
    double theta0;  // rest angle in radians
};
