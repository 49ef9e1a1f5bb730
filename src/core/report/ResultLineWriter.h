#pragma once

#include "scan/ScanResult.h"

#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// The formats of vantorel-scan's rows on standard output.
enum class LineFormat { Tsv, Jsonl, Csv, Prometheus };

// LineFormatNamed reads a --format value: "tsv", "jsonl", "csv" or "prometheus".
std::optional<LineFormat> LineFormatNamed(std::string_view name);

// ResultLineWriter writes one scan result as one line (a record) of its format.
class ResultLineWriter {
public:
    virtual ~ResultLineWriter() = default;
    // Begin writes what comes before the first row (the CSV header line).
    virtual void Begin(std::ostream& out) = 0;
    // Write writes one result; given is the target as the user typed it and now
    // the time days_left counts from.
    virtual void Write(const std::string& given, const ScanResult& result, std::time_t now, std::ostream& out) = 0;
    // End writes what comes after the last row; a format that groups its
    // lines across rows (Prometheus) writes them all here.
    virtual void End(std::ostream&) {}
};

std::unique_ptr<ResultLineWriter> MakeResultLineWriter(LineFormat format);
