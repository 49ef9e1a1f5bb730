#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// ReceivedRecord is one whole record taken from the stream; its spans stay valid
// until the stream is given more bytes.
struct ReceivedRecord {
    uint8_t type = 0;
    std::span<const uint8_t> header;   // the five header bytes
    std::span<const uint8_t> fragment; // the record's content
};

// RecordStream cuts the server's byte stream into records, however the bytes
// arrived: a record may come in many reads, and one read may hold many records.
class RecordStream {
public:
    enum class Result { Record, NeedMore, Malformed };

    // Append adds bytes received from the server.
    void Append(std::span<const uint8_t> bytes);
    // Next takes the next whole record; Malformed when a header states a length
    // no record may have.
    Result Next(ReceivedRecord& record);

private:
    std::vector<uint8_t> m_buffer;
    size_t m_offset = 0;
};
