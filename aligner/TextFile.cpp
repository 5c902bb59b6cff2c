// Character-level text reader and writer over a C stream, counting lines and columns, with one pushed-back character.
#include "TextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "alignerFormat.h"
#include "alignerMessages.h"
#include "alignerText.h"

TextFile::TextFile(const char* fileName, bool write) {
    if (strcmp(fileName, "-") == 0) {
        Init(write ? stdout : stdin, fileName);
        return;
    }
    FILE* file = fopen(fileName, write ? "wb" : "rb");
    if (file == nullptr) Quit("Cannot open '%s' errno=%d\n", fileName, errno);
    Init(file, fileName);
    // Only a regular file is removed after a failed write; devices, pipes and the like are left as they are.
    struct stat status;
    m_bRemoveOnWriteError = write && fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
}

TextFile::TextFile(FILE* file, const char* /*fileName*/) {
    Init(file, "-");
}

void TextFile::Init(FILE* file, const char* fileName) {
    m_ptrFile = file;
    free(m_ptrName);
    m_ptrName = strdup(fileName);
    if (m_ptrName == nullptr) Quit("Out of memory");
    m_uLineNr = 1;
    m_uColNr = 0;
    m_bLastCharWasEOL = true;
    m_cPushedBack = -1;
}

TextFile::~TextFile() noexcept(false) {
    // Freed whichever way the destructor leaves.
    std::unique_ptr<char, decltype(&free)> name(m_ptrName, &free);
    if (m_ptrFile == nullptr || m_ptrFile == stdin) return;
    // Buffered output reaches the file only now; a failure here is a lost write.
    bool failed = false;
    if (IsStdStream()) {
        failed = fflush(m_ptrFile) != 0;
    } else {
        failed = fclose(m_ptrFile) != 0;
        m_ptrFile = nullptr;
    }
    if (!failed) return;
    // While an error already ends the aligner (this file is left on the way), only the partly written file goes.
    if (std::uncaught_exceptions() > 0) {
        if (m_bRemoveOnWriteError) unlink(m_ptrName);
        return;
    }
    QuitWriteError();
}

void TextFile::QuitWriteError() {
    int error = errno;
    // A file this object created by name is removed, so that no partly written file is left to pass for a whole one.
    if (m_bRemoveOnWriteError && m_ptrName != nullptr) {
        if (m_ptrFile != nullptr) fclose(m_ptrFile);
        m_ptrFile = nullptr;
        unlink(m_ptrName);
    }
    Quit("Cannot write '%s' errno=%d %s", m_ptrName ? m_ptrName : "", error, strerror(error));
}

bool TextFile::GetChar(char& c) {
    if (m_cPushedBack != -1) {
        c = static_cast<char>(m_cPushedBack);
        m_cPushedBack = -1;
        return false;
    }
    int i = fgetc(m_ptrFile);
    if (i == EOF) {
        if (ferror(m_ptrFile)) Quit("TextFile::GetChar, error %s", strerror(errno));
        if (m_bLastCharWasEOL) {
            c = 0;
            return true;
        }
        // Every file appears to end with a line break.
        c = '\n';
        m_bLastCharWasEOL = true;
        return false;
    }
    c = static_cast<char>(i);
    if (c == '\n') {
        m_bLastCharWasEOL = true;
        ++m_uLineNr;
        m_uColNr = 1;
    } else {
        m_bLastCharWasEOL = false;
        ++m_uColNr;
    }
    return false;
}

void TextFile::GetCharX(char& c) {
    if (GetChar(c)) Quit("End-of-file in GetCharX");
}

bool TextFile::GetNonblankChar(char& c) {
    do {
        GetCharX(c);
    } while (isspace(static_cast<unsigned char>(c)));
    return false;
}

void TextFile::SkipWhite() {
    if (SkipWhiteX()) Quit("End-of-file skipping white space");
}

bool TextFile::SkipWhiteX() {
    for (;;) {
        char c;
        if (GetChar(c)) return true;
        if (!isspace(static_cast<unsigned char>(c))) {
            PushBack(static_cast<unsigned char>(c));
            return false;
        }
    }
}

void TextFile::SkipLine() {
    if (m_bLastCharWasEOL) return;
    for (;;) {
        char c;
        if (GetChar(c)) {
            m_bLastCharWasEOL = true;
            return;
        }
        if (c == '\n') return;
    }
}

void TextFile::Skip() {
    for (;;) {
        char c;
        if (GetChar(c) || c == '\n') return;
    }
}

bool TextFile::GetLine(char* buffer, unsigned bytes) {
    if (bytes == 0) Quit("TextFile::GetLine, buffer zero size");
    buffer[0] = 0;
    unsigned used = 0;
    for (;;) {
        char c;
        if (GetChar(c)) {
            buffer[used] = 0;
            return used == 0;
        }
        if (c == '\r') continue;
        if (c == '\n') {
            buffer[used] = 0;
            return false;
        }
        if (used + 1 >= bytes) Quit("TextFile::GetLine: input buffer too small, line %u", m_uLineNr);
        buffer[used++] = c;
    }
}

bool TextFile::GetLine(std::string& line) {
    line.clear();
    for (;;) {
        char c;
        if (GetChar(c)) return line.empty();
        if (c == '\r') continue;
        if (c == '\n') return false;
        line += c;
    }
}

void TextFile::GetLineX(char* buffer, unsigned bytes) {
    if (bytes == 0) Quit("GetLineX");
    if (GetLine(buffer, bytes)) Quit("end-of-file in GetLineX");
}

bool TextFile::GetTrimLine(char* buffer, unsigned bytes) {
    if (bytes == 0) Quit("GetTrimLine");
    for (;;) {
        if (GetLine(buffer, bytes)) return true;
        TrimBlanks(buffer);
        if (buffer[0] != 0) return false;
    }
}

bool TextFile::GetToken(char* buffer, unsigned bytes, const char* separators) {
    if (bytes == 0) Quit("TextFile::GetToken: input buffer too small, line %u", m_uLineNr);
    buffer[0] = 0;
    if (SkipWhiteX()) return true;
    auto isSeparator = [separators](char c) { return c != 0 && strchr(separators, c) != nullptr; };

    char c;
    GetChar(c);
    if (isSeparator(c)) {
        if (bytes < 2) Quit("TextFile::GetToken: input buffer too small, line %u", m_uLineNr);
        buffer[0] = c;
        buffer[1] = 0;
        return false;
    }
    unsigned used = 0;
    for (;;) {
        if (used + 1 >= bytes) Quit("TextFile::GetToken: input buffer too small, line %u", m_uLineNr);
        buffer[used++] = c;
        if (GetChar(c)) {
            buffer[used] = 0;
            return true;
        }
        if (isspace(static_cast<unsigned char>(c))) break;
        if (isSeparator(c)) {
            PushBack(static_cast<unsigned char>(c));
            break;
        }
    }
    buffer[used] = 0;
    return false;
}

void TextFile::GetTokenX(char* buffer, unsigned bytes, const char* separators) {
    if (GetToken(buffer, bytes, separators)) Quit("End-of-file in GetTokenX");
}

TEXTFILEPOS TextFile::GetPos() {
    long offset = ftell(m_ptrFile);
    // A pushed-back character was read from the stream already and is still to be delivered.
    if (m_cPushedBack != -1 && offset > 0) --offset;
    TEXTFILEPOS pos;
    pos.uOffset = static_cast<unsigned>(offset);
    pos.uLineNr = m_uLineNr;
    pos.uColNr = m_uColNr;
    return pos;
}

void TextFile::SetPos(TEXTFILEPOS pos) {
    fseek(m_ptrFile, static_cast<long>(pos.uOffset), SEEK_SET);
    m_uLineNr = pos.uLineNr;
    m_uColNr = pos.uColNr;
    m_cPushedBack = -1;
}

void TextFile::Rewind() {
    fseek(m_ptrFile, 0, SEEK_SET);
    m_uLineNr = 1;
    m_uColNr = 0;
    m_bLastCharWasEOL = true;
    m_cPushedBack = -1;
}

void TextFile::UngetPushedBack() {
    if (m_cPushedBack == -1) return;
    // The character came from the stream just before, so the stream can always take it back.
    if (ungetc(m_cPushedBack, m_ptrFile) == EOF) Quit("TextFile::UngetPushedBack, ungetc failed");
    m_cPushedBack = -1;
}

void TextFile::PutChar(char c) {
    if (fputc(c, m_ptrFile) == EOF) QuitWriteError();
    if (c == '\n') {
        ++m_uLineNr;
        m_uColNr = 1;
    } else {
        ++m_uColNr;
    }
}

void TextFile::PutString(const char* text) {
    if (fputs(text, m_ptrFile) == EOF) QuitWriteError();
}

void TextFile::PutFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatStrV(format, args);
    va_end(args);
    if (fwrite(text.data(), 1, text.size(), m_ptrFile) != text.size()) QuitWriteError();
}
