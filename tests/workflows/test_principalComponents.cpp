// Principal components of real trajectories through the driver's steps, against a second route written here: the
// models read from the file's columns, superposed on the first by the singular value decomposition (Kabsch),
// averaged, projected on an orthonormal basis of every residue's rigid motions built here, and the covariance
// diagonalised densely. For C-alpha atoms only (one atom, hence only translations, per block) the components are
// the plain Cartesian principal components. Also the harmonic table, the frame limit and the model-list path.
#include <gtest/gtest.h>

#include <algorithm>
#include <armadillo>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "freshProcessTest.h"
#include "driverTestSupport.h"
#include "outputCapture.h"
#include "sharedData.h"
#include "stringFormat.h"
#include "tempDirectory.h"
#include "testFiles.h"

namespace {

// One atom of a model as the file's columns give it; coordinates rounded to single precision, as every structure
// reader of the system keeps them.
struct ColumnAtom {
    std::string name, residue;  // atom name; chain, residue number and insertion code
    arma::vec3 x;
};

// Every model of a PDB file: atom serial -> atom.
std::vector<std::map<int, ColumnAtom>> readModels(std::string const& path) {
    std::vector<std::map<int, ColumnAtom>> models(1);
    std::ifstream in(path);
    std::string line;
    bool open = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "ENDMDL") == 0) {
            models.emplace_back();
            open = false;
        } else if ((line.compare(0, 6, "ATOM  ") == 0 || line.compare(0, 6, "HETATM") == 0) && line.size() >= 54) {
            open = true;
            ColumnAtom a;
            a.name = line.substr(12, 4);
            a.residue = line.substr(21, 6);
            for (int c = 0; c < 3; ++c)
                a.x[c] = static_cast<double>(static_cast<float>(std::atof(line.substr(30 + 8 * c, 8).c_str())));
            models.back()[std::atoi(line.substr(6, 5).c_str())] = a;
        }
    }
    if (!open && models.back().empty()) models.pop_back();
    return models;
}

// The rigid motion x -> R x + t that superposes the moving points (columns) on the target, by the SVD route.
struct RigidMotion {
    arma::mat33 R;
    arma::vec3 t;
    arma::mat operator()(arma::mat const& points) const { return (R * points).eval().each_col() + t; }
};

RigidMotion superposition(arma::mat const& moving, arma::mat const& target) {
    arma::vec3 const cm = arma::mean(moving, 1), ct = arma::mean(target, 1);
    arma::mat const a = moving.each_col() - cm, b = target.each_col() - ct;
    arma::mat U, V;
    arma::vec s;
    arma::svd(U, s, V, a * b.t());
    arma::mat33 D = arma::eye(3, 3);
    D(2, 2) = arma::det(V * U.t()) < 0 ? -1.0 : 1.0;
    RigidMotion m;
    m.R = V * D * U.t();
    m.t = ct - m.R * cm;
    return m;
}

arma::mat superposedOn(arma::mat const& moving, arma::mat const& target) {
    return superposition(moving, target)(moving);
}

// Orthonormal basis of the rigid motions of every block (three translations and three rotations about the block's
// centre), one block after the other; directions a block cannot take (rotations of one atom) are left out.
arma::mat rigidBlockBasis(arma::mat const& structure, std::vector<int> const& blockOf) {
    int const blocks = *std::max_element(blockOf.begin(), blockOf.end()) + 1;
    arma::uword const n = structure.n_cols;
    std::vector<arma::vec> columns;
    for (int b = 0; b < blocks; ++b) {
        arma::uvec members;
        for (arma::uword i = 0; i < n; ++i)
            if (blockOf[i] == b) members.insert_rows(members.n_elem, arma::uvec{i});
        arma::vec3 const centre = arma::mean(structure.cols(members), 1);
        arma::mat motions(3 * n, 6, arma::fill::zeros);
        for (arma::uword i : members) {
            arma::vec3 const r = structure.col(i) - centre;
            for (int k = 0; k < 3; ++k) {
                motions(3 * i + k, k) = 1.0;
                arma::vec3 e(arma::fill::zeros);
                e[k] = 1.0;
                motions.submat(3 * i, 3 + k, 3 * i + 2, 3 + k) = arma::cross(e, r);
            }
        }
        arma::mat U, V;
        arma::vec s;
        arma::svd_econ(U, s, V, motions);
        for (arma::uword c = 0; c < s.n_elem; ++c)
            if (s[c] > 1e-8 * s[0]) columns.push_back(U.col(c));
    }
    arma::mat basis(3 * n, columns.size());
    for (size_t c = 0; c < columns.size(); ++c) basis.col(c) = columns[c];
    return basis;
}

struct DenseComponents {
    arma::vec variances;   // descending
    arma::mat components;  // Cartesian, one unit column per variance
    arma::mat average;     // 3 x n
    arma::mat deviations;  // 3n x F, superposed frames minus the average
};

// The frames superposed on the first, their average (all laid over the first frame by the superposition of the
// average on it), and the covariance of the deviations (divided by the number
// of frames) in the space spanned by basisOf(average) (identity: every Cartesian direction).
template <typename Basis>
DenseComponents densePrincipalComponents(std::vector<arma::mat> frames, Basis basisOf) {
    for (size_t f = 1; f < frames.size(); ++f) frames[f] = superposedOn(frames[f], frames[0]);
    DenseComponents d;
    arma::mat average = arma::zeros(3, frames[0].n_cols);
    for (arma::mat const& f : frames) average += f / static_cast<double>(frames.size());
    // The superposed frames and their average laid over the first frame (the input structure).
    RigidMotion const onInput = superposition(average, frames[0]);
    for (arma::mat& f : frames) f = onInput(f);
    d.average = onInput(average);
    d.deviations.set_size(3 * d.average.n_cols, frames.size());
    for (size_t f = 0; f < frames.size(); ++f) d.deviations.col(f) = arma::vectorise(frames[f] - d.average);
    arma::mat const Q = basisOf(d.average);
    arma::mat const B = Q.t() * d.deviations / std::sqrt(static_cast<double>(frames.size()));
    arma::vec values;
    arma::mat vectors;
    arma::eig_sym(values, vectors, B * B.t());
    d.variances = arma::reverse(values);
    d.components = Q * arma::fliplr(vectors);
    return d;
}

// The frames of the driver's atoms (by serial) in every model of the file, as 3 x n matrices.
std::vector<arma::mat> framesOf(std::vector<std::map<int, ColumnAtom>> const& models, cMolecule const& molecule) {
    std::vector<arma::mat> frames;
    for (auto const& model : models) {
        arma::mat f(3, molecule.atoms.size());
        for (size_t i = 0; i < molecule.atoms.size(); ++i) f.col(i) = model.at(molecule.atoms[i].serial).x;
        frames.push_back(f);
    }
    return frames;
}

// One block per residue of the driver's atoms, numbered in order.
std::vector<int> residueBlocksOf(std::map<int, ColumnAtom> const& model, cMolecule const& molecule) {
    std::vector<int> blocks;
    std::string previous;
    for (cPDBAtom const& atom : molecule.atoms) {
        std::string const& residue = model.at(atom.serial).residue;
        blocks.push_back(blocks.empty() ? 0 : blocks.back() + (residue != previous ? 1 : 0));
        previous = residue;
    }
    return blocks;
}

void runPrincipalComponents(Driver& run, std::string const& path) {
    run.params.inputFile = path;
    cVLK& v = *run.vlk;
    v.readPDB(v.molecule, path);
    ASSERT_GT(v.readPDBTrajectory(), 0);
    run.params.pcaMode = true;
    v.alignTrajectory();
    v.projectTrajectory();
    v.doNMA();
    ASSERT_TRUE(v.engine);
}

// Variances to 1e-6 relative, components up to sign where their variance stands apart from its neighbours.
void expectSameComponents(NormalModeEngine const& engine, DenseComponents const& dense, size_t count) {
    ASSERT_EQ(engine.frequencies.n_elem, count);
    for (size_t m = 0; m < count; ++m) {
        EXPECT_NEAR(engine.frequencies[m], dense.variances[m], 1e-6 * dense.variances[m]) << m;
        double const gap = std::min(m == 0 ? INFINITY : dense.variances[m - 1] - dense.variances[m],
                                    dense.variances[m] - dense.variances[m + 1]);
        if (gap < 1e-3 * dense.variances[0]) continue;
        arma::vec const mode = engine.modes.col(m);
        EXPECT_NEAR(std::abs(arma::dot(mode, dense.components.col(m))), 1.0, 1e-6) << m;
        EXPECT_NEAR(arma::norm(mode), 1.0, 1e-9);
    }
}

std::vector<std::vector<double>> harmonicTable(std::string const& text, size_t frames) {
    std::istringstream in(text);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header.substr(0, 9), "  frame  ");
    EXPECT_EQ(header.size(), 9 + 12 * frames);
    for (size_t j = 0; j < frames; ++j) EXPECT_EQ(std::atoi(header.substr(9 + 12 * j, 12).c_str()), int(j));
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_EQ(line.substr(0, 9), "mode=" + formatString("%4d", int(rows.size())));
        EXPECT_EQ(line.size(), 9 + 12 * frames);
        std::vector<double> row;
        for (size_t j = 0; j < frames; ++j) row.push_back(std::atof(line.substr(9 + 12 * j, 12).c_str()));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(PrincipalComponents, NmrEnsembleAgainstDenseBlockCovariance) {
    std::string const path = fixturePath("nmr_neopetrosiamide.pdb");
    Driver run;
    runPrincipalComponents(run, path);
    cVLK& v = *run.vlk;
    auto const models = readModels(path);
    ASSERT_EQ(models.size(), 24u);
    std::vector<int> const blocks = residueBlocksOf(models[0], v.molecule);
    DenseComponents const dense = densePrincipalComponents(
        framesOf(models, v.molecule), [&](arma::mat const& average) { return rigidBlockBasis(average, blocks); });
    expectSameComponents(*v.engine, dense, 10);
    EXPECT_NE(run.log().find("Variances"), std::string::npos);

    // The structure analysed (and moved by every output) is the average of the superposed frames.
    double worst = 0.0;
    for (size_t i = 0; i < v.molecule.atoms.size(); ++i) {
        cVector3 const& p = v.molecule.atoms[i].position;
        worst = std::max(worst, arma::norm(arma::vec3{p.x, p.y, p.z} - dense.average.col(i)));
    }
    EXPECT_LT(worst, 1e-9);

    // The table: per component the frames' amplitudes, deviations from the average (they sum to 0) whose mean
    // square is the component's variance.
    std::string const text = captureStdout([&] { v.doHarmonicAnalysis(); });
    auto const rows = harmonicTable(text, 24);
    ASSERT_EQ(rows.size(), 10u);
    for (size_t m = 0; m < rows.size(); ++m) {
        double sum = 0.0, squares = 0.0;
        for (double value : rows[m]) {
            sum += value;
            squares += value * value;
        }
        EXPECT_NEAR(sum, 0.0, 24 * 1e-6) << m;
        EXPECT_NEAR(squares / 24.0, dense.variances[m], 1e-5 * dense.variances[m]) << m;
        // Each value is the deviation's amplitude along the component.
        double const amplitude = arma::dot(dense.components.col(m), dense.deviations.col(7));
        EXPECT_NEAR(std::abs(rows[m][7]), std::abs(amplitude), 2e-6) << m;
    }
}

TEST(PrincipalComponents, CAlphaAtomsGiveTheCartesianComponents) {
    std::string const path = fixturePath("nmr_neopetrosiamide.pdb");
    TempDirectory directory("velk_pca");
    std::string text;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 5, "MODEL") == 0 || line.compare(0, 6, "ENDMDL") == 0 ||
            (line.compare(0, 4, "ATOM") == 0 && line.substr(12, 4) == " CA "))
            text += line + "\n";
    std::string const caOnly = writeFile(directory.file("ca.pdb"), text);

    Driver run;
    runPrincipalComponents(run, caOnly);
    cVLK& v = *run.vlk;
    auto const models = readModels(caOnly);
    ASSERT_EQ(models.size(), 24u);
    ASSERT_EQ(v.molecule.atoms.size(), models[0].size());
    DenseComponents const dense = densePrincipalComponents(framesOf(models, v.molecule), [](arma::mat const& average) {
        return arma::eye(3 * average.n_cols, 3 * average.n_cols);
    });
    expectSameComponents(*v.engine, dense, 10);
}

TEST(PrincipalComponents, FurtherModelsAreFramesOfTheFirstModelsAtoms) {
    for (char const* name : {"2k39_truncated.pdb", "nmr_neopetrosiamide.pdb"}) {
        std::string const path = fixturePath(name);
        auto const models = readModels(path);
        Driver run;
        run.params.inputFile = path;
        cVLK& v = *run.vlk;
        v.readPDB(v.molecule, path);
        EXPECT_TRUE(run.params.isTrajectory);
        ASSERT_EQ(v.readPDBTrajectory(), int(models.size())) << name;
        std::vector<arma::mat> const expected = framesOf(models, v.molecule);
        for (size_t f = 0; f < models.size(); ++f) {
            ASSERT_EQ(v.trajectory->frames[f].size(), v.molecule.atoms.size());
            for (size_t i = 0; i < v.molecule.atoms.size(); ++i) {
                cVector3 const& p = v.trajectory->frames[f][i];
                ASSERT_EQ(p.x, expected[f](0, i)) << name << " " << f << " " << i;
                ASSERT_EQ(p.z, expected[f](2, i));
            }
            EXPECT_DOUBLE_EQ(v.trajectory->frameWeights[f], 1.0 / models.size());
        }
        EXPECT_EQ(v.masses, std::vector<double>(v.molecule.atoms.size(), 1.0));
    }
    // The frame limit.
    std::string const path = fixturePath("nmr_neopetrosiamide.pdb");
    Driver run;
    run.params.maxFrames = 5;
    cVLK& v = *run.vlk;
    v.readPDB(v.molecule, path);
    EXPECT_EQ(v.readPDBTrajectory(), 5);
    EXPECT_NE(run.log().find("Frames after the limit left out (--frames)"), std::string::npos);
}

class ModelListFresh : public FreshProcessTest {};

TEST_F(ModelListFresh, ModelsSuperposedOnTheReferenceAndAnalysedOverTheirAlignedAtoms) {
    std::string const ensemble = fixturePath("2k39_truncated.pdb");
    std::string const reference = fixturePath("1ubi.pdb");
    IN_FRESH_PROCESS({
        // Three single-model files of the ubiquitin ensemble and a DNA structure, on the ubiquitin crystal structure.
        TempDirectory directory("velk_models");
        std::vector<std::string> files;
        std::ifstream in(ensemble);
        std::string line, text;
        while (std::getline(in, line)) {
            if (line.compare(0, 6, "ENDMDL") == 0) {
                files.push_back(writeFile(directory.file("m" + std::to_string(files.size() + 1) + ".pdb"), text));
                text.clear();
            } else if (line.compare(0, 4, "ATOM") == 0) {
                text += line + "\n";
            }
        }
        ASSERT_EQ(files.size(), 3u);
        Driver run;
        run.params.modelFiles = {files[0], files[1], fixturePath("aligner_dna_only.pdb"), files[2]};
        run.params.inputFile = files[0];
        run.params.referenceFile = reference;
        run.params.outputMask = directory.file("ml");
        cVLK& v = *run.vlk;
        v.readMultipleModels();
        v.readPDB(v.molecule, files[0]);
        v.readPDB(v.reference, reference);
        v.alignMultipleModels();
        std::vector<cMolecule> const before = v.models;
        double rmsd = 0.0;
        v.structurallyAlignMultipleModels(rmsd);
        EXPECT_NE(run.log().find("Model without aligned atoms, left out"), std::string::npos);

        // Every model superposed on the reference over its aligned atoms, as the SVD route does it.
        size_t const n = v.reference.alignedAtoms.size();
        ASSERT_GE(n, 30u);
        arma::mat target(3, n), average(3, n, arma::fill::zeros);
        for (size_t k = 0; k < n; ++k) {
            cVector3 const& p = v.reference.alignedAtoms[k].position;
            target.col(k) = arma::vec3{p.x, p.y, p.z};
        }
        for (size_t m : {0u, 1u, 3u}) {
            arma::mat moving(3, n);
            for (size_t k = 0; k < n; ++k) {
                cVector3 const& p = before[m].alignedAtoms[k].position;
                moving.col(k) = arma::vec3{p.x, p.y, p.z};
            }
            arma::mat const expected = superposedOn(moving, target);
            average += expected / 3.0;
            for (size_t k = 0; k < n; ++k) {
                cVector3 const& p = v.models[m].alignedAtoms[k].position;
                EXPECT_LT(arma::norm(arma::vec3{p.x, p.y, p.z} - expected.col(k)), 1e-6);
            }
        }
        ASSERT_TRUE(v.trajectory);
        EXPECT_EQ(v.trajectory->frames.size(), 3u);

        // The structure analysed: the first model's aligned atoms at the average, paired one to one with the
        // reference's aligned atoms; the components, the block lists and the files describe exactly these atoms.
        ASSERT_EQ(v.molecule.atoms.size(), n);
        ASSERT_EQ(v.positions.size(), n);
        for (size_t k = 0; k < n; ++k) {
            cVector3 const& p = v.molecule.atoms[k].position;
            EXPECT_LT(arma::norm(arma::vec3{p.x, p.y, p.z} - average.col(k)), 1e-6);
            EXPECT_EQ(v.molecule.alignedAtomIndices[k], k);
            EXPECT_STREQ(v.molecule.atoms[k].name, v.reference.alignedAtoms[k].name);
        }
        v.projectTrajectory();
        v.doNMA();
        ASSERT_TRUE(v.engine);
        EXPECT_EQ(v.engine->modes.n_rows, 3 * n);
        EXPECT_EQ(v.engine->frequencies.n_elem, 2u);  // three models vary in two directions
        EXPECT_TRUE(run.params.pcaMode);
        v.writeOtput();
        TrajectoryFile const written = readTrajectoryFile(directory.file("ml_vlk.pdb"));
        ASSERT_TRUE(written.exists);
        ASSERT_EQ(written.frames.size(), 10u);
        for (auto const& frame : written.frames) EXPECT_EQ(frame.size(), n);
    });
}
