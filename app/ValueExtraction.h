// Reading one argument value from its text: numbers through a classic-locale stream, strings whole.
#pragma once

#include <cmath>
#include <ios>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

#include "ArgException.h"

namespace cmdline {
namespace valueExtraction {

// Reads exactly one value of T from text into dest; dest is left unchanged on failure.
// Unreadable text (also an empty text, a signed text for an unsigned type, and a number that is
// not finite) raises "Couldn't read ..."; two or more values raise "More than one ...".
template <class T>
void extractValue(T& dest, const std::string& text) {
    const std::string unreadable = "Couldn't read argument value from string '" + text + "'";
    // An empty text reads no value at all; accepting it would leave the option silently unset.
    if (text.empty()) throw ArgParseException(unreadable);

    std::istringstream is(text);
    is.imbue(std::locale::classic());
    T readValue{};
    int valuesRead = 0;
    while (is.good()) {
        if (is.peek() == std::char_traits<char>::eof()) break;
        if constexpr (std::is_unsigned<T>::value) {
            // The stream would wrap "-5" to a huge unsigned number.
            is >> std::ws;
            if (is.peek() == '-') {
                is.setstate(std::ios::failbit);
                break;
            }
        }
        is >> readValue;
        ++valuesRead;
    }

    if (is.fail()) throw ArgParseException(unreadable);
    if (valuesRead > 1) throw ArgParseException("More than one valid value parsed from string '" + text + "'");
    if constexpr (std::is_floating_point<T>::value) {
        if (!std::isfinite(readValue)) throw ArgParseException(unreadable);
    }
    dest = readValue;
}

// A string value is the whole text, blanks included; the empty text is a valid value.
inline void extractValue(std::string& dest, const std::string& text) {
    dest = text;
}

}  // namespace valueExtraction
}  // namespace cmdline
