#include "report/ResultLineWriter.h"

#include "report/MetricText.h"
#include "report/ProbeMetrics.h"
#include "report/ResultRecord.h"
#include "report/ResultRow.h"

#include "util/Utf8Text.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

// TsvLineWriter writes the six cells of the results list separated by tabs.
class TsvLineWriter : public ResultLineWriter {
public:
    void Begin(std::ostream&) override {}
    void Write(const std::string&, const ScanResult& result, std::time_t, std::ostream& out) override
    {
        const ResultRow row = FinishedRow(result);
        for (int column = 0; column < ResultColumnCount; ++column)
            out << (column > 0 ? "\t" : "") << PrintableCell(row[column]);
        out << '\n';
    }

private:
    // PrintableCell keeps a row on one line of six fields: a tab, line break or
    // other control character that a certificate brings is shown as a space.
    static std::string PrintableCell(std::string text)
    {
        for (char& c : text) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = ' ';
        }
        return text;
    }
};

// JsonLineWriter writes one JSON object per line, its members in field order.
class JsonLineWriter : public ResultLineWriter {
public:
    void Begin(std::ostream&) override {}
    void Write(const std::string& given, const ScanResult& result, std::time_t now, std::ostream& out) override
    {
        const RecordSource source{given, result, now};
        nlohmann::ordered_json line = nlohmann::ordered_json::object();
        for (const RecordField& field : RecordFields())
            line[field.name] = std::visit(JsonValue{}, field.read(source));
        // The texts are repaired already; replacing keeps a line from ever throwing.
        out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }

private:
    struct JsonValue {
        nlohmann::ordered_json operator()(std::monostate) const { return nullptr; }
        nlohmann::ordered_json operator()(const std::string& text) const { return text; }
        nlohmann::ordered_json operator()(int64_t number) const { return number; }
        nlohmann::ordered_json operator()(bool yes) const { return yes; }
        nlohmann::ordered_json operator()(const std::vector<std::string>& texts) const { return texts; }
        nlohmann::ordered_json operator()(const std::vector<RecordObject>& objects) const
        {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const RecordObject& object : objects) {
                nlohmann::ordered_json member = nlohmann::ordered_json::object();
                for (const auto& [name, text] : object)
                    member[name] = text;
                list.push_back(std::move(member));
            }
            return list;
        }
    };
};

// CsvLineWriter writes RFC 4180 records: a header line, CRLF line ends, and
// fields quoted when they hold a quote, comma, CR or LF. A list of texts is one
// field, joined by "; "; a list of objects (the chain) is only counted, since
// a spreadsheet cell cannot hold its structure.
class CsvLineWriter : public ResultLineWriter {
public:
    void Begin(std::ostream& out) override
    {
        const char* separator = "";
        for (const RecordField& field : RecordFields()) {
            out << separator << field.name;
            separator = ",";
        }
        out << "\r\n";
    }
    void Write(const std::string& given, const ScanResult& result, std::time_t now, std::ostream& out) override
    {
        const RecordSource source{given, result, now};
        const char* separator = "";
        for (const RecordField& field : RecordFields()) {
            out << separator << std::visit(CsvCell{}, field.read(source));
            separator = ",";
        }
        out << "\r\n";
    }

private:
    struct CsvCell {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(int64_t number) const { return std::to_string(number); }
        std::string operator()(bool yes) const { return yes ? "true" : "false"; }
        std::string operator()(const std::vector<RecordObject>& objects) const
        {
            return std::to_string(objects.size());
        }
        std::string operator()(const std::vector<std::string>& texts) const
        {
            std::string joined;
            for (size_t i = 0; i < texts.size(); ++i)
                joined += (i > 0 ? "; " : "") + texts[i];
            return (*this)(joined);
        }
        std::string operator()(const std::string& text) const
        {
            if (text.find_first_of("\",\r\n") == std::string::npos)
                return text;
            std::string quoted = "\"";
            for (char c : text) {
                if (c == '"')
                    quoted += '"';
                quoted += c;
            }
            return quoted + '"';
        }
    };
};

// PrometheusLineWriter gathers every row's metrics, with the target as given
// for a label, and writes them at the end, each name under one HELP and TYPE,
// as node_exporter's text-file collector reads them.
class PrometheusLineWriter : public ResultLineWriter {
public:
    void Begin(std::ostream&) override {}
    void Write(const std::string& given, const ScanResult& result, std::time_t now, std::ostream&) override
    {
        AddProbeMetrics(m_metrics, result, now, {{"target", ValidUtf8(given)}});
    }
    void End(std::ostream& out) override { m_metrics.Write(out); }

private:
    MetricText m_metrics;
};

// One row per format: its --format name and its writer.
struct LineFormatEntry {
    LineFormat format;
    std::string_view name;
    std::unique_ptr<ResultLineWriter> (*make)();
};

template <typename Writer>
std::unique_ptr<ResultLineWriter> Make()
{
    return std::make_unique<Writer>();
}

constexpr std::array<LineFormatEntry, 4> LineFormats = {{
    {LineFormat::Tsv, "tsv", Make<TsvLineWriter>},
    {LineFormat::Jsonl, "jsonl", Make<JsonLineWriter>},
    {LineFormat::Csv, "csv", Make<CsvLineWriter>},
    {LineFormat::Prometheus, "prometheus", Make<PrometheusLineWriter>},
}};

} // namespace

std::optional<LineFormat> LineFormatNamed(std::string_view name)
{
    for (const LineFormatEntry& entry : LineFormats) {
        if (entry.name == name)
            return entry.format;
    }
    return std::nullopt;
}

std::unique_ptr<ResultLineWriter> MakeResultLineWriter(LineFormat format)
{
    for (const LineFormatEntry& entry : LineFormats) {
        if (entry.format == format)
            return entry.make();
    }
    return nullptr;
}
