// Opening and reading outside text files safely.
#include "textFile.h"

#include <sys/stat.h>

bool openRegularFile(std::string const& fileName, std::ifstream& file) {
    struct stat status;
    // The type is checked before opening because opening a FIFO can itself wait for a writer; stat
    // follows symbolic links, so a link to a regular file passes.
    if (stat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    file.open(fileName, std::ios::binary);
    return file.is_open();
}

bool nextLine(std::streambuf& in, std::string& text, std::size_t limit, bool& overlong) {
    using traits = std::char_traits<char>;
    text.clear();
    overlong = false;
    traits::int_type c = in.sbumpc();
    // Only an end met before any character gives false: an empty line, or a last line without
    // '\n', still returns true.
    if (traits::eq_int_type(c, traits::eof())) return false;
    while (!traits::eq_int_type(c, traits::eof()) && traits::to_char_type(c) != '\n') {
        if (text.size() < limit) {
            text.push_back(traits::to_char_type(c));
        } else {
            // Reading goes on to the '\n', so the next call starts on a fresh line.
            overlong = true;
        }
        c = in.sbumpc();
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return true;
}
