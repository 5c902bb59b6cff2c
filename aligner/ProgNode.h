// One guide-tree node during progressive alignment: its alignment, or in the low-memory form its profile, the path
// joining its children and the edit strings that place each child's columns in its own.
#pragma once

#include "MSA.h"
#include "PWPath.h"
#include "estring.h"
#include "profile.h"

struct ProgNode {
    MSA msa;
    Profile prof;
    PWPath path;
    // For a leaf, once the root alignment is built: the leaf's edit string into the root.
    Estring estringL;
    Estring estringR;
    unsigned uLength = 0;
    WEIGHT weight = 0;
};
