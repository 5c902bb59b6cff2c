// Base of the command-line argument objects: identity, matching, identification texts.
#include "Arg.h"

namespace cmdline {

// Holds what one command-line argument is called, decides which words belong to it and builds its
// texts for usage and error messages. For an argument with a value, takeValueWord drives the
// matching: it turns away words with spent letters, splits the rest with trimFlag, compares the
// front part through argMatches and then picks the value. The delimiter between flag and value is
// one process-wide character, so it must be set before words are matched or identification texts
// are built. The marks alreadySet and xorSet carry the state of a parse until reset clears them.
Arg::Arg(const std::string& flagText, const std::string& nameText, const std::string& desc, bool req, bool valreq,
         Visitor* v, bool hiddenArg)
    : flag(flagText),
      name(nameText),
      required(req),
      requireLabel("required"),
      valueRequired(valreq),
      alreadySet(false),
      visitor(v),
      ignoreable(true),
      xorSet(false),
      multipleValues(false),
      hidden(hiddenArg),
      description(desc) {
    // Flags of any length are valid ("dcd", "xrd"); only the bare start strings and a blank are not.
    if (name != ignoreNameString() && (flag == flagStartString() || flag == nameStartString() || flag == " "))
        throw ArgDeclarationException("Argument flag cannot be either '-' or '--' or a space.", toString());

    if (name.compare(0, flagStartString().length(), flagStartString()) == 0 || name.find(' ') != std::string::npos)
        throw ArgDeclarationException("Argument name begin with either '-' or '--' or space.", toString());
}

Arg::~Arg() = default;

void Arg::addToList(std::list<Arg*>& argList) {
    argList.push_back(this);
}

// Empty flags are not compared. Otherwise two arguments that have only a name, such as the
// built-in version and log switches, would count as the same argument.
bool Arg::operator==(const Arg& other) const {
    return (!flag.empty() && flag == other.flag) || name == other.name;
}

bool Arg::isRequired() const {
    return required;
}

bool Arg::argMatches(const std::string& word) const {
    return (!flag.empty() && word == flagStartString() + flag) || word == nameStartString() + name;
}

std::string Arg::toString() const {
    std::string s;
    if (!flag.empty()) s += flagStartString() + flag + " ";
    s += "(" + nameStartString() + name + ")";
    return s;
}

std::string Arg::shortID(const std::string& valueId) const {
    std::string id;
    if (!flag.empty())
        id = flagStartString() + flag;
    else
        id = nameStartString() + name;
    if (valueRequired) id += std::string(1, delimiterRef()) + "<" + valueId + ">";
    if (!required) id = "[" + id + "]";
    return id;
}

std::string Arg::longID(const std::string& valueId) const {
    std::string id;
    if (!flag.empty()) {
        id += flagStartString() + flag;
        if (valueRequired) id += std::string(1, delimiterRef()) + "<" + valueId + ">";
        id += ",  ";
    }
    id += nameStartString() + name;
    if (valueRequired) id += std::string(1, delimiterRef()) + "<" + valueId + ">";
    return id;
}

// With '=' as delimiter, "-o=5" has it at position 2 and becomes "-o" and "5". At position 0 or 1
// there is no room for a dash and a letter before it, so both strings stay as they were. Callers
// therefore pass in an empty value and test it afterwards.
void Arg::trimFlag(std::string& flagPart, std::string& value) const {
    const std::string::size_type stop = flagPart.find(delimiterRef());
    if (stop != std::string::npos && stop > 1) {
        value = flagPart.substr(stop + 1);
        flagPart = flagPart.substr(0, stop);
    }
}

bool Arg::allowMore() {
    return false;
}

bool Arg::acceptsMultipleValues() {
    return multipleValues;
}

// Clears only the marks of a parse. The required state and its label stay, so members of an
// exclusive group remain members for the next parse.
void Arg::reset() {
    alreadySet = false;
    xorSet = false;
}

std::string Arg::getDescription() const {
    std::string desc;
    if (required) desc = "(" + requireLabel + ")  ";
    return desc + description;
}

std::wstring Arg::getWDescription() const {
    std::wstring desc;
    if (required) {
        // The label is plain ASCII, so widening each character converts it.
        const std::string prefix = "(" + requireLabel + ")  ";
        desc.assign(prefix.begin(), prefix.end());
    }
    return desc + wideDescription;
}

bool Arg::isSet() const {
    // A member marked by markXorSet still has alreadySet true, which lets the repeat check in
    // takeValueWord reject a later use of it.
    return alreadySet && !xorSet;
}

std::string Arg::flagStartString() {
    return "-";
}

std::string Arg::nameStartString() {
    return "--";
}

char& Arg::delimiterRef() {
    static char delimiter = ' ';
    return delimiter;
}

char Arg::spentMark() {
    return static_cast<char>(7);
}

std::string Arg::ignoreNameString() {
    return "ignore_rest";
}

bool Arg::hasSpentLetters(const std::string& word) {
    return word.size() > 1 && word.find(spentMark(), 1) != std::string::npos;
}

bool Arg::takeValueWord(int& index, std::vector<std::string>& words, bool rejectRepeat, std::string& valueText) {
    const std::string& word = words[static_cast<std::size_t>(index)];
    if (hasSpentLetters(word)) return false;

    // trimFlag shortens its first parameter, so it works on a copy and the word in the list stays
    // whole.
    std::string flagPart = word;
    std::string valuePart;
    trimFlag(flagPart, valuePart);
    if (!argMatches(flagPart)) return false;

    // Checked after the match but before index moves or a value is read, so a rejected repeat
    // consumes nothing.
    if (rejectRepeat && alreadySet) {
        if (xorSet) throw CmdLineParseException("Mutually exclusive argument already set!", toString());
        throw CmdLineParseException("Argument already set!", toString());
    }
    // With a delimiter other than a blank the value must stand in the same word: for '=', both
    // "-o" and "-o=" end here.
    if (delimiterRef() != ' ' && valuePart.empty())
        throw ArgParseException("Couldn't find delimiter for this argument!", toString());

    if (!valuePart.empty()) {
        valueText = valuePart;
        return true;
    }
    // The next word is the value whatever it looks like, also "-5".
    ++index;
    // If the flag was the last word, index now equals the word count. Otherwise it stays on the
    // value word, and the caller's loop steps past it.
    if (static_cast<std::size_t>(index) >= words.size())
        throw ArgParseException("Missing a value for this argument!", toString());
    valueText = words[static_cast<std::size_t>(index)];
    return true;
}

void Arg::runVisitor() {
    if (visitor != nullptr) visitor->visit();
}

bool& OptionalUnlabeledTracker::alreadyOptionalRef() {
    static bool alreadyOptional = false;
    return alreadyOptional;
}

// The test comes before the marking, so the first optional positional argument passes and whatever
// positional argument is checked next throws. Required ones may come before it in any number.
void OptionalUnlabeledTracker::check(bool req, const std::string& argName) {
    if (alreadyOptionalRef())
        throw ArgDeclarationException("You can't specify ANY Unlabeled Arg following an optional Unlabeled Arg",
                                      argName);
    if (!req) alreadyOptionalRef() = true;
}

}  // namespace cmdline
