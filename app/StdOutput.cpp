// Standard output of the command line: usage, version, change log and error report via C stdio.
#include "StdOutput.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <list>
#include <utility>
#include <vector>

#include "Arg.h"
#include "XorHandler.h"

namespace cmdline {

namespace {

// Prints usage, version, change log and parse errors through C stdio. The usage texts are
// assembled from the identification and description strings of the registered arguments, cut into
// pieces by wrapPieces and written line by line with their indent, at most this many columns wide
// where the indent leaves room. Normal output goes to stdout. An error report goes to stderr and
// ends by throwing ExitException, which the command line turns into an exit status.
const int lineWidth = 75;

void writeText(FILE* os, const std::string& text) {
    // Written by length, so percent signs in a description are plain text and not format
    // directives.
    fwrite(text.data(), 1, text.size(), os);
}

void endLine(FILE* os) {
    fputc('\n', os);
    // Flushing at each line end keeps the order right when a failure report on stderr is followed
    // by the full usage on stdout.
    fflush(os);
}

void writeBlanks(FILE* os, int count) {
    for (int i = 0; i < count; ++i) fputc(' ', os);
}

bool isBuiltInName(const std::string& name) {
    return name == "version" || name == "help" || name == "log";
}

// Splits text into the pieces that the wrapping writes on successive lines.
// Each piece is (start, length); the first is indented by indent, every later one by
// indent + secondLineOffset.
template <class String>
std::vector<std::pair<int, int>> wrapPieces(const String& s, int indent, int secondLineOffset) {
    std::vector<std::pair<int, int>> pieces;
    const int n = static_cast<int>(s.length());
    // With indent 3, a text of 72 characters still fits and stays one piece; 73 characters start
    // the wrapping.
    if (indent + n <= lineWidth) {
        pieces.emplace_back(0, n);
        return pieces;
    }

    // A width of at least one keeps every piece advancing, also for an indent beyond the line.
    int allowed = std::max(lineWidth - indent, 1);
    int start = 0;
    // Past the end reads as a character that is no break point.
    auto at = [&s, n](int i) { return i < n ? s[static_cast<std::size_t>(i)] : 0; };
    while (start < n) {
        int len = std::min(n - start, allowed);

        if (n - start >= allowed) {
            len = -1;
            // Searches backwards from the first character beyond the line, so a word ending
            // exactly at the edge stays whole. A blank at start + 70 gives a piece of 70
            // characters. The break character is not part of the piece, so a comma or bar opens
            // the next line.
            for (int p = start + allowed; p >= start; --p) {
                const auto c = at(p);
                if (c == ' ' || c == ',' || c == '|') {
                    len = p - start;
                    break;
                }
            }
        }
        // Here -1 means no break point was found and 0 means the only one is at the start. Both
        // would stop the loop from advancing, so the text is cut at full width.
        if (len <= 0) len = allowed;

        // A newline inside the piece ends it early and stays its last character.
        for (int k = 0; k < len; ++k) {
            if (at(start + k) == '\n') {
                len = k + 1;
                break;
            }
        }

        pieces.emplace_back(start, len);
        // Only the first piece starts at 0, so the width shrinks once: indent 3 and offset 6 give
        // 72 characters, then 66 for all later lines.
        if (start == 0) allowed = std::max(allowed - secondLineOffset, 1);

        while (at(start + len) == ' ' && start < n) ++start;
        // The loop above has moved start by the number of blanks after the piece. With a piece of
        // 70 and one blank, start goes from 0 to 1 and then to 71, so no line begins with the
        // blank it was broken at.
        start += len;
    }
    return pieces;
}

// Wide text for a narrow stream: each character in the current locale's multibyte form,
// '?' where it has none.
std::string toMultibyte(const std::wstring& text) {
    std::string out;
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    for (wchar_t wc : text) {
        const std::size_t written = std::wcrtomb(buffer, wc, &state);
        if (written == static_cast<std::size_t>(-1)) {
            out += '?';
            // After a failed conversion the state is unspecified, so it starts afresh before the
            // next character.
            state = std::mbstate_t{};
        } else {
            out.append(buffer, written);
        }
    }
    return out;
}

}  // namespace

void StdOutput::usage(CmdLineInterface& cmd) {
    FILE* os = stdout;
    endLine(os);
    writeText(os, "USAGE: ");
    endLine(os);
    endLine(os);
    _shortUsage(cmd, os);
    endLine(os);
    endLine(os);
    writeText(os, "Where: ");
    endLine(os);
    endLine(os);
    _longUsage(cmd, os);
}

void StdOutput::version(CmdLineInterface& cmd) {
    FILE* os = stdout;
    endLine(os);
    writeText(os, cmd.getProgramName() + "  version: " + cmd.getVersion());
    endLine(os);
    endLine(os);
}

void StdOutput::changelog(CmdLineInterface& cmd) {
    FILE* os = stdout;
    endLine(os);
    writeText(os, cmd.getProgramName() + "  ChangeLog:");
    endLine(os);
    writeText(os, cmd.getChangeLog());
    endLine(os);
}

void StdOutput::failure(CmdLineInterface& cmd, ArgException& e) {
    FILE* os = stderr;
    writeText(os, "PARSE ERROR: " + e.argId());
    endLine(os);
    writeText(os, "             " + e.error());
    endLine(os);
    endLine(os);

    // The hint to use --help makes sense only if that switch is registered. Without it the full
    // usage is printed, and that goes to stdout.
    if (cmd.hasHelpAndVersion()) {
        writeText(os, "Brief USAGE: ");
        endLine(os);
        _shortUsage(cmd, os);
        endLine(os);
        writeText(os, "For complete USAGE and HELP type: ");
        endLine(os);
        writeText(os, "   " + cmd.getProgramName() + " --help");
        endLine(os);
        endLine(os);
    } else {
        usage(cmd);
    }

    throw ExitException(1);
}

void StdOutput::_shortUsage(CmdLineInterface& cmd, FILE* os) const {
    const std::list<Arg*>& argList = cmd.getArgList();
    const XorHandler& xorHandler = cmd.getXorHandler();
    const std::string progName = cmd.getProgramName();

    std::string s = progName + " ";

    for (const std::vector<Arg*>& group : xorHandler.getXorList()) {
        s += " {";
        for (const Arg* member : group) s += member->shortID("val") + "|";
        // Turns the bar after the last member into the closing brace: "{-a|-b|" becomes "{-a|-b}".
        s[s.length() - 1] = '}';
    }

    // Members of exclusive groups were written above and the built-in switches follow last, so
    // both are left out here.
    for (const Arg* a : argList)
        if (!xorHandler.contains(a) && !isBuiltInName(a->getName()) && !a->isHidden()) s += " " + a->shortID("val");

    for (const Arg* a : argList)
        if (isBuiltInName(a->getName())) s += " " + a->shortID("val");

    // Continuation lines start under the first option: "tool" gives offset 6, hence column 9 with
    // the indent of 3. The cap of 37 leaves at least 35 characters per line after a long program
    // path.
    const int offset = std::min(static_cast<int>(progName.length()) + 2, 37);
    printWrapped(os, s, 3, offset);
}

void StdOutput::_longUsage(CmdLineInterface& cmd, FILE* os) const {
    const std::list<Arg*>& argList = cmd.getArgList();
    const XorHandler& xorHandler = cmd.getXorHandler();

    for (const std::vector<Arg*>& group : xorHandler.getXorList()) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            printWrapped(os, group[i]->longID("val"), 3, 3);
            printWrapped(os, group[i]->getDescription(), 5, 0);
            if (i + 1 < group.size()) printWrapped(os, "-- OR --", 9, 0);
        }
        endLine(os);
        endLine(os);
    }

    for (const Arg* a : argList) {
        // The same selection as in the short usage, so both texts list the same arguments.
        if (xorHandler.contains(a) || isBuiltInName(a->getName()) || a->isHidden()) continue;

        printWrapped(os, a->longID("val"), 3, 3);
        if (!a->getDescriptionText().empty()) {
            printWrapped(os, a->getDescription(), 5, 0);
            endLine(os);
        }
        if (!a->getWideDescriptionText().empty()) {
            const std::wstring text = a->getWDescription();
            for (const std::pair<int, int>& piece : wrapPieces(text, 5, 0)) {
                writeBlanks(os, 5);
                // Pieces count wide characters, so the text is cut first and converted afterwards.
                // Cutting the converted bytes could split a character.
                writeText(os, toMultibyte(text.substr(static_cast<std::size_t>(piece.first),
                                                      static_cast<std::size_t>(piece.second))));
                endLine(os);
            }
            endLine(os);
        }
    }

    for (const Arg* a : argList) {
        if (!isBuiltInName(a->getName())) continue;
        printWrapped(os, a->longID("val"), 3, 3);
        printWrapped(os, a->getDescription(), 5, 0);
        endLine(os);
    }

    if (!cmd.getMessage().empty()) printWrapped(os, cmd.getMessage(), 3, 0);
}

void StdOutput::printWrapped(FILE* os, const std::string& text, int indent, int secondLineOffset) const {
    int lineIndent = indent;
    for (const std::pair<int, int>& piece : wrapPieces(text, indent, secondLineOffset)) {
        writeBlanks(os, lineIndent);
        writeText(os, text.substr(static_cast<std::size_t>(piece.first), static_cast<std::size_t>(piece.second)));
        endLine(os);
        // Must match the offset given to wrapPieces, which has already narrowed the later pieces
        // by it.
        lineIndent = indent + secondLineOffset;
    }
}

}  // namespace cmdline
