#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

// BannerBitmapFile returns the banner picture (705 x 100, 32 bits, bottom-up) as a
// complete BMP file, compiled into the program from resources/banner.bmp.
std::span<const unsigned char> BannerBitmapFile();

// BannerBitmapInfo returns the banner's device-independent bitmap: the info header,
// colour table and pixel rows that follow the BMP file header.
std::span<const unsigned char> BannerBitmapInfo();

// BitmapFileHeader computes the 14-byte BMP file header for a device-independent
// bitmap (40-byte info header, colour table, pixel rows); nullopt when the bitmap
// is shorter than its info header says.
std::optional<std::array<unsigned char, 14>> BitmapFileHeader(std::span<const unsigned char> dib);

// ReportBannerPath returns where the HTML report shows the banner from: the user's
// cache folder and "Vantorel_banner_" with the version text and ".bmp"; empty when
// there is no cache folder.
std::string ReportBannerPath();

// ExtractReportBanner makes sure the banner exists as a BMP file at path. A regular file that
// can be read there is used unchanged and never rewritten; otherwise it is written
// (mode 0600, never through a symbolic link). True when the file exists afterwards.
bool ExtractReportBanner(const std::string& path);
