// Reading outside text files: locale-free numbers and bounded reports.
#include "textInput.h"

#include "cInfo.h"
#include "stringFormat.h"

void cSkipReport::add(int line, std::string const& reason) {
    add(formatString("Skipped line %d", line), reason);
}

void cSkipReport::add(std::string const& item, std::string const& reason) {
    if (++count <= reported && info) info->printInfo(item.c_str(), reason);
}
