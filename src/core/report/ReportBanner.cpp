/*
 * Produces the report banner as a BMP file. The picture is linked in as a complete BMP file; the
 * code skips its 14-byte file header, rebuilds that header from the info header alone and writes
 * both to a cache path named after the version. An existing readable file at that path is reused
 * as it is.
 */
#include "report/ReportBanner.h"

#include "BuildSettings.h"
#include "util/UserCacheFolder.h"

#include <cstdint>
#include <unistd.h>

extern const unsigned char BannerBitmap[];
extern const std::size_t BannerBitmapSize;

namespace {

constexpr std::size_t FileHeaderBytes = 14;
constexpr std::size_t InfoHeaderBytes = 40;

// Bytes are combined from the highest address down, so 0x10, 0x02 reads as 0x0210.
uint32_t ReadLittleEndian(std::span<const unsigned char> bytes, std::size_t offset, std::size_t size)
{
    uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i)
        value = (value << 8) | bytes[offset + i - 1];
    return value;
}

void WriteLittleEndian(unsigned char* out, uint32_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Palette entries, 4 bytes each: the count of colours used, or the full palette of
// a 1, 4 or 8-bit picture when that count is 0; deeper pictures have none.
uint64_t ColourTableBytes(uint32_t bitsPerPixel, uint32_t coloursUsed)
{
    // An 8-bit picture with a count of 0 gets 4 << 8 = 1024 bytes of palette.
    if (coloursUsed != 0)
        return 4ull * coloursUsed;
    if (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8)
        return 4ull << bitsPerPixel;
    return 0;
}

} // namespace

std::span<const unsigned char> BannerBitmapFile()
{
    return {BannerBitmap, BannerBitmapSize};
}

std::span<const unsigned char> BannerBitmapInfo()
{
    return BannerBitmapFile().subspan(FileHeaderBytes);
}

std::optional<std::array<unsigned char, 14>> BitmapFileHeader(std::span<const unsigned char> dib)
{
    if (dib.size() < InfoHeaderBytes)
        return std::nullopt;
    // Offsets within the 40-byte info header: width at 4, height at 8, bits per pixel at 14,
    // colours used at 32.
    const auto width = static_cast<int32_t>(ReadLittleEndian(dib, 4, 4));
    const auto height = static_cast<int32_t>(ReadLittleEndian(dib, 8, 4));
    const uint32_t bitsPerPixel = ReadLittleEndian(dib, 14, 2);
    const uint32_t coloursUsed = ReadLittleEndian(dib, 32, 4);
    // A negative height (a top-down bitmap) is rejected as well as a negative width.
    if (width < 0 || height < 0)
        return std::nullopt;

    // Each row is padded to a multiple of 4 bytes: 705 pixels at 32 bits gives (22560 + 31) / 32 *
    // 4 = 2820.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    const uint64_t pixelOffset = FileHeaderBytes + InfoHeaderBytes + ColourTableBytes(bitsPerPixel, coloursUsed);
    // For the banner: 14 + 40 + 0 + 2820 * 100 = 282054 bytes.
    const uint64_t fileSize = pixelOffset + rowBytes * static_cast<uint64_t>(height);
    if (fileSize - FileHeaderBytes > dib.size())
        return std::nullopt;

    std::array<unsigned char, 14> header{};
    header[0] = 'B';
    header[1] = 'M';
    // The 64-bit sizes are stored cut to 32 bits, the width of the header fields.
    WriteLittleEndian(&header[2], static_cast<uint32_t>(fileSize), 4);
    WriteLittleEndian(&header[10], static_cast<uint32_t>(pixelOffset), 4);
    return header;
}

std::string ReportBannerPath()
{
    const std::string folder = UserCacheFolder();
    // An empty path tells the caller there is nowhere to put the banner.
    if (folder.empty())
        return {};
    return folder + "Vantorel_banner_" + VersionText + ".bmp";
}

bool ExtractReportBanner(const std::string& path)
{
    if (IsReadableRegularFile(path))
        return true;

    const std::span<const unsigned char> dib = BannerBitmapInfo();
    const auto header = BitmapFileHeader(dib);
    if (!header)
        return false;
    // Only the bytes the header accounts for are written; any trailing bytes of the linked data
    // are left out.
    const std::size_t dibBytes = ReadLittleEndian(*header, 2, 4) - FileHeaderBytes;

    const int descriptor = OpenPrivateFileForWriting(path);
    if (descriptor < 0)
        return false;
    bool written = WriteAllBytes(descriptor, header->data(), header->size())
                   && WriteAllBytes(descriptor, dib.data(), dibBytes);
    // A failed close also counts as a failed write, since buffered bytes may be lost then.
    written = close(descriptor) == 0 && written;
    // A half-written banner would otherwise stay, since an existing file is never rewritten.
    if (!written)
        unlink(path.c_str());
    return written;
}
