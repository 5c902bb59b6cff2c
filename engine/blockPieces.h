// The pieces of a rigid-block network: blocks joined by springs, and the rigid-body motions each piece can make
// without stretching a spring (the part of the reduced problem's null space that the network implies).
#pragma once

#include <armadillo>
#include <cstddef>
#include <vector>

#include "System.h"

struct BlockPieces {
    std::vector<std::size_t> pieceOf;         // per block: its piece, numbered in the order of first blocks
    std::vector<unsigned int> blocks;         // per piece: its number of blocks
    std::vector<unsigned int> rigidMotions;   // per piece: the rigid-body motions of its reduced coordinates
    std::vector<unsigned int> movingColumns;  // per piece: its reduced coordinates (columns that move an atom)

    // Blocks no spring joins to another block: every motion of theirs is free.
    std::size_t freeBlocks() const;
    // Whether some spring joins two blocks: without one, the network has no internal motion.
    bool joined() const { return freeBlocks() < pieceOf.size(); }
    // The zero eigenvalues the network implies: six motions (fewer for a piece that cannot turn about every axis)
    // for every piece of joined blocks, every motion of a free block.
    unsigned int nullSpace() const;
};

// The pieces of the network of the system's springs over the blocks of the rigid-block projection (six columns per
// block, the columns of each atom within one block); columns lists the reduced coordinates, ascending. A piece of
// several blocks can make the rigid-body motions of its atoms: three translations and a rotation about every
// principal axis of its inertia that moves an atom (two for collinear atoms), decided as for one block.
BlockPieces blockPieces(System const& system, arma::sp_mat const& projection, std::vector<arma::uword> const& columns);

// The eigenvalue below which a pair of the matrix is a zero motion: a multiple of the rounding the matrix carries
// (machine precision times its size times its largest diagonal entry).
double zeroEigenvalueTolerance(arma::sp_mat const& matrix);

// What each computed pair of the reduced problem is.
struct PairRoles {
    std::vector<bool> mode;      // per pair: a motion with a stiffness, one of the modes
    unsigned int nullSpace = 0;  // rigid-body motions of the pieces and every motion of the free blocks
    unsigned int stiffless = 0;  // zero motions inside a piece beyond its rigid-body motions (a block held by too
                                 // few springs to be stiff in every direction)
    unsigned int modes() const;
};

// The roles of the pairs (values ascending by magnitude, vectors over the reduced coordinates columns): a pair of a
// free block is no mode; a pair of a piece of joined blocks whose eigenvalue is below zero is one of the piece's
// rigid-body motions, as long as the piece has any left, and a motion without stiffness after that.
PairRoles classifyPairs(BlockPieces const& pieces, arma::vec const& values, arma::mat const& vectors,
                        std::vector<arma::uword> const& columns, double zero);
