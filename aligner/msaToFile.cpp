// An alignment written in the layout that the output switches choose.
#include "MSA.h"
#include "alignerSettings.h"
#include "scoreFile.h"

void MSA::ToFile(TextFile& file) const {
    if (g_bMSF)
        ToMSFFile(file);
    else if (g_bAln)
        ToAlnFile(file);
    else if (g_bHTML)
        ToHTMLFile(file);
    else if (g_bPHYS)
        ToPhySequentialFile(file);
    else if (g_bPHYI)
        ToPhyInterleavedFile(file);
    else
        ToFASTAFile(file);
    if (g_pstrScoreFileName != nullptr) WriteScoreFile(*this);
}
