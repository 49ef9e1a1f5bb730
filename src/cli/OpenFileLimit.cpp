#include "OpenFileLimit.h"

#include <algorithm>
#include <sys/resource.h>

namespace {

// Two probe sockets, the scan's wake event, the cache folder and file.
constexpr unsigned long DescriptorsPerScan = 5;
// Standard streams, input files, the report and what the libraries open.
constexpr unsigned long DescriptorsKept = 32;

} // namespace

unsigned long RaiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur;
}

unsigned JobsWithinOpenFiles(unsigned long openFiles)
{
    if (openFiles <= DescriptorsKept + DescriptorsPerScan)
        return 1;
    return static_cast<unsigned>(std::min<unsigned long>((openFiles - DescriptorsKept) / DescriptorsPerScan, 1u << 20));
}
