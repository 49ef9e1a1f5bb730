/*
 * Tests the certificate cache, which stores one file per address text in a folder taken from the
 * environment. The tests cover where that folder is, how writes replace earlier files, and how
 * links, FIFOs and names that could leave the folder are refused. They also check that an older
 * file's permissions are narrowed. Each test starts with the cache folder absent and a sibling
 * folder named "outside" next to the program's cache subfolder. That sibling lets a test show that
 * nothing was written beyond the cache. TearDown deletes both folders.
 */
#include "cert/CertificateCache.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

class CertificateCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder text ends in a slash, so two parent_path calls are needed to reach the cache
        // home: "/c/X/" becomes "/c/X" and then "/c".
        m_folder = CertificateCacheFolder();
        fs::remove_all(m_folder);
        // Only the cache home is created, not the folder itself, so each write has to create the
        // folder on its own.
        fs::create_directories(m_folder.parent_path().parent_path());
        m_outside = m_folder.parent_path().parent_path() / "outside";
        fs::remove_all(m_outside);
        fs::create_directories(m_outside);
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        fs::remove_all(m_outside);
    }

    fs::path m_folder;
    fs::path m_outside;
};

} // namespace

TEST_F(CertificateCacheTest, FolderFollowsXdgCacheHomeElseHome)
{
    // Both variables are copied into strings, so the test expects them to be set when it runs.
    const std::string savedCache = std::getenv("XDG_CACHE_HOME");
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(CertificateCacheFolder(), savedCache + "/Vantorel/");
    // An empty value, a relative path and an unset variable (null, traced as "unset") are all
    // ignored in favour of HOME plus ".cache".
    for (const char* ignored : {"", "relative/cache", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(ignored ? ignored : "unset");
        ScopedEnvironment cacheHome("XDG_CACHE_HOME", ignored);
        EXPECT_EQ(CertificateCacheFolder(), home + "/.cache/Vantorel/");
    }
}

TEST_F(CertificateCacheTest, WritesAndReplaces)
{
    const Bytes first(12000, 0x11);
    const Bytes second{1, 2, 3};
    // The tests treat a return of 1 as written and 0 as refused.
    ASSERT_EQ(WriteCertificateCache("10.0.0.1", first.data(), static_cast<int>(first.size())), 1);
    EXPECT_EQ(CachedCertificate("10.0.0.1"), first);
    ASSERT_EQ(WriteCertificateCache("10.0.0.1", second.data(), 3), 1);
    EXPECT_EQ(CachedCertificate("10.0.0.1"), second);
    // The raw file must hold exactly the three new bytes, which shows the 12000-byte earlier
    // content was truncated and not partly overwritten.
    EXPECT_EQ(ReadFileBytes(m_folder / "10.0.0.1.cert"), std::string("\1\2\3", 3));
}

// Neither a symbolic link nor a FIFO at the file's name is used (a FIFO would
// block), and a link at the folder is not followed either.
TEST_F(CertificateCacheTest, UsesNoLinkOrSpecialFileAtTheFileName)
{
    const Bytes bytes{9, 9, 9};
    const fs::path target = m_outside / "target";
    WriteFileBytes(target, "keep");
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> plant;
    } cases[] = {
        {"a link", [&](const fs::path& file) { fs::create_symlink(target, file); }},
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is rebuilt for each case so that the object planted in the previous case is
        // gone.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        c.plant(m_folder / "10.0.0.2.cert");
        EXPECT_EQ(WriteCertificateCache("10.0.0.2", bytes.data(), 3), 0);
        EXPECT_TRUE(CachedCertificate("10.0.0.2").empty());
        // The target keeps its text, so the write did not go through the link.
        EXPECT_EQ(ReadFileBytes(target), "keep");
    }

    fs::remove_all(m_folder);
    // The cache folder's own path, without its trailing slash, becomes a link to the outside
    // folder.
    fs::create_directory_symlink(m_outside, m_folder.parent_path());
    EXPECT_EQ(WriteCertificateCache("10.0.0.3", bytes.data(), 3), 0);
    EXPECT_FALSE(fs::exists(m_outside / "10.0.0.3.cert"));
    // This removes only the link and leaves the outside folder in place.
    fs::remove(m_folder.parent_path());
}

TEST_F(CertificateCacheTest, Ipv6AddressTextNamesAFile)
{
    const Bytes bytes{6, 6};
    // Colons stay in the file name exactly as given.
    for (const char* name : {"::1", "2001:db8::1", "::ffff:192.0.2.1"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(WriteCertificateCache(name, bytes.data(), 2), 1);
        EXPECT_EQ(ReadFileBytes(m_folder / (std::string(name) + ".cert")), "\6\6");
    }
}

// Only dotted address text and IPv6 literals name a file, so no name leaves the folder.
TEST_F(CertificateCacheTest, NeverWritesOutsideTheFolder)
{
    const Bytes bytes{9, 9, 9};
    const fs::path target = m_outside / "target";
    WriteFileBytes(target, "keep");
    // The refused names include path separators, dot-only names, an empty name, brackets, prefix
    // lengths, a zone suffix and an overlong run of digits.
    for (const char* name : {"../outside/target", "", "..", ".1", "1.2.3.4/5", "1234567890123456", "::1/../../x",
                             "[::1]", "::1/128", "::1%lo", "..::1", "::ffff:1.2.3.4/.."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(WriteCertificateCache(name, bytes.data(), 3), 0);
        // Reading back with the same refused name also gives nothing.
        EXPECT_TRUE(CachedCertificate(name).empty());
    }
    EXPECT_EQ(ReadFileBytes(target), "keep");
}

TEST_F(CertificateCacheTest, AnOlderFileIsNarrowedToItsOwner)
{
    fs::create_directories(m_folder);
    const fs::path file = m_folder / "10.0.0.5.cert";
    WriteFileBytes(file, "older");
    // The file starts with every permission bit set, so the later check shows that the write
    // narrowed it.
    fs::permissions(file, fs::perms::all);
    const Bytes bytes{5};
    ASSERT_EQ(WriteCertificateCache("10.0.0.5", bytes.data(), 1), 1);
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_EQ(CachedCertificate("10.0.0.5"), bytes);
}
