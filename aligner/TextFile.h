// Character-level text reader and writer over a C stream, counting lines and columns, with one pushed-back character.
#pragma once

#include <cstdio>
#include <string>

// A saved reading position: byte offset and the two counters.
struct TEXTFILEPOS {
    unsigned uOffset;
    unsigned uLineNr;
    unsigned uColNr;
};

class TextFile {
public:
    // "-" is standard output when writing and standard input when reading; any other name is opened
    // in binary mode. A file that cannot be opened ends the aligner.
    TextFile(const char* fileName, bool write = false);
    // Wraps an open stream; the recorded name is "-" whatever name is given.
    TextFile(FILE* file, const char* fileName);
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    // Closes the stream unless it is a standard stream (which is flushed instead). Pending output
    // that cannot be written ends the aligner, as a failed write does (the aligner's error is thrown from here,
    // unless one is already on its way out).
    virtual ~TextFile() noexcept(false);

    void Init(FILE* file, const char* fileName);

    // The next character; true at the end of the file. A last line without a line break gets one.
    bool GetChar(char& c);
    void GetCharX(char& c);
    bool GetNonblankChar(char& c);
    void SkipWhite();
    bool SkipWhiteX();
    void SkipLine();
    void Skip();

    // One line without its line break and carriage returns; true when the file ended before a new line.
    bool GetLine(char* buffer, unsigned bytes);
    // As GetLine, into a string that grows to hold the whole line.
    bool GetLine(std::string& line);
    void GetLineX(char* buffer, unsigned bytes);
    bool GetTrimLine(char* buffer, unsigned bytes);

    // One token: a separator character alone, or characters up to white space or a separator.
    bool GetToken(char* buffer, unsigned bytes, const char* separators = "");
    void GetTokenX(char* buffer, unsigned bytes, const char* separators = "");

    TEXTFILEPOS GetPos();
    void SetPos(TEXTFILEPOS pos);
    void Rewind();

    // Writes; a write that fails ends the aligner, so a full disk is never taken for success (a regular file opened
    // for writing by name is removed first).
    void PutChar(char c);
    void PutString(const char* text);
    void PutFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The character is delivered again by the next read.
    void PushBack(int c) { m_cPushedBack = c; }

    FILE* GetStdioFile() const { return m_ptrFile; }
    // Hands a pushed-back character back to the stream, so that a reader of the stream itself sees it
    // next; to be called before reading through GetStdioFile.
    void UngetPushedBack();
    const char* GetFileName() const { return m_ptrName; }
    unsigned GetLineNr() const { return m_uLineNr; }
    unsigned GetColNr() const { return m_uColNr; }

private:
    [[noreturn]] void QuitWriteError();
    bool IsStdStream() const { return m_ptrFile == stdin || m_ptrFile == stdout || m_ptrFile == stderr; }

    FILE* m_ptrFile = nullptr;
    unsigned m_uLineNr = 1;
    unsigned m_uColNr = 0;
    char* m_ptrName = nullptr;
    bool m_bLastCharWasEOL = true;
    int m_cPushedBack = -1;
    // Set for a regular file opened for writing by name.
    bool m_bRemoveOnWriteError = false;
};
