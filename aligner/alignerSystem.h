// The aligner's system functions: memory figures from /proc, the CPU speed setting, the saved command line.
#pragma once

#include <string>

// Memory use of the process in megabytes from /proc/<pid>/statm; -1 when it cannot be opened.
double GetMemUseMB();
// Size of the machine's memory in megabytes from /proc/meminfo; 500 when it cannot be read.
double GetRAMSizeMB();
// The largest memory use seen by CheckMemUse, after checking once more.
double GetPeakMemUseMB();
void CheckMemUse();

// The environment variable CPUGHZ as a number, or 2.5.
double GetCPUGHz();

// A substitution-matrix file name, prefixed by the directory in the environment variable
// MUSCLE_MXPATH and a '/' when that variable is set; joined whole, whatever the lengths.
std::string MatrixPathFromEnv(const char* fileName);

// The command line, its words joined with blanks.
void SaveCmdLine(int argc, char* argv[]);
const char* GetCmdLine();

// The not-a-number marker recorded at start.
double GetNAN();
// Memory checks of no further use in this program.
void chkmem(const char* where = nullptr);
void Break();
// The program break recorded when the program started.
void* GetProgramBreakAtStart();

// A running total of bytes allocated and freed, logged with each change.
void MemPlus(unsigned long bytes, const char* where);
void MemMinus(unsigned long bytes, const char* where);
