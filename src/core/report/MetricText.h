#pragma once

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A metric's labels, in the order they are written.
using MetricLabels = std::vector<std::pair<std::string, std::string>>;

enum class MetricType { Gauge, Counter };

// MetricText gathers samples and writes them in the Prometheus text exposition
// format 0.0.4: the samples of one name together under one HELP and one TYPE
// line, names in the order first added, so a batch of targets reads as one
// family per name, each target a label value.
class MetricText {
public:
    void Add(const std::string& name, const std::string& help, MetricType type, const MetricLabels& labels,
             double value);
    void Write(std::ostream& out) const;
    bool Empty() const { return m_order.empty(); }

private:
    struct Family {
        std::string help;
        MetricType type;
        std::string samples; // lines, each ending in "\n"
    };

    std::map<std::string, Family> m_families;
    std::vector<std::string> m_order;
};

// EscapeLabelValue escapes a backslash, a double quote and a line feed, the
// three characters a label value may not hold as they are.
std::string EscapeLabelValue(const std::string& value);

// MetricContentType is the HTTP content type of the text exposition format.
inline constexpr const char* MetricContentType = "text/plain; version=0.0.4; charset=utf-8";
