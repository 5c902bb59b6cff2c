// Test support: reading a whole C stream and capturing what a piece of code prints on a standard stream.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

// Everything written to the stream so far, read from its start.
inline std::string readStream(FILE* f) {
    fflush(f);
    rewind(f);
    std::string text;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) text.append(chunk, n);
    return text;
}

// Sends a standard stream (stdout or stderr) into a temporary file until text() is called.
class Captured {
public:
    explicit Captured(FILE* stream) : stream(stream), file(tmpfile()) {
        if (!file) throw std::runtime_error("tmpfile failed");
        fflush(stream);
        saved = dup(fileno(stream));
        dup2(fileno(file), fileno(stream));
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    ~Captured() {
        if (file) text();
    }
    // Restores the stream and returns what was printed on it meanwhile.
    std::string text() {
        fflush(stream);
        dup2(saved, fileno(stream));
        close(saved);
        std::string t = readStream(file);
        fclose(file);
        file = nullptr;
        return t;
    }

private:
    FILE* stream;
    FILE* file;
    int saved = -1;
};

// What body prints on the standard stream.
template <typename Body>
std::string captureStream(FILE* stream, Body body) {
    Captured captured(stream);
    body();
    return captured.text();
}

template <typename Body>
std::string captureStdout(Body body) {
    return captureStream(stdout, body);
}
