// Decodes the PDF417 symbol of a rendered page region (tests that link
// ZXing-cpp): the bytes it holds, or nullopt when no symbol reads.
#pragma once

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <optional>
#include <string>

#include "pdf_tools.h"

namespace pdftools {

inline std::optional<std::string> DecodePdf417(const GrayImage& img) {
    if (img.width <= 0) return std::nullopt;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    const ZXing::Result r =
        ZXing::ReadBarcode({img.pixels.data(), img.width, img.height, ZXing::ImageFormat::Lum}, hints);
    if (!r.isValid()) return std::nullopt;
    const auto& bytes = r.bytes();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace pdftools
