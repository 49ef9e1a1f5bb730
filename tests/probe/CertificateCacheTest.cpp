#include "probe/CertificateCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class CertificateCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = CertificateCacheFolder();
        fs::remove_all(m_folder);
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
    const std::string savedCache = std::getenv("XDG_CACHE_HOME");
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(CertificateCacheFolder(), savedCache + "/Vantorel/");
    for (const char* ignored : {"", "relative/cache"}) {
        setenv("XDG_CACHE_HOME", ignored, 1);
        EXPECT_EQ(CertificateCacheFolder(), home + "/.cache/Vantorel/");
    }
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(CertificateCacheFolder(), home + "/.cache/Vantorel/");
    setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
}

TEST_F(CertificateCacheTest, WritesReplacesAndReadsUpToTheLimit)
{
    const Bytes first(12000, 0x11);
    const Bytes second{1, 2, 3};
    ASSERT_EQ(WriteCertificateCache("10.0.0.1", first.data(), static_cast<int>(first.size())), 1);
    EXPECT_EQ(ReadCertificateCache("10.0.0.1"), Bytes(10000, 0x11));
    EXPECT_EQ(ReadCertificateCache("10.0.0.1", 12000), first);
    ASSERT_EQ(WriteCertificateCache("10.0.0.1", second.data(), 3), 1);
    EXPECT_EQ(ReadCertificateCache("10.0.0.1"), second);
    EXPECT_EQ(ReadText(m_folder / "10.0.0.1.cert"), std::string("\1\2\3", 3));
}

// A symbolic link, at the file or at the folder, is never followed, and no
// name leaves the folder.
TEST_F(CertificateCacheTest, NeverWritesThroughALinkOrOutsideTheFolder)
{
    const Bytes bytes{9, 9, 9};
    const fs::path target = m_outside / "target";
    std::ofstream(target) << "keep";

    fs::create_directories(m_folder);
    fs::create_symlink(target, m_folder / "10.0.0.2.cert");
    EXPECT_EQ(WriteCertificateCache("10.0.0.2", bytes.data(), 3), 0);
    EXPECT_TRUE(ReadCertificateCache("10.0.0.2").empty());
    EXPECT_EQ(ReadText(target), "keep");

    for (const char* name : {"../outside/target", "", "..", ".1", "1.2.3.4/5", "1234567890123456"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(WriteCertificateCache(name, bytes.data(), 3), 0);
        EXPECT_TRUE(ReadCertificateCache(name).empty());
    }
    EXPECT_EQ(ReadText(target), "keep");

    fs::remove_all(m_folder);
    fs::create_directory_symlink(m_outside, m_folder.parent_path());
    EXPECT_EQ(WriteCertificateCache("10.0.0.3", bytes.data(), 3), 0);
    EXPECT_FALSE(fs::exists(m_outside / "10.0.0.3.cert"));
    fs::remove(m_folder.parent_path());
}

TEST_F(CertificateCacheTest, NeverBlocksOnASpecialFile)
{
    fs::create_directories(m_folder);
    ASSERT_EQ(mkfifo((m_folder / "10.0.0.4.cert").c_str(), 0600), 0);
    const Bytes bytes{1};
    EXPECT_EQ(WriteCertificateCache("10.0.0.4", bytes.data(), 1), 0);
    EXPECT_TRUE(ReadCertificateCache("10.0.0.4").empty());
}
