#include "util/UserCacheFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    const passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return {};
}

// The user cache folder without a trailing '/', or empty; nothing is created.
std::string UserCacheFolderPath()
{
    std::string folder;
    // A relative XDG_CACHE_HOME is invalid by the XDG rules and is ignored.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome && cacheHome[0] == '/')
        folder = cacheHome;
    else if (const std::string home = HomeFolder(); !home.empty())
        folder = home + "/.cache";
    else
        return {};

    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Creates every missing folder of an absolute path, each with mode 0700.
bool MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A single name that stays inside its folder.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Opens a name relative to a folder descriptor (or AT_FDCWD) without following a
// link at the name or blocking on a FIFO; -1 unless it is a regular file.
int OpenRegularFileAt(int folderDescriptor, const std::string& name, int flags)
{
    const int descriptor = openat(folderDescriptor, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    // An older file with wider rights is narrowed to its owner.
    if ((flags & O_ACCMODE) != O_RDONLY)
        fchmod(descriptor, 0600);
    return descriptor;
}

} // namespace

std::string UserCacheFolder()
{
    const std::string folder = UserCacheFolderPath();
    if (folder.empty() || !MakeFolders(folder))
        return {};
    return folder + "/";
}

std::string UserCacheSubfolder(const std::string& folderName)
{
    const std::string base = UserCacheFolderPath();
    return base.empty() ? base : base + "/" + folderName + "/";
}

int OpenPrivateFileForWriting(const std::string& path)
{
    return OpenRegularFileAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC);
}

bool IsReadableRegularFile(const std::string& path)
{
    const int descriptor = OpenRegularFileAt(AT_FDCWD, path, O_RDONLY);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

int OpenUserCacheFile(const std::string& folderName, const std::string& fileName, int flags)
{
    if (!IsPlainName(folderName) || !IsPlainName(fileName))
        return -1;
    const std::string base = (flags & O_CREAT) ? UserCacheFolder() : UserCacheFolderPath() + "/";
    if (base.size() <= 1)
        return -1;
    // No trailing separator: with one, a link at the sub-folder would be followed.
    const std::string folder = base + folderName;
    // That the sub-folder exists already, or cannot be made, shows when opening it.
    if (flags & O_CREAT)
        mkdir(folder.c_str(), 0700);
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderDescriptor < 0)
        return -1;
    const int descriptor = OpenRegularFileAt(folderDescriptor, fileName, flags);
    close(folderDescriptor);
    return descriptor;
}

bool WriteAllBytes(int descriptor, const void* data, std::size_t size)
{
    const auto* next = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written = write(descriptor, next, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
