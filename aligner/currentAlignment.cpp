// The alignment being built, with the time limit that saves it in FASTA form when exceeded.
#include "currentAlignment.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "MSA.h"
#include "TextFile.h"
#include "alignerMessages.h"
#include "cRunError.h"
#include "alignerNumberText.h"
#include "alignerProgress.h"
#include "alignerSettings.h"

namespace {
// Null until SetCurrentAlignment is called. Only the address is kept, so the alignment has to
// outlive every later call that may save it.
MSA* currentMSA = nullptr;
std::string outputFileName;
// Kept beside the name because a null name is stored as an empty string and could not be told from
// a given one afterwards.
bool hasOutputFileName = false;
}  // namespace

void SetCurrentAlignment(MSA& msa) {
    currentMSA = &msa;
}

void SetOutputFileName(const char* name) {
    hasOutputFileName = name != nullptr;
    outputFileName = name ? name : "";
}

void SaveCurrentAlignment() {
    if (currentMSA == nullptr) {
        Log("\nAlignment not completed, cannot save.\n");
        throw cRunError(kAlignerFailedStatus, "\nAlignment not completed, cannot save.\n");
    }
    if (!hasOutputFileName) {
        Log("\nOutput file name not specified, cannot save.\n");
        throw cRunError(kAlignerFailedStatus, "\nOutput file name not specified, cannot save.\n");
    }
    fprintf(stderr, "\nSaving current alignment ...\n");
    {
        // The inner block ends the life of the TextFile before the messages below report the
        // alignment as saved.
        TextFile file(outputFileName.c_str(), true);
        currentMSA->ToFASTAFile(file);
    }
    fprintf(stderr, "Current alignment saved to \"%s\".\n", outputFileName.c_str());
    Log("Current alignment saved to \"%s\".\n", outputFileName.c_str());
}

void CheckMaxTime() {
    if (g_ulMaxSecs == 0) return;
    time_t now = time(nullptr);
    unsigned long long elapsed = static_cast<unsigned long long>(now - GetStartTime());
    // The limit itself is still allowed: with 60 seconds set, an elapsed time of 60 continues and
    // 61 saves and stops.
    if (elapsed <= g_ulMaxSecs) return;
    Log("Max time %s exceeded, elapsed seconds = %llul\n", SecsToStr(static_cast<long>(g_ulMaxSecs)), elapsed);
    // Saving comes before the status 0 exception. If there is nothing to save or no output name,
    // SaveCurrentAlignment throws its own failure status and the line after it is not reached.
    SaveCurrentAlignment();
    throw cRunError(0);
}
