// The start-up banner: a box of asterisks and dashes around the program's six text lines.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "cParameters.h"
#include "programTexts.h"

namespace {

// Splits at '\n'; the last line has no '\n' after it and is still a line.
std::vector<std::string> splitLines(const char* text) {
    std::vector<std::string> lines;
    std::string current;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    lines.push_back(current);
    return lines;
}

}  // namespace

std::string bannerText(int width, bool coloured) {
    if (width < 0) width = 0;
    const std::vector<std::string> plain = splitLines(programTexts::bannerPlain);
    const std::vector<std::string> shown =
        splitLines(coloured ? programTexts::bannerColoured : programTexts::bannerPlain);

    std::string out;
    out += '*';
    out.append(static_cast<size_t>(width), '*');
    out += "*\n";
    for (size_t i = 0; i < plain.size(); ++i) {
        // The dash runs follow the plain line, so the box stays aligned when the
        // coloured line carries escape sequences.
        const int room = width - static_cast<int>(plain[i].size());
        const int left = room > 0 ? room / 2 : 0;
        const int right = room > 0 ? room - left : 0;
        out += '*';
        out.append(static_cast<size_t>(left), '-');
        out += i < shown.size() ? shown[i] : plain[i];
        out.append(static_cast<size_t>(right), '-');
        out += "*\n";
    }
    out += '*';
    out.append(static_cast<size_t>(width), '-');
    out += "*\n";
    out += '*';
    out.append(static_cast<size_t>(width), '*');
    out += "*\n";
    return out;
}

void printHeader(int width) {
    const bool coloured = isatty(fileno(stdout)) != 0;
    const std::string text = bannerText(width, coloured);
    fwrite(text.data(), 1, text.size(), stdout);
}
