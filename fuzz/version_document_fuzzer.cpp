// Searches arbitrary bytes as a downloaded version document, with output buffers
// from one byte up to the 256 bytes the version check uses.
#include "update/VersionCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The download always ends the document with a zero byte; the first input byte
    // picks the output capacity.
    if (size == 0)
        return 0;
    const int capacity = 1 + data[0] % 256;
    std::vector<char> document(data + 1, data + size);
    document.push_back('\0');
    std::vector<char> version(static_cast<std::size_t>(capacity));
    FindNewVersion(document.data(), version.data(), capacity);
    return 0;
}
