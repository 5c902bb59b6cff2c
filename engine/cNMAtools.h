// Collectivity tools: how collective a displacement or a normal mode is (exponential of the entropy of the
// per-atom shares), per-atom fluctuations, and the per-mode block-correlation matrices of the atom collectivity files.
#pragma once

#include <armadillo>
#include <string>
#include <vector>

class cInfo;
class cParameters;
class cPDBAtom;

class cNMAtools {
public:
    // Borrowed pointers; the operations are static and use neither.
    cNMAtools(cParameters* parameters, cInfo* info);
    ~cNMAtools();

    // Collectivity of the displacement between a and b, paired atom by atom over the atoms both lists hold:
    // exp(-sum p_i ln p_i) / N with p_i the share of atom i in the summed squared displacement. 1 when every atom
    // moves equally, 1/N when one atom moves alone; 0 when nothing moves or there are no atoms.
    static void computeCollectivity(std::vector<cPDBAtom>& a, std::vector<cPDBAtom>& b, double& result);
    // The same measure per mode column on the mass-weighted squared amplitudes |c_j|^2 / m_j. Atoms are those
    // covered by both the rows and the masses; only the first min(columns, result size) entries are written.
    // The frequency column is not read.
    static void computeCollectivity(arma::Mat<double> const& modes, arma::Col<double> const& frequencies,
                                    std::vector<double> const& masses, std::vector<double>& result);
    // Entry j = factor * sum over modes m of |c_j|^2 / f_m^2, over the modes that have a frequency and the atoms
    // that have a result entry. Offered for callers outside the run: no step of a run calls it.
    static void computeFluctuations(arma::Mat<double> const& modes, arma::Col<double> const& frequencies,
                                    std::vector<double>& result, double factor);
    // Per mode m the files prefix_<m+1>.txt (block displacement dot products, scaled so that equal motion of all
    // atoms gives 1 on the diagonal) and prefix-norm_<m+1>.txt (their cosines), one row and one column per block.
    // A file that cannot be opened or written is reported in the run log (and removed) and the others are written.
    // A block starts at each atom whose non-negative block index differs from that of the nearest earlier atom
    // with a block; atoms with a negative index have no block.
    // The files are written row by row: the memory they take is one row, whatever the number of blocks.
    static void computeAtomCollectivity(arma::Mat<double> const& modes, std::vector<int> const& blockIds,
                                        std::string const& prefix, cInfo* info);
    // The blocks of those files, and the bytes the files of all the modes' columns take on the disk.
    static std::size_t atomCollectivityBlockCount(arma::Mat<double> const& modes, std::vector<int> const& blockIds);
    static double atomCollectivityBytes(arma::Mat<double> const& modes, std::vector<int> const& blockIds);

    cParameters* parameters;
    cInfo* info;
};
