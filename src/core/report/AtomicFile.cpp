/*
 * Replaces a file's contents by writing a temporary file beside it and renaming that over the
 * target. A reader therefore sees either the old file or the whole new one. On failure the target
 * is left as it was, the temporary is removed, and message names the path and the system's reason.
 */
#include "report/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// TemporaryName is a hidden name beside path that a collector reading "*.prom" skips.
std::string TemporaryName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For example, "out/metrics.prom" gives "out/.metrics.prom.XXXXXX", and mkstemp replaces the
    // X's. Keeping the temporary in the same folder keeps the rename within one file system.
    return folder + "." + name + ".XXXXXX";
}

bool WriteAll(int descriptor, const std::string& contents)
{
    for (std::size_t written = 0; written < contents.size();) {
        const ssize_t count = write(descriptor, contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as failure, since it would otherwise loop forever.
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& message)
{
    const std::string pattern = TemporaryName(path);
    // mkstemp rewrites the template in place, so it needs a writable buffer that ends in a
    // terminator.
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        message = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp creates the file with mode 0600, and fchmod widens it to 0644. fsync puts the data
    // on disk before the rename makes it visible.
    bool ok = WriteAll(descriptor, contents) && fchmod(descriptor, 0644) == 0 && fsync(descriptor) == 0;
    // errno is saved before close can change it, so the first failure's reason is the one
    // reported.
    int error = errno;
    if (close(descriptor) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temporary.data(), path.c_str()) == 0)
        return true;
    if (ok)
        error = errno;
    message = "cannot write " + path + ": " + std::strerror(error);
    unlink(temporary.data());
    return false;
}
