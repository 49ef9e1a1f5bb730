#include "platform/UserCacheFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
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
        std::string value = c.cacheHome ? c.cacheHome : "";
        if (value.starts_with("/ABS/"))
            value = root + "xdg/" + value.substr(5);
        ScopedEnvironment cacheHome("XDG_CACHE_HOME", c.cacheHome ? value.c_str() : nullptr);

        EXPECT_EQ(UserCacheFolder(), c.expected);
        EXPECT_EQ(FileMode(c.expected), 0700u);
    }
}

TEST(UserCacheFolder, IsEmptyWhenAFileStandsInTheWay)
{
    const std::string blocker = FreshTestFolder("user-cache-blocked") + "cache";
    WriteFileBytes(blocker, "a file, not a folder");
    ScopedEnvironment cacheHome("XDG_CACHE_HOME", blocker.c_str());

    EXPECT_EQ(UserCacheFolder(), "");
}

TEST(UserCacheFolder, PrivateFilesAreMode0600AndNeverFollowALink)
{
    const std::string folder = FreshTestFolder("private-files");
    const int descriptor = OpenPrivateFileForWriting(folder + "plain");
    ASSERT_GE(descriptor, 0);
    EXPECT_TRUE(WriteAllBytes(descriptor, "abc", 3));
    close(descriptor);
    EXPECT_EQ(ReadFileBytes(folder + "plain"), "abc");
    EXPECT_EQ(FileMode(folder + "plain"), 0600u);

    std::filesystem::create_symlink(folder + "target", folder + "link");
    EXPECT_EQ(OpenPrivateFileForWriting(folder + "link"), -1);
    EXPECT_FALSE(std::filesystem::exists(folder + "target"));
}
