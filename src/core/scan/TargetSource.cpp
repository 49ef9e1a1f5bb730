#include "scan/TargetSource.h"

#include <cerrno>
#include <cstring>
#include <fstream>

TargetSource::TargetSource(std::vector<TargetInput> inputs, TargetDefaults defaults, Refused refused,
                           std::istream& standardInput)
    : m_inputs(std::move(inputs)), m_refused(std::move(refused)), m_standardInput(standardInput),
      m_lookAhead(std::move(defaults))
{
}

TargetSource::~TargetSource() = default;

namespace {

// Texts read ahead of their turn at most: a few per lookup that may run at once.
constexpr size_t LookAheadTexts = 64;

} // namespace

std::optional<GivenTarget> TargetSource::Next()
{
    for (;;) {
        if (m_block && m_nextInBlock < m_block->count)
            return GivenTarget{m_blockText, m_block->At(m_nextInBlock++)};
        m_block.reset();
        ReadAhead();
        if (m_lookAhead.Waiting() == 0)
            return std::nullopt;
        TargetLookAhead::Reading reading = m_lookAhead.Take();
        if (!reading.block) {
            m_refused(reading.text, reading.message);
            continue;
        }
        m_block = std::move(reading.block);
        m_blockText = std::move(reading.text);
        m_nextInBlock = 0;
    }
}

// ReadAhead queues the next text when none waits, and more while they are at hand.
void TargetSource::ReadAhead()
{
    while (m_lookAhead.Waiting() == 0 || (m_lookAhead.Waiting() < LookAheadTexts && TextAtHand())) {
        std::optional<std::string> text = NextText();
        if (!text)
            return;
        m_lookAhead.Push(std::move(*text));
    }
}

// TextAtHand tells whether the next text can be had without waiting for input:
// a text of the command line, or a line of what is being read when it has input
// at hand. A standard input that waits for its typist is not read ahead, and a
// file named after texts is opened in its turn (a named pipe waits for a writer).
bool TargetSource::TextAtHand() const
{
    if (m_lines != nullptr)
        return m_lines->rdbuf()->in_avail() > 0;
    return m_nextInput < m_inputs.size() && m_inputs[m_nextInput].kind == TargetInput::Text;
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
        m_lookAhead.PushRefusal(name, std::strerror(errno));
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
                m_lookAhead.PushRefusal(m_fileName, std::strerror(errno));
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
