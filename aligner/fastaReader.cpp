// The FASTA record reader working on a C stream: one record's label and sequence text per call.
#include "fastaReader.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "alignerMessages.h"

namespace {

// The next byte of the stream as fgetc gives it, or EOF at the true end; a read error ends the
// process rather than passing for the end of the file.
int ReadByte(FILE* file) {
    const int c = fgetc(file);
    if (c != EOF) return c;
    if (feof(file)) return EOF;
    const int error = errno;
    if (ferror(file)) Quit("Error reading FASTA file, ferror=TRUE feof=FALSE errno=%d %s", error, strerror(error));
    Quit("Error reading FASTA file, fgetc=EOF feof=FALSE ferror=FALSE errno=%d %s", error, strerror(error));
}

bool IsLineEnd(int c) {
    return c == '\n' || c == '\r';
}

// One record's label and sequence characters; false at the end of the stream.
bool ReadRecord(FILE* file, std::string& label, std::string& text, bool deleteGaps) {
    label.clear();
    text.clear();
    int c = ReadByte(file);
    if (c == EOF) return false;
    if (c != '>') Quit("Invalid file format, expected '>' to start FASTA label");

    for (;;) {
        // End of file and a read error alike leave the label unfinished.
        c = fgetc(file);
        if (c == EOF) Quit("End-of-file or input error in FASTA label");
        if (IsLineEnd(c)) break;
        label += static_cast<char>(c);
    }

    // The label's line end is the character before the first sequence character.
    int previous = c;
    while ((c = ReadByte(file)) != EOF) {
        if (c == '>') {
            if (!IsLineEnd(previous)) Quit("Unexpected '>' in FASTA sequence data");
            ungetc(c, file);
            break;
        }
        previous = c;
        if (isspace(c)) continue;
        if (c == '-' || c == '.') {
            if (!deleteGaps) text += static_cast<char>(c);
        } else if (isalpha(c)) {
            text += static_cast<char>(toupper(c));
        } else if (isprint(c)) {
            Warning("Invalid character '%c' in FASTA sequence data, ignored", c);
        } else {
            Warning("Invalid byte hex %02x in FASTA sequence data, ignored", static_cast<unsigned>(c));
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<char[]> GetFastaSeq(FILE* file, unsigned* length, std::string* label, bool deleteGaps) {
    std::string name;
    std::string text;
    for (;;) {
        if (!ReadRecord(file, name, text, deleteGaps)) {
            *length = 0;
            label->clear();
            return nullptr;
        }
        // A record without sequence characters is skipped.
        if (!text.empty()) break;
    }
    std::unique_ptr<char[]> seq(new char[text.size() + 1]);
    memcpy(seq.get(), text.c_str(), text.size() + 1);
    *length = static_cast<unsigned>(text.size());
    *label = std::move(name);
    return seq;
}
