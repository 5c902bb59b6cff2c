// Guide trees from distances: the first from the unaligned sequences, the second from an alignment, each with
// its rooting applied.
#include "guideTree.h"

#include <cstdio>
#include <vector>

#include "Clust.h"
#include "ClustSet.h"
#include "ClustSetMSA.h"
#include "DistCalc.h"
#include "DistFunc.h"
#include "MSA.h"
#include "SeqVect.h"
#include "Tree.h"
#include "UPGMA2.h"
#include "alignerMessages.h"
#include "distUnaligned.h"

namespace {

// The UPGMA2 linkage of a clustering method of the UPGMA family.
LINKAGE LinkageOf(CLUSTER Cluster) {
    switch (Cluster) {
        case CLUSTER_UPGMA:
            return LINKAGE_Avg;
        case CLUSTER_UPGMAMax:
            return LINKAGE_Max;
        case CLUSTER_UPGMAMin:
            return LINKAGE_Min;
        case CLUSTER_UPGMB:
            return LINKAGE_Biased;
        default:
            // Marks a method that has no UPGMA2 linkage; UPGMALinkage turns this value into a
            // stop.
            return LINKAGE_Undefined;
    }
}

FILE* CreateFile(const char* fileName) {
    FILE* f = fopen(fileName, "w");
    if (f == nullptr) Quit("Cannot create %s", fileName);
    return f;
}

void CloseFile(FILE* f, const char* fileName) {
    // ferror reports writes that failed earlier and fclose a failed final flush, so a full disk
    // stops the run rather than passing unnoticed.
    if (ferror(f) != 0 || fclose(f) != 0) Quit("Cannot create %s", fileName);
}

const char* NameOrEmpty(const char* name) {
    // Passing a null pointer to %s is undefined behaviour, so a missing name is printed as blanks
    // instead.
    return name ? name : "";
}

// "%u\n" with the count, then per object its name and d(i, j) for j < i.
void WriteLowerTriangle(const DistCalc& DC, const char* fileName) {
    FILE* f = CreateFile(fileName);
    const unsigned N = DC.GetCount();
    fprintf(f, "%u\n", N);
    // The buffer has room for N distances, but only those before the diagonal are printed: three
    // objects give rows of 0, 1 and 2 distances.
    std::vector<float> row(N);
    for (unsigned i = 0; i < N; ++i) {
        DC.CalcDistRange(i, row.data());
        fprintf(f, "%10.10s  ", NameOrEmpty(DC.GetName(i)));
        for (unsigned j = 0; j < i; ++j) fprintf(f, "  %9g", row[j]);
        fprintf(f, "\n");
    }
    CloseFile(f, fileName);
}

// The linkage of a UPGMA-family method; any other method stops the run, naming the caller.
LINKAGE UPGMALinkage(CLUSTER Cluster, const char* caller) {
    const LINKAGE Linkage = LinkageOf(Cluster);
    if (Linkage == LINKAGE_Undefined) Quit("%s, CLUSTER_%u not supported", caller, static_cast<unsigned>(Cluster));
    return Linkage;
}

void JoinNeighbours(ClustSet& Set, Tree& tree) {
    Clust C;
    C.Create(Set, CLUSTER_NeighborJoining);
    tree.FromClust(C);
}

}  // namespace

void TreeFromSeqVect(const SeqVect& v, Tree& tree, CLUSTER Cluster, DISTANCE Distance, ROOT Root,
                     const char* SaveFileName) {
    DistFunc DF;
    DistUnaligned(v, Distance, DF);
    DistCalcDF DC;
    DC.Init(DF);
    // Written before the clustering method is checked, so the file exists even when UPGMALinkage
    // then stops the run for an unsupported method.
    if (SaveFileName != nullptr) WriteLowerTriangle(DC, SaveFileName);
    if (Cluster == CLUSTER_NeighborJoining) {
        ClustSetDF Set(DF);
        JoinNeighbours(Set, tree);
    } else {
        UPGMA2(DC, tree, UPGMALinkage(Cluster, "TreeFromSeqVect_UPGMA"));
    }
    FixRoot(tree, Root);
}

void TreeFromMSA(const MSA& msa, Tree& tree, CLUSTER Cluster, DISTANCE Distance, ROOT Root, const char* SaveFileName) {
    if (Cluster == CLUSTER_NeighborJoining) {
        ClustSetMSA Set(msa, Distance);
        if (SaveFileName != nullptr) {
            // This matrix is the full N by N square with no count line, unlike the lower triangle
            // written in the UPGMA branch. ComputeDist gets an empty Clust here, and the rows are
            // chosen by index.
            FILE* f = CreateFile(SaveFileName);
            Clust unused;
            const unsigned N = msa.GetSeqCount();
            for (unsigned i = 0; i < N; ++i) {
                fprintf(f, "%10.10s  ", NameOrEmpty(msa.GetSeqName(i)));
                for (unsigned j = 0; j < N; ++j) fprintf(f, "  %9g", Set.ComputeDist(unused, i, j));
                fprintf(f, "\n");
            }
            CloseFile(f, SaveFileName);
        }
        JoinNeighbours(Set, tree);
    } else {
        // Looked up first, so an unsupported method stops the run before the distances are set up
        // or the file is created.
        const LINKAGE Linkage = UPGMALinkage(Cluster, "TreeFromMSA_UPGMA");
        DistCalcMSA DC;
        DC.Init(msa, Distance);
        if (SaveFileName != nullptr) WriteLowerTriangle(DC, SaveFileName);
        UPGMA2(DC, tree, Linkage);
    }
    FixRoot(tree, Root);
}

void FixRoot(Tree& tree, ROOT Root) {
    // The check comes before the ROOT_Pseudo return, so both tree builders must deliver a rooted
    // tree whatever rooting is asked for.
    if (!tree.IsRooted()) Quit("FixRoot: expecting rooted tree");
    if (Root == ROOT_Pseudo) return;
    // The builder's root has to go first, because RootUnrootedTree starts from an unrooted tree.
    tree.UnrootByDeletingRoot();
    tree.RootUnrootedTree(Root);
}
