/*
 * Tests the user cache helpers. UserCacheFolder picks its folder by the XDG rules and creates it
 * with mode 0700. UserCacheSubfolder only names a path under it. OpenPrivateFileForWriting and
 * OpenUserCacheFile open regular files of mode 0600. Each test points HOME or XDG_CACHE_HOME at a
 * fresh folder through ScopedEnvironment, and the file tests expect -1 with nothing written
 * outside when a link, a FIFO or a name with dots or slashes stands in the way.
 */
#include "util/UserCacheFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

TEST(UserCacheFolder, FollowsTheXdgRulesAndCreatesMissingFoldersPrivately)
{
    const std::string root = FreshTestFolder("user-cache");
    const std::string home = root + "home";
    std::filesystem::create_directories(home);
    ScopedEnvironment homeVariable("HOME", home.c_str());
    struct Case {
        const char* name;
        const char* cacheHome; // nullptr: unset
        std::string expected;
    } cases[] = {
        {"absolute", "/ABS/cache", root + "xdg/cache/"},
        {"trailing slashes", "/ABS/slashes//", root + "xdg/slashes/"},
        {"unset", nullptr, home + "/.cache/"},
        {"empty", "", home + "/.cache/"},
        {"relative is ignored", "relative/cache", home + "/.cache/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value starting with /ABS/ must become absolute under the fresh root. For
        // /ABS/slashes// the substr(5) keeps slashes//, giving root plus xdg/slashes//, while the
        // expected result ends in a single slash.
        std::string value = c.cacheHome ? c.cacheHome : "";
        if (value.starts_with("/ABS/"))
            value = root + "xdg/" + value.substr(5);
        // Only a null cacheHome unsets the variable. The empty row sets it to an empty string,
        // which must still fall back to HOME/.cache just as unset does.
        ScopedEnvironment cacheHome("XDG_CACHE_HOME", c.cacheHome ? value.c_str() : nullptr);

        EXPECT_EQ(UserCacheFolder(), c.expected);
        // The expected folder must exist with mode 0700 after the call, including home/.cache,
        // which nothing in the test made beforehand.
        EXPECT_EQ(FileMode(c.expected), 0700u);
    }
}

TEST(UserCacheFolder, IsEmptyWhenAFileStandsInTheWay)
{
    const std::string blocker = FreshTestFolder("user-cache-blocked") + "cache";
    WriteFileBytes(blocker, "a file, not a folder");
    ScopedEnvironment cacheHome("XDG_CACHE_HOME", blocker.c_str());

    // A regular file cannot serve as the cache folder, so the result is the empty string rather
    // than a path.
    EXPECT_EQ(UserCacheFolder(), "");
}

TEST(UserCacheFolder, SubfolderIsNamedButNotCreated)
{
    const std::string cache = FreshTestFolder("user-cache-subfolder") + "cache";
    ScopedEnvironment cacheHome("XDG_CACHE_HOME", (cache + "/").c_str());

    // The variable's trailing slash is not doubled in the result.
    EXPECT_EQ(UserCacheSubfolder("Sub"), cache + "/Sub/");
    // The cache folder itself is still absent, so naming a sub-folder touched nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(cache));
}

// Opened by path or inside a sub-folder of the user cache, a file for writing
// is a regular file of mode 0600, never reached through a link.
TEST(UserCacheFolder, PrivateFilesAreRegularMode0600AndNeverFollowALink)
{
    const std::string cache = FreshTestFolder("private-files");
    ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.c_str());
    const std::string folder = cache + "Sub/";
    const std::string outside = cache + "outside";
    struct Opener {
        const char* name;
        // Both openers take only the file name, so every case reaches the same file, folder +
        // "file", through either route.
        std::function<int(const std::string&)> open;
    } openers[] = {
        {"by path", [&](const std::string& name) { return OpenPrivateFileForWriting(folder + name); }},
        {"in the user cache",
         [](const std::string& name) { return OpenUserCacheFile("Sub", name, O_WRONLY | O_CREAT | O_TRUNC); }},
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> plant;
        bool opens;
    } cases[] = {
        {"nothing yet", [](const std::string&) {}, true},
        {"an older file open to all",
         [](const std::string& path) {
             WriteFileBytes(path, "older contents");
             // The older file starts at mode 0666, so the later 0600 check shows the open also
             // narrows an existing file, not only a new one.
             chmod(path.c_str(), 0666);
         },
         true},
        {"a link", [&](const std::string& path) { std::filesystem::create_symlink(outside, path); }, false},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false},
    };
    for (const Opener& opener : openers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(opener.name) + ", " + c.name);
            // Removing and remaking the folder before each case keeps what one case planted from
            // reaching the next.
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
            const std::string path = folder + "file";
            c.plant(path);

            const int descriptor = opener.open("file");
            if (!c.opens) {
                EXPECT_EQ(descriptor, -1);
                // The test never creates outside, so its absence shows that a refused open did not
                // write through the link to the link's target.
                EXPECT_FALSE(std::filesystem::exists(outside));
                continue;
            }
            ASSERT_GE(descriptor, 0);
            EXPECT_TRUE(WriteAllBytes(descriptor, "abc", 3));
            close(descriptor);
            // The three bytes replace the older contents, since both openers truncate.
            EXPECT_EQ(ReadFileBytes(path), "abc");
            EXPECT_EQ(FileMode(path), 0600u);
        }
    }
}

TEST(UserCacheFolder, CacheFilesCreateTheirSubfolderPrivately)
{
    const std::string cache = FreshTestFolder("cache-subfolder") + "cache";
    ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.c_str());

    // Reading creates nothing.
    EXPECT_EQ(OpenUserCacheFile("Sub", "file", O_RDONLY), -1);
    // The read-only open failed and left no cache folder behind, so only a creating open makes
    // folders.
    EXPECT_FALSE(std::filesystem::exists(cache));

    const int descriptor = OpenUserCacheFile("Sub", "file", O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    // One creating open made both the cache and Sub at 0700 and the file at 0600.
    EXPECT_EQ(FileMode(cache), 0700u);
    EXPECT_EQ(FileMode(cache + "/Sub"), 0700u);
    EXPECT_EQ(FileMode(cache + "/Sub/file"), 0600u);

    // The file now exists, so the same read-only open that failed above succeeds.
    const int reader = OpenUserCacheFile("Sub", "file", O_RDONLY);
    EXPECT_GE(reader, 0);
    close(reader);
}

TEST(UserCacheFolder, CacheFilesNeverLeaveTheirSubfolder)
{
    const std::string root = FreshTestFolder("cache-escape");
    const std::string cache = root + "cache";
    const std::string outside = root + "outside";
    std::filesystem::create_directories(cache);
    std::filesystem::create_directories(outside);
    ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.c_str());
    struct Case {
        const char* folderName;
        const char* fileName;
    } cases[] = {
        {"Sub", ""},   {"Sub", "."},     {"Sub", ".."},          {"Sub", "../escaped"},
        {"", "file"},  {".", "escaped"}, {"..", "escaped"},      {"Sub/..", "escaped"},
        {"Linked", "escaped"},
    };
    // A link at the sub-folder is not followed either.
    std::filesystem::create_directory_symlink(outside, cache + "/Linked");
    // Each row puts an empty name, a dot, two dots or a slash into one part, or names the linked
    // folder; every row must fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folderName) + " | " + c.fileName);
        EXPECT_EQ(OpenUserCacheFile(c.folderName, c.fileName, O_WRONLY | O_CREAT | O_TRUNC), -1);
    }
    // Together these three checks show that no row wrote through the link into outside, beside the
    // cache through two dots, or into the cache itself through Sub/..
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_FALSE(std::filesystem::exists(root + "escaped"));
    EXPECT_FALSE(std::filesystem::exists(cache + "/escaped"));
}
