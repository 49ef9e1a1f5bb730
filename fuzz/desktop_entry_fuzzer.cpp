#include "util/DesktopEntryCommand.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view entry(reinterpret_cast<const char*>(data), size);
    DesktopEntryCommand(entry, "/home/user/.cache/Vantorel/report.txt");
    return 0;
}
