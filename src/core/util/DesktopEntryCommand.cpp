/*
 * Turns the text of a desktop entry file into an argument list that opens one file.
 * ReadDesktopEntryGroup picks the Exec and Terminal keys and undoes the string escapes. SplitExec
 * then splits the Exec value by its double-quote rules, and ExpandFieldCodes replaces the field
 * codes in unquoted arguments. The order of these steps matters: a backslash left by the first
 * step is read as an Exec escape by the second.
 */
#include "util/DesktopEntryCommand.h"

namespace {

// Strips spaces, tabs and the CR of CRLF files from both ends; a line made only of these becomes
// empty.
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The string-value escapes of a desktop entry: \s \n \t \r \\.
std::string UnescapedValue(std::string_view value)
{
    std::string result;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash as the last character has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': result += ' '; break;
        case 'n': result += '\n'; break;
        case 't': result += '\t'; break;
        case 'r': result += '\r'; break;
        case '\\': result += '\\'; break;
        // Other escapes belong to the Exec quoting, which comes after.
        default: result += '\\'; result += value[i]; break;
        }
    }
    return result;
}

struct EntryKeys {
    std::optional<std::string> exec;
    bool terminal = false;
};

EntryKeys ReadDesktopEntryGroup(std::string_view text)
{
    EntryKeys keys;
    bool inEntryGroup = false;
    // Keys outside [Desktop Entry] are skipped, and any later group header ends that group:
    // "[Desktop Action new]" sets inEntryGroup to false.
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntryGroup || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        // The first Exec in the group wins. Terminal takes its last value and counts only when it
        // is exactly "true".
        if (key == "Exec" && !keys.exec)
            keys.exec = UnescapedValue(value);
        else if (key == "Terminal")
            keys.terminal = value == "true";
    }
    return keys;
}

// quoted marks an argument that held a double quote anywhere; its text is used as is, without
// field-code expansion.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits an Exec value into arguments; inside double quotes a backslash escapes the
// next character. An unbalanced quote makes the line unusable.
std::optional<std::vector<Token>> SplitExec(const std::string& exec)
{
    std::vector<Token> tokens;
    Token current;
    bool inToken = false;
    bool inQuotes = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (inQuotes) {
            if (c == '"')
                inQuotes = false;
            else if (c == '\\' && i + 1 < exec.size())
                current.text += exec[++i];
            else
                current.text += c;
        } else if (c == ' ' || c == '\t') {
            // Runs of spaces or tabs separate arguments. Only an argument that has started is
            // pushed, so repeated blanks add no empty arguments.
            if (inToken)
                tokens.push_back(current);
            current = Token();
            inToken = false;
        } else {
            inToken = true;
            // A quote may start in the middle of an argument: a"b c"d is one quoted argument "ab
            // cd", and "" is a quoted empty argument.
            if (c == '"')
                inQuotes = current.quoted = true;
            else
                current.text += c;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (inToken)
        tokens.push_back(current);
    return tokens;
}

bool IsFileFieldCode(char code)
{
    return code == 'f' || code == 'F' || code == 'u' || code == 'U';
}

// Expands the field codes of one unquoted argument: the first file or URL code becomes
// the file, "%%" a percent sign, every other code is dropped.
std::string ExpandFieldCodes(const std::string& argument, const std::string& filePath,
                             bool& fileUsed)
{
    std::string result;
    for (size_t i = 0; i < argument.size(); ++i) {
        // A '%' at the end has no code after it and is kept as it is.
        if (argument[i] != '%' || i + 1 == argument.size()) {
            result += argument[i];
            continue;
        }
        const char code = argument[++i];
        if (code == '%') {
            result += '%';
        } else if (IsFileFieldCode(code) && !fileUsed) {
            result += filePath;
            fileUsed = true;
        }
    }
    return result;
}

} // namespace

std::optional<std::vector<std::string>> DesktopEntryCommand(std::string_view entryText,
                                                            const std::string& filePath)
{
    const EntryKeys keys = ReadDesktopEntryGroup(entryText);
    if (!keys.exec || keys.terminal)
        return std::nullopt;
    const auto tokens = SplitExec(*keys.exec);
    if (!tokens || tokens->empty())
        return std::nullopt;

    std::vector<std::string> command;
    bool fileUsed = false;
    for (const Token& token : *tokens) {
        // Quoted arguments are kept even when empty. An unquoted argument that expanded to
        // nothing, such as "%i", is dropped.
        if (token.quoted) {
            command.push_back(token.text);
            continue;
        }
        std::string argument = ExpandFieldCodes(token.text, filePath, fileUsed);
        if (!argument.empty())
            command.push_back(std::move(argument));
    }
    // A first argument that is a quoted empty text names no program.
    if (command.empty() || command.front().empty())
        return std::nullopt;
    // With no file code, Exec=viewer gives the program "viewer" followed by filePath.
    if (!fileUsed)
        command.push_back(filePath);
    return command;
}
