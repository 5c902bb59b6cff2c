// Displacement trajectory files and frame-weight files: outside text read with bounded memory.
#include "displacementFile.h"

#include <cmath>

#include "intervalTokens.h"
#include "stringFormat.h"
#include "textInput.h"

namespace {

// A number of a displacement file is never longer than this (a double needs at most about 25 characters); the
// slack covers blanks and line ends.
constexpr std::size_t kCharactersPerNumber = 64;
constexpr std::size_t kLineSlack = 1024;
// A weight longer than this is no number.
constexpr std::size_t kTokenLimit = 64;

char const* skipBlanks(char const* p, char const* end) {
    while (p != end && isBlank(*p)) ++p;
    return p;
}

char const* tokenEnd(char const* p, char const* end) {
    while (p != end && !isBlank(*p)) ++p;
    return p;
}

std::string notANumber(std::string const& token) {
    return "not a finite number: \"" + intervalTokens::excerpt(token) + "\"";
}

// The frame of one line into frame (one point per atom); false with the problem when the line is no frame. A line
// that cannot be read whole gives no frame: atoms left at the origin would enter the average as real positions.
bool parseFrame(std::string const& text, std::vector<cPDBAtom> const& atoms, std::vector<cVector3>& frame,
                sTextProblem& problem) {
    std::size_t const n = atoms.size();
    char const* p = text.data();
    char const* const end = p + text.size();
    frame.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        double d[3];
        for (int c = 0; c < 3; ++c) {
            p = skipBlanks(p, end);
            if (p == end) {
                std::size_t const read = 3 * i + static_cast<std::size_t>(c);
                problem.atom = static_cast<int>(i);
                problem.reason = read == 0 ? std::string("empty line")
                                           : formatString("%zu numbers for %zu coordinates", read, 3 * n);
                return false;
            }
            char const* const q = tokenEnd(p, end);
            if (!toNumber(p, q, d[c]) || !std::isfinite(d[c])) {
                problem.atom = static_cast<int>(i);
                problem.reason = notANumber(std::string(p, q));
                return false;
            }
            p = q;
        }
        frame[i] = atoms[i].position + cVector3(d[0], d[1], d[2]);
    }
    if (skipBlanks(p, end) != end) {
        // A line for a structure with more atoms: its numbers would be read against the wrong atoms.
        problem.atom = -1;
        problem.reason = formatString("more than %zu numbers", 3 * n);
        return false;
    }
    return true;
}

}  // namespace

std::size_t displacementLineLimit(std::size_t atoms) {
    return 3 * atoms * kCharactersPerNumber + kLineSlack;
}

sDisplacementFrames readDisplacementFrames(std::istream& in, std::vector<cPDBAtom> const& atoms,
                                           std::size_t maxFrames) {
    sDisplacementFrames result;
    std::streambuf* buffer = in.rdbuf();
    if (!buffer || atoms.empty()) return result;
    std::size_t const limit = displacementLineLimit(atoms.size());
    std::string text;
    bool overlong = false;
    int line = 0;
    std::vector<cVector3> frame;
    while (result.frames.size() < maxFrames && nextLine(*buffer, text, limit, overlong)) {
        ++line;
        sTextProblem problem;
        problem.line = line;
        bool const accepted = !overlong && parseFrame(text, atoms, frame, problem);
        if (accepted) {
            result.frames.push_back(frame);
            continue;
        }
        if (overlong) problem.reason = formatString("line longer than %zu characters", limit);
        ++result.rejectedLines;
        if (result.problems.size() < static_cast<std::size_t>(cSkipReport::reported))
            result.problems.push_back(problem);
    }
    using traits = std::char_traits<char>;
    result.limitReached = result.frames.size() >= maxFrames && !traits::eq_int_type(buffer->sgetc(), traits::eof());
    return result;
}

sFrameWeights readFrameWeights(std::istream& in, std::size_t frames) {
    using traits = std::char_traits<char>;
    sFrameWeights result;
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return result;
    int line = 1;
    std::string token;
    traits::int_type c = buffer->sgetc();
    while (true) {
        while (!traits::eq_int_type(c, traits::eof()) &&
               (isBlank(traits::to_char_type(c)) || traits::to_char_type(c) == '\n')) {
            if (traits::to_char_type(c) == '\n') ++line;
            c = buffer->snextc();
        }
        if (traits::eq_int_type(c, traits::eof())) break;
        token.clear();
        bool overlong = false;
        while (!traits::eq_int_type(c, traits::eof()) && !isBlank(traits::to_char_type(c)) &&
               traits::to_char_type(c) != '\n') {
            if (token.size() < kTokenLimit) {
                token.push_back(traits::to_char_type(c));
            } else {
                overlong = true;
            }
            c = buffer->snextc();
        }
        double value = 0.0;
        if (overlong || !toNumber(token, value) || !std::isfinite(value)) {
            result.stop.line = line;
            result.stop.reason = notANumber(token);
            break;
        }
        if (result.weights.size() == frames) {
            result.tooMany = true;
            break;
        }
        result.weights.push_back(value);
    }
    return result;
}
