// Fixed texts that identify the program: banner lines, change log, citations, web pointer.
#include "programTexts.h"

namespace programTexts {

// Kept as a string literal rather than a char, so the compiler joins it with the neighbouring
// literals and the banner needs no assembly at run time.
#define ESC "\x1b"
// The argument must itself be a string literal. Each use adds 11 bytes that take no column on a
// terminal: 7 to switch on bold red and 4 to reset.
#define HIGHLIGHT(letter) ESC "[1;31m" letter ESC "[0m"

// A const at namespace scope is local to its file unless declared extern first, so the include of
// the header is what lets other files link to these texts. The text opens with a line break, which
// makes an empty first line, and its last line has none.
const char* const bannerPlain =
    "\n"
    "VELK : nonlinear vibration of rigid blocks\n"
    "Written by the VELK developers, see README.md\n"
    "Made by the VELK project team, see README.md for details, 2020\n"
    " e-mail: listed in README.md file \n"
    " see README.md in the VELK source tree for its web pages ";

// The highlighted letters are capitals here, but each line keeps the width of its plain
// counterpart. The byte length does not: the title line is 33 bytes longer, so column widths must
// be taken from the plain text. Each colour is reset before its line ends and does not run into
// what is printed next.
const char* const bannerColoured =
    "\n"
    "VELK : non" HIGHLIGHT("L") "inear " HIGHLIGHT("V") "ibration of rigid bloc" HIGHLIGHT("K") "s\n"
    "Written by the VELK developers, see README.md\n"
    "Made by the VELK project team, see README.md for details, 2020\n"
    " e-mail: " ESC "[4;34m" "listed in README.md file" ESC "[0m" " \n"
    " " ESC "[4;35m" "see README.md in the VELK source tree for its web pages" ESC "[0m" " ";

#undef HIGHLIGHT
#undef ESC

// The list is built on the first call and then shared, so it is also ready for code that runs
// during static initialisation. Callers get a reference to the one list, not a copy.
const std::vector<sChangeLog>& changeLogEntries() {
    // New entries go at the end. The version and date of the last one are repeated by hand in the
    // two citations below that name a version, so the three change together.
    static const std::vector<sChangeLog> entries = {
        {"0.1", "Initial release.", "Feb 2016"},
        {"0.2", "Added initial support of PDB trajectories.", "March 2016"},
        {"0.3",
         "Added reading of hetero atoms. Adapted for MORLAN GUI. Multiple tests performed. Compiled on Linux, Win32 "
         "and MacOS.",
         "Feb 2017"},
        {"0.4", "Added automatic tests for convergence. More of noninear PCA support.", "May 2017"},
        {"0.5", "Added output of linear modes.", "June 2017"},
        {"0.6", "Added generation of NMA decoys.", "July 2017"},
        {"0.7", "Added possibility to manually specify rigid blocks.", "December 2017"},
        {"0.8",
         "Added support for DCD trajectories. Initial support of MD rapid clustering. Fixed support of insertion codes "
         "when aligning the sequences.",
         "February 2018"},
        {"0.9", "Added basic analysis of the motions.", "March 2018"},
        {"1.0", "Nonlinear transitions added with the corresponding RMSD computations.", "April 2018"},
        {"1.1", "Randomization flag added.", "December 2018"},
        {"1.2", "Exclusion interaction list added.", "January 2019"},
        {"1.3",
         "Fixed the sequence and structural alignment, thanks to a user who reported the problem. Added a more "
         "advanced iterative structural alignment.",
         "April 2019"},
        {"1.4", "Firt version of domain identification added. Please use the \"--nDomains\" option", "June 2019"},
        {"1.5", "Rigid block format updated. JSON and Text output formats added.", "July 2019"},
        {"1.6", "Added initial Voronota support.", "December 2019"},
        {"1.7", "First attempt for nonlinear dynamics.", "February 2020"},
        {"1.8", "Added support for XRD trajectories.", "February 2020"},
        {"1.9", "Format of the rigid block file changed.", "April 2020"},
    };
    return entries;
}

// The pieces join without a separator, so the space that ends a piece keeps the words apart. The
// text holds no line breaks.
const char* const mainCitation =
    "The VELK developers. VELK: nonlinear rigid-block normal mode analysis of protein "
    "structures. VELK program, version 1.9, April 2020. See README.md in the VELK sources "
    "for how to cite it.";

const char* const clusteringCitation =
    "The VELK developers. Rapid clustering of trajectory frames and decoy generation along "
    "normal modes. VELK program, version 1.9, April 2020. See README.md in the VELK sources.";

// Names no version, so a new change-log entry leaves it as it is.
const char* const transitionsCitation =
    "The VELK developers. Structural transitions of proteins along nonlinear normal modes. "
    "Unpublished.";

const char* const webPointer = "README.md in the VELK sources";

}  // namespace programTexts
