#include "report/MetricText.h"

#include <cmath>
#include <charconv>

namespace {

// SampleValue writes the shortest text that reads back as the same value, so a
// Unix time stays whole and a duration has no rounding noise.
std::string SampleValue(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, error == std::errc() ? end : text);
}

// Escaped escapes a backslash and a line feed, and a double quote when asked:
// HELP text may hold quotes as they are, a label value may not.
std::string Escaped(const std::string& text, bool quotes)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '\n' || (quotes && c == '"'))
            escaped += '\\';
        escaped += c == '\n' ? 'n' : c;
    }
    return escaped;
}

} // namespace

std::string EscapeLabelValue(const std::string& value)
{
    return Escaped(value, true);
}

void MetricText::Add(const std::string& name, const std::string& help, MetricType type, const MetricLabels& labels,
                     double value)
{
    auto [family, added] = m_families.try_emplace(name, Family{help, type, {}});
    if (added)
        m_order.push_back(name);
    std::string& line = family->second.samples;
    line += name;
    if (!labels.empty()) {
        const char* separator = "{";
        for (const auto& [label, text] : labels) {
            line += separator + label + "=\"" + EscapeLabelValue(text) + '"';
            separator = ",";
        }
        line += '}';
    }
    line += ' ' + SampleValue(value) + '\n';
}

void MetricText::Write(std::ostream& out) const
{
    for (const std::string& name : m_order) {
        const Family& family = m_families.at(name);
        out << "# HELP " << name << ' ' << Escaped(family.help, false) << '\n'
            << "# TYPE " << name << ' ' << (family.type == MetricType::Counter ? "counter" : "gauge") << '\n'
            << family.samples;
    }
}
