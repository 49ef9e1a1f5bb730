#include "scan/TargetSource.h"

#include <cerrno>
#include <cstring>
#include <fstream>

TargetSource::TargetSource(std::vector<TargetInput> inputs, TargetDefaults defaults, Refused refused,
                           std::istream& standardInput)
    : m_inputs(std::move(inputs)), m_defaults(std::move(defaults)), m_refused(std::move(refused)),
      m_standardInput(standardInput)
{
}

TargetSource::~TargetSource() = default;

std::optional<GivenTarget> TargetSource::Next()
{
    for (;;) {
        if (m_block && m_nextInBlock < m_block->count)
            return GivenTarget{m_blockText, m_block->At(m_nextInBlock++)};
        m_block.reset();
        const std::optional<std::string> text = NextText();
        if (!text)
            return std::nullopt;
        std::string message;
        m_block = ReadTargetText(*text, m_defaults, message);
        if (!m_block) {
            m_refused(*text, message);
            continue;
        }
        m_blockText = *text;
        m_nextInBlock = 0;
    }
}

// OpenFile makes a file the source of lines, "-" standard input; a file that
// cannot be opened is refused with the system's reason.
void TargetSource::OpenFile(const std::string& name)
{
    m_fileName = name;
    if (name == "-") {
        m_lines = &m_standardInput;
        return;
    }
    auto file = std::make_unique<std::ifstream>(name);
    if (!file->is_open()) {
        m_refused(name, std::strerror(errno));
        return;
    }
    m_file = std::move(file);
    m_lines = m_file.get();
}

std::optional<std::string> TargetSource::NextText()
{
    for (;;) {
        if (m_lines != nullptr) {
            std::string line;
            errno = 0;
            if (std::getline(*m_lines, line)) {
                line = TrimBlanks(line);
                if (!line.empty() && line.front() != '#')
                    return line;
                continue;
            }
            // A file that opens but cannot be read, such as a folder, is refused as well.
            if (m_lines->bad())
                m_refused(m_fileName, std::strerror(errno));
            m_lines = nullptr;
            m_file.reset();
        }
        if (m_nextInput >= m_inputs.size())
            return std::nullopt;
        const TargetInput& input = m_inputs[m_nextInput++];
        if (input.kind == TargetInput::Text)
            return input.value;
        OpenFile(input.value);
    }
}
