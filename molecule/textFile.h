// Opening and reading outside text files safely: regular files only, lines of bounded length.
#pragma once

#include <cstddef>
#include <fstream>
#include <streambuf>
#include <string>

// Opens the file for reading when it is a regular file: a directory, a device or a FIFO could block or never end.
bool openRegularFile(std::string const& fileName, std::ifstream& file);

// The next line of in, without its end ("\n" or "\r\n"), in text (at most limit characters kept); false at the end
// of the stream. overlong tells that characters were dropped.
bool nextLine(std::streambuf& in, std::string& text, std::size_t limit, bool& overlong);
