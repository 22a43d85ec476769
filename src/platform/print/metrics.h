// Fonts and text measures of the printer, the same for every device, so a
// recording, a PDF and a printed page lay text out alike.
//
// Typefaces the pages ask for are mapped to the metric-compatible free
// fonts: "Times New Roman" to Liberation Serif, "Arial" to Liberation Sans,
// "Courier New" to Liberation Mono. The three PDF417 bar fonts are no
// typefaces: their measures come from the bar-font rules of pdf417/.
#pragma once

#include <QFont>

#include <string>
#include <string_view>

#include "print/device.h"

namespace print {

// Qt's text and printing need a QGuiApplication. When the process has none
// (the library used from a tool or a test) one is made on the offscreen
// platform, which shows nothing. Raises kErrPrinter when the process has a
// non-graphical application object.
void EnsureGuiApp();

// The installed family that stands for a typeface name.
std::string FamilyFor(std::string_view name);
// The Qt font of these font settings, its size multiplied by `sizeFactor`.
QFont QtFont(const FontSpec& font, double sizeFactor = 1.0);

// Measures in twips of one line of text (no line breaks).
double TextWidthTwips(const FontSpec& font, std::string_view line);
// The line advance: the font's height with its leading.
double LineHeightTwips(const FontSpec& font);
// From the top of a line to its baseline.
double AscentTwips(const FontSpec& font);

}  // namespace print
