// One unaligned sequence of residue letters with a name and an id.
#include "Seq.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "MSA.h"
#include "TextFile.h"
#include "alignerMessages.h"
#include "alignerText.h"
#include "alpha.h"

namespace {

bool IsGapChar(char c) {
    return c == '-' || c == '.';
}

char Upper(char c) {
    return static_cast<char>(toupper(static_cast<unsigned char>(c)));
}

std::string UngappedUpper(const Seq& s) {
    std::string text;
    for (char c : s)
        if (!IsGapChar(c)) text += Upper(c);
    return text;
}

}  // namespace

Seq::Seq() {
    reserve(200);
}

Seq::Seq(Seq&& other) noexcept
    : std::vector<char>(std::move(other)), name(std::move(other.name)), id(std::exchange(other.id, uInsane)) {}

Seq& Seq::operator=(Seq&& other) noexcept {
    if (this != &other) {
        std::vector<char>::operator=(std::move(other));
        name = std::move(other.name);
        id = std::exchange(other.id, uInsane);
    }
    return *this;
}

Seq::~Seq() = default;

void Seq::Clear() {
    clear();
    name.reset();
    id = uInsane;
}

void Seq::SetName(const char* text) {
    name.reset(strsave(text ? text : ""));
}

unsigned Seq::GetId() const {
    if (id == uInsane) Quit("Seq::GetId, id not set");
    return id;
}

unsigned Seq::GetLetter(unsigned i) const {
    return static_cast<unsigned>(g_CharToLetter[CharIndex((*this)[i])]);
}

void Seq::Copy(const Seq& other) {
    if (this == &other) return;
    assign(other.begin(), other.end());
    if (other.name)
        SetName(other.name.get());
    else
        name.reset();
    id = other.GetId();
}

void Seq::CopyReversed(const Seq& other) {
    if (this == &other) {
        std::reverse(begin(), end());
        return;
    }
    assign(other.rbegin(), other.rend());
    if (other.name)
        SetName(other.name.get());
    else
        name.reset();
}

void Seq::FromString(const char* letters, const char* newName) {
    assign(letters, letters + strlen(letters));
    SetName(newName);
}

void Seq::FixAlpha() {
    const char wildcard = GetWildcardChar();
    for (char& c : *this) {
        if (!g_IsResidueChar[CharIndex(c)]) {
            InvalidLetterWarning(c, wildcard);
            c = wildcard;
        }
    }
}

unsigned Seq::GetUngappedLength() const {
    unsigned n = 0;
    for (char c : *this)
        if (!IsGapChar(c)) ++n;
    return n;
}

bool Seq::HasGap() const {
    for (char c : *this)
        if (IsGapChar(c)) return true;
    return false;
}

void Seq::StripGaps() {
    erase(std::remove_if(begin(), end(), IsGapChar), end());
}

void Seq::StripGapsAndWhitespace() {
    erase(std::remove_if(begin(), end(), [](char c) { return IsGapChar(c) || isspace(static_cast<unsigned char>(c)); }),
          end());
}

void Seq::ToUpper() {
    for (char& c : *this) c = Upper(c);
}

bool Seq::Eq(const Seq& other) const {
    return size() == other.size() && (empty() || memcmp(data(), other.data(), size()) == 0);
}

bool Seq::EqIgnoreCase(const Seq& other) const {
    if (size() != other.size()) return false;
    for (size_t i = 0; i < size(); ++i) {
        char a = (*this)[i];
        char b = other[i];
        if (IsGapChar(a) && IsGapChar(b)) continue;
        if (IsGapChar(a) || IsGapChar(b) || Upper(a) != Upper(b)) return false;
    }
    return true;
}

bool Seq::EqIgnoreCaseAndGaps(const Seq& other) const {
    return UngappedUpper(*this) == UngappedUpper(other);
}

void Seq::ExtractUngapped(MSA& msa) const {
    msa.Free();
    msa.SetSize(1, GetUngappedLength());
    unsigned col = 0;
    for (char c : *this)
        if (!IsGapChar(c)) msa.SetChar(0, col++, c);
    msa.SetSeqName(0, NameOrEmpty());
}

void Seq::ToFASTAFile(TextFile& file) const {
    file.PutFormat(">%s\n", NameOrEmpty());
    const unsigned n = Length();
    for (unsigned i = 0; i < n; ++i) {
        if (i > 0 && i % 60 == 0) file.PutChar('\n');
        file.PutChar((*this)[i]);
    }
    file.PutChar('\n');
}

void Seq::LogMe() const {
    Log(">%s\n%s\n", NameOrEmpty(), std::string(begin(), end()).c_str());
}

bool Seq::FromFASTAFile(TextFile& file) {
    Clear();
    std::string line;
    const unsigned labelLineNr = file.GetLineNr();
    if (file.GetLine(line)) return true;
    if (line.empty() || line[0] != '>') Quit("Expecting '>' in FASTA file %s line %u", file.GetFileName(), labelLineNr);
    if (line.size() < 2)
        Quit("Missing annotation following '>' in FASTA file %s line %u", file.GetFileName(), labelLineNr);
    SetName(line.c_str() + 1);

    const char wildcard = GetWildcardChar();
    for (;;) {
        TEXTFILEPOS pos = file.GetPos();
        const int lineNr = static_cast<int>(file.GetLineNr());
        if (file.GetLine(line)) break;
        if (!line.empty() && line[0] == '>') {
            file.SetPos(pos);
            break;
        }
        for (char c : line) {
            if (isspace(static_cast<unsigned char>(c)) || IsGapChar(c)) continue;
            if (!g_IsResidueChar[CharIndex(c)]) {
                if (!isprint(static_cast<unsigned char>(c)))
                    Quit("Invalid byte hex %02x in FASTA file %s line %d", CharIndex(c), file.GetFileName(), lineNr);
                Warning("Invalid residue '%c' in FASTA file %s line %d, replaced by '%c'", c, file.GetFileName(),
                        lineNr, wildcard);
                c = wildcard;
            }
            push_back(Upper(c));
        }
    }
    if (empty()) Quit("Empty sequence in FASTA file %s line %u", file.GetFileName(), labelLineNr);
    return false;
}
