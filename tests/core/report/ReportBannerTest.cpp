/*
 * Exercises the extraction of the banner picture to a cache path, and the BMP file header computed
 * for any bitmap. ExtractReportBanner must write the embedded 32-bit bitmap only when nothing is
 * at the path. It must refuse directories, FIFOs and symbolic links, and must remove what it wrote
 * when a write fails part way. BitmapFileHeader is fed hand-built 40-byte info headers from
 * InfoHeader, and its file size and pixel offset are read back with LittleEndian. The last test
 * goes through ReportWriter to show the HTML page pointing at the banner in the folder that
 * XDG_CACHE_HOME names.
 */
#include "report/MemoryResultTable.h"
#include "report/ReportBanner.h"
#include "report/ReportWriter.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Reads `size` bytes from `offset` as an unsigned little-endian number, walking from the highest
// byte down and shifting each one in below those before it; the bytes 54, 0, 0, 0 give 54. The
// caller keeps offset + size inside the string and size at most 4.
uint32_t LittleEndian(const std::string& bytes, std::size_t offset, std::size_t size)
{
    uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i - 1]);
    return value;
}

// A 40-byte info header with the fields the file header depends on, and room for
// `extra` bytes of colour table and pixels behind it.
std::vector<unsigned char> InfoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t coloursUsed,
                                      std::size_t extra)
{
    // Zero-filled, so every field not put below, compression included, is 0.
    std::vector<unsigned char> dib(40 + extra, 0);
    // Stores the low `size` bytes of value least significant first, the byte order BMP headers
    // use.
    auto put = [&dib](std::size_t offset, uint32_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            dib[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put(0, 40, 4);
    put(4, static_cast<uint32_t>(width), 4);
    put(8, static_cast<uint32_t>(height), 4);
    // Colour planes, which the format fixes at 1.
    put(12, 1, 2);
    put(14, bits, 2);
    // Offset 32 is the count of colours used; 0 there means the full palette for the bit depth, as
    // the 8-bit case expects.
    put(32, coloursUsed, 4);
    return dib;
}

} // namespace

TEST(ReportBanner, WritesTheEmbeddedPictureAsA32BitBmpWhenMissing)
{
    const std::string path = FreshTestFolder("banner-missing") + "Vantorel_banner_6.0.bmp";

    ASSERT_TRUE(ExtractReportBanner(path));

    const std::string file = ReadFileBytes(path);
    // 705 × 100 pixels at 4 bytes each is 282000 bytes, plus the 14-byte file header and the
    // 40-byte info header, giving 282054.
    ASSERT_EQ(file.size(), 282054u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(LittleEndian(file, 2, 4), 282054u);  // file size
    EXPECT_EQ(LittleEndian(file, 6, 4), 0u);       // both reserved fields
    EXPECT_EQ(LittleEndian(file, 10, 4), 54u);     // pixel-data offset
    EXPECT_EQ(LittleEndian(file, 14, 4), 40u);     // info header size
    EXPECT_EQ(LittleEndian(file, 18, 4), 705u);    // width
    EXPECT_EQ(LittleEndian(file, 22, 4), 100u);    // height, positive: bottom-up
    EXPECT_EQ(LittleEndian(file, 28, 2), 32u);     // bits per pixel
    EXPECT_EQ(LittleEndian(file, 30, 4), 0u);      // no compression, no colour masks
    EXPECT_EQ(LittleEndian(file, 46, 4), 0u);      // no colour table
    // Byte for byte the picture kept in the resources folder, found two levels above the fixtures
    // folder.
    EXPECT_EQ(file, ReadFileBytes(std::string(VANTOREL_FIXTURES_DIR) + "/../../resources/banner.bmp"));
    // Only the owner may read or write the extracted file.
    EXPECT_EQ(FileMode(path), 0600u);
}

TEST(ReportBanner, LeavesAnExistingFileUntouched)
{
    const std::string path = FreshTestFolder("banner-present") + "Vantorel_banner_6.0.bmp";
    WriteFileBytes(path, "not a picture at all");

    // An existing regular file counts as success even though it holds no picture; it is neither
    // checked nor replaced.
    EXPECT_TRUE(ExtractReportBanner(path));

    EXPECT_EQ(ReadFileBytes(path), "not a picture at all");
}

TEST(ReportBanner, TakesOnlyARegularFileForAnExistingBanner)
{
    const std::string folder = FreshTestFolder("banner-not-a-file");
    const std::string directory = folder + "directory.bmp";
    std::filesystem::create_directory(directory);
    const std::string fifo = folder + "fifo.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    for (const std::string& path : {directory, fifo}) {
        SCOPED_TRACE(path);
        // Neither can be read as a picture nor replaced by one.
        EXPECT_FALSE(ExtractReportBanner(path));
    }
}

TEST(ReportBanner, NeverWritesThroughASymbolicLink)
{
    const std::string folder = FreshTestFolder("banner-link");
    const std::string target = folder + "elsewhere.bmp";
    const std::string path = folder + "Vantorel_banner_6.0.bmp";
    // The link's target does not exist, so writing through the link would create it; the check at
    // the end shows nothing did.
    std::filesystem::create_symlink(target, path);

    EXPECT_FALSE(ExtractReportBanner(path));

    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(ReportBanner, FailsWhereItCannotWrite)
{
    // A path whose folder is missing gives false rather than an exception, which would fail the
    // test.
    EXPECT_FALSE(ExtractReportBanner("/nonexistent-vantorel-cache/Vantorel_banner_6.0.bmp"));
}

TEST(ReportBanner, RemovesAHalfWrittenFileSoTheNextReportWritesItAgain)
{
    const std::string path = FreshTestFolder("banner-short") + "Vantorel_banner_6.0.bmp";
    // A file size limit makes the write fail part way, as a full disk would.
    rlimit old {};
    // The current limits are kept so they can be put back right after the call, before any
    // assertion runs.
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 1000 bytes is far below the 282054 the banner needs, so the write stops soon after the
    // header.
    small.rlim_cur = 1000;
    // Past the limit the kernel sends SIGXFSZ, whose default action ends the process; while it is
    // ignored, the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = ExtractReportBanner(path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    // No partial file stays, so the next call finds the path empty and writes the whole picture.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(ExtractReportBanner(path));
    EXPECT_EQ(ReadFileBytes(path).size(), 282054u);
}

TEST(ReportBanner, ComputesTheFileHeaderFromTheInfoHeader)
{
    // Expected numbers. 24 bits at width 1 is 3 bytes padded to 4; two rows make 8, and 54 + 8 =
    // 62. 8 bits has a 256-entry palette of 4 bytes each, so the offset is 54 + 1024 = 1078, and
    // two 4-byte rows give 1086. 4 bits with 3 colours used has a 12-byte palette (offset 66) and
    // one row padded to 4, giving 70. 1 bit at width 33 needs 5 bytes padded to 8 after a
    // two-entry palette at 62, giving 70. Null cases have one pixel byte too few, 100 bytes where
    // 1028 are needed, or 39 of 40 header bytes.
    struct Case {
        const char* name;
        std::vector<unsigned char> dib;
        std::optional<uint32_t> fileSize;
        uint32_t pixelOffset;
    } cases[] = {
        {"32 bits, no colour table", InfoHeader(705, 100, 32, 0, 282000), 282054, 54},
        {"24 bits, rows padded to 4 bytes", InfoHeader(1, 2, 24, 0, 8), 62, 54},
        {"8 bits, full palette", InfoHeader(3, 2, 8, 0, 1024 + 8), 1086, 1078},
        {"4 bits, colours used", InfoHeader(3, 1, 4, 3, 12 + 4), 70, 66},
        {"1 bit, two entries", InfoHeader(33, 1, 1, 0, 8 + 8), 70, 62},
        {"pixels missing", InfoHeader(705, 100, 32, 0, 281999), std::nullopt, 0},
        {"palette missing", InfoHeader(1, 1, 8, 0, 100), std::nullopt, 0},
        {"info header cut", std::vector<unsigned char>(39, 0), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = BitmapFileHeader(c.dib);
        // A header must come back exactly when the case expects a file size; its fields are
        // checked only then.
        ASSERT_EQ(header.has_value(), c.fileSize.has_value());
        if (!header)
            continue;
        // Copied into a string so LittleEndian can read the signature, size, reserved fields and
        // pixel offset at bytes 0 to 13.
        const std::string bytes(header->begin(), header->end());
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(LittleEndian(bytes, 2, 4), *c.fileSize);
        EXPECT_EQ(LittleEndian(bytes, 6, 4), 0u);
        EXPECT_EQ(LittleEndian(bytes, 10, 4), c.pixelOffset);
    }
}

TEST(ReportBanner, HtmlReportShowsTheBannerFromTheUserCacheFolder)
{
    const std::string cache = FreshTestFolder("banner-cache") + "cache";
    // Points the cache folder at a `cache` subfolder that this test does not create itself.
    ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.c_str());
    const std::string bannerPath = cache + "/Vantorel_banner_6.0.bmp";
    ASSERT_EQ(ReportBannerPath(), bannerPath);

    MemoryResultTable table;
    const std::string report = FreshTestFolder("banner-report") + "report.html";
    // Writing an HTML report, even of an empty table, puts the banner in the cache folder as well.
    ASSERT_TRUE(ReportWriter(table).Write(ReportType::Html, report).written);

    EXPECT_EQ(ReadFileBytes(bannerPath).size(), 282054u);
    // The page refers to the picture by the absolute file URL of the cached banner.
    EXPECT_NE(ReadFileBytes(report).find("<img src=\"file://" + bannerPath + "\""), std::string::npos);
}
