// A node of the rigid-body motion tree.
#pragma once

class cRBNode {
public:
    // How the motion tree orders its merges: 0 by merge cost, any other value
    // by merge cost per mass. Set once by the entry point before a tree is built.
    static int treeConstructionRule;
};
