// An owning list of sequences, the input of the aligner's drivers.
#include "SeqVect.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "MSA.h"
#include "TextFile.h"
#include "alignerMessages.h"
#include "alpha.h"
#include "fastaReader.h"

SeqVect::SeqVect(SeqVect&& other) noexcept : std::vector<Seq*>(std::move(other)) {
    other.clear();
}

SeqVect& SeqVect::operator=(SeqVect&& other) noexcept {
    if (this != &other) {
        Clear();
        std::vector<Seq*>::operator=(std::move(other));
        other.clear();
    }
    return *this;
}

SeqVect::~SeqVect() {
    Clear();
}

void SeqVect::Clear() {
    for (Seq* s : *this) delete s;
    clear();
}

void SeqVect::Copy(const SeqVect& other) {
    if (this == &other) return;
    Clear();
    for (const Seq* s : other) AppendSeq(*s);
}

void SeqVect::AppendSeq(const Seq& s) {
    Seq* copy = new Seq;
    copy->Copy(s);
    push_back(copy);
}

Seq& SeqVect::GetSeq(unsigned i) {
    if (i >= size()) Quit("SeqVect::GetSeq(%u), count=%u", i, Length());
    return *(*this)[i];
}

const Seq& SeqVect::GetSeq(unsigned i) const {
    if (i >= size()) Quit("SeqVect::GetSeq(%u), count=%u", i, Length());
    return *(*this)[i];
}

const char* SeqVect::GetSeqName(unsigned i) const {
    return GetSeq(i).GetName();
}

unsigned SeqVect::GetSeqLength(unsigned i) const {
    return GetSeq(i).Length();
}

unsigned SeqVect::GetSeqId(unsigned i) const {
    return GetSeq(i).GetId();
}

void SeqVect::SetSeqId(unsigned i, unsigned id) {
    GetSeq(i).SetId(id);
}

Seq& SeqVect::GetSeqById(unsigned id) {
    for (Seq* s : *this)
        if (s->GetId() == id) return *s;
    Quit("SeqVect::GetSeqIdByUd(%d): not found", static_cast<int>(id));
}

unsigned SeqVect::GetSeqIdFromName(const char* name) const {
    for (const Seq* s : *this) {
        const char* n = s->GetName();
        if (n != nullptr && strcmp(n, name) == 0) return s->GetId();
    }
    Quit("SeqVect::GetSeqIdFromName(%s): not found", name);
}

bool SeqVect::FindName(const char* name, unsigned* index) const {
    for (unsigned i = 0; i < Length(); ++i) {
        const char* n = GetSeq(i).GetName();
        if (n != nullptr && strcasecmp(n, name) == 0) {
            *index = i;
            return true;
        }
    }
    return false;
}

ALPHA SeqVect::GuessAlpha() const {
    const unsigned maxCounted = 100;
    unsigned counted = 0;
    unsigned dna = 0;
    unsigned rna = 0;
    for (const Seq* s : *this) {
        for (char c : *s) {
            if (c == '-' || c == '.') continue;
            ++counted;
            if (IsDNA(c)) ++dna;
            if (IsRNA(c)) ++rna;
            if (counted == maxCounted) break;
        }
        if (counted == maxCounted) break;
    }
    if (counted == 0) return ALPHA_Amino;
    if (100 * dna / counted > 94) return ALPHA_DNA;
    if (100 * rna / counted >= 95) return ALPHA_RNA;
    return ALPHA_Amino;
}

void SeqVect::FixAlpha() {
    ClearInvalidLetterWarning();
    for (Seq* s : *this) s->FixAlpha();
    ReportInvalidLetters();
}

void SeqVect::StripGaps() {
    for (Seq* s : *this) s->StripGaps();
}

void SeqVect::StripGapsAndWhitespace() {
    for (Seq* s : *this) s->StripGapsAndWhitespace();
}

void SeqVect::ToUpper() {
    for (Seq* s : *this) s->ToUpper();
}

void SeqVect::PadToMSA(MSA& msa) const {
    unsigned longest = 0;
    for (const Seq* s : *this)
        if (s->Length() > longest) longest = s->Length();
    msa.SetSize(Length(), longest);
    for (unsigned row = 0; row < Length(); ++row) {
        const Seq& s = GetSeq(row);
        for (unsigned col = 0; col < longest; ++col) msa.SetChar(row, col, col < s.Length() ? s[col] : '.');
        msa.SetSeqName(row, s.GetName() ? s.GetName() : "");
    }
}

void SeqVect::ToFASTAFile(TextFile& file) const {
    for (const Seq* s : *this) s->ToFASTAFile(file);
}

void SeqVect::FromFASTAFile(TextFile& file) {
    Clear();
    file.UngetPushedBack();
    FILE* stream = file.GetStdioFile();
    unsigned length = 0;
    std::string label;
    while (std::unique_ptr<char[]> chars = GetFastaSeq(stream, &length, &label, true)) {
        std::unique_ptr<Seq> s(new Seq);
        s->assign(chars.get(), chars.get() + length);
        s->SetName(label.c_str());
        push_back(s.get());
        s.release();
    }
}

void SeqVect::LogMe() const {
    for (const Seq* s : *this) s->LogMe();
}
