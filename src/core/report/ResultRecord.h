#pragma once

#include "scan/ScanResult.h"

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <variant>

// One value of a result record: missing, text or a whole number.
using RecordValue = std::variant<std::monostate, std::string, int64_t>;

// What a record is read from: the target as the user typed it, the result, and
// the time days_left counts from.
struct RecordSource {
    const std::string& given;
    const ScanResult& result;
    std::time_t now;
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
