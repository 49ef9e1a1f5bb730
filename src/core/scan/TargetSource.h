#pragma once

#include "scan/TargetLookAhead.h"
#include "scan/TargetText.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One place targets are read from: a target text of the command line, or a file
// of one target per line ("-" is standard input).
struct TargetInput {
    enum Kind { Text, File } kind = Text;
    std::string value;
};

// A target as the user gave it and what it stands for.
struct GivenTarget {
    std::string given;
    ScanTarget target;
};

// TargetSource hands out the targets of its inputs one at a time, in order:
// blocks are expanded as they are handed out and files are read line by line,
// so memory does not grow with the number of targets. In files, blank lines
// and lines that start with # are skipped. A refused target text or an
// unreadable file is told to `refused` (with the text as given and the message),
// in its turn, and the source goes on with the next one. Texts already at hand
// are read a few dozen ahead, so that their names are looked up several at once.
class TargetSource {
public:
    using Refused = std::function<void(const std::string& given, const std::string& message)>;

    TargetSource(std::vector<TargetInput> inputs, TargetDefaults defaults, Refused refused,
                 std::istream& standardInput);
    ~TargetSource();

    std::optional<GivenTarget> Next();

private:
    void ReadAhead();
    bool TextAtHand() const;
    void OpenFile(const std::string& name);
    std::optional<std::string> NextText();

    std::vector<TargetInput> m_inputs;
    size_t m_nextInput = 0;
    Refused m_refused;
    std::istream& m_standardInput;
    std::string m_fileName; // the file m_lines reads
    std::unique_ptr<std::istream> m_file;
    std::istream* m_lines = nullptr;
    TargetLookAhead m_lookAhead;
    std::optional<TargetBlock> m_block;
    std::string m_blockText;
    uint32_t m_nextInBlock = 0;
};
