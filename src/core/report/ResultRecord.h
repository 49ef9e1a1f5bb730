#pragma once

#include "cert/CertificateSummary.h"
#include "scan/ScanResult.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// One object of a list in a record: named texts, in order.
using RecordObject = std::vector<std::pair<std::string, std::string>>;

// One value of a result record: missing, text, a whole number, yes or no, a
// list of texts or a list of objects.
using RecordValue =
    std::variant<std::monostate, std::string, int64_t, bool, std::vector<std::string>, std::vector<RecordObject>>;

// What a record is read from: the target as the user typed it, the result, the
// time days_left counts from, and the leaf's facts, decoded once for the row.
struct RecordSource {
    RecordSource(const std::string& given, const ScanResult& result, std::time_t now);

    const std::string& given;
    const ScanResult& result;
    std::time_t now;
    std::optional<CertificateSummary> leaf;
};

// One field of the machine-readable lines: its name and how it is read. Texts
// are well-formed UTF-8 whatever a certificate brings.
struct RecordField {
    const char* name;
    RecordValue (*read)(const RecordSource& source);
};

// RecordFields lists the fields of the JSON and CSV lines in their order.
std::span<const RecordField> RecordFields();

// IsoUtcTime writes a time as ISO 8601 in UTC, "2026-12-15T08:00:00Z".
std::string IsoUtcTime(std::time_t time);

// DaysLeft counts the whole days from now until time, rounded down, so a time
// passed gives a negative count.
int64_t DaysLeft(std::time_t time, std::time_t now);
