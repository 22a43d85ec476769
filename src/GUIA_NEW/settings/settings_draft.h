// The print and barcode settings as the settings dialog edits them, and
// their way to and from the stored print parameters (cls_Parametro): plain
// values, validation, the factory defaults and the conversions, without a
// window.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace settings {

// The stored parameters, as texts, in the order of cls_Parametro:
// font size, ratio, columns, rows, error level, PDF mode, truncated, apply
// tilde, copies, top margin, left margin (twips), third-party code.
enum Stored {
    kFonteSize, kRatio, kNColunas, kNLinhas, kErroLevel, kPDFMode,
    kTruncated, kApplyTilde, kNVias, kMargensTopo, kMargensEsquerda, kCodTerceiro, kStoredCount
};
using StoredValues = std::array<std::string, kStoredCount>;

// What the dialog shows. Option groups hold the selected option's index,
// -1 when none is selected; margins are millimetres.
struct PrintSettings {
    int ratio = -1;     // 0 "1:2", 1 "1:3", 2 "1:4"
    int fontSize = -1;  // 0 "4", 1 "6", 2 "8", 3 "10"
    int pdfMode = -1;   // 0 "Binary", 1 "Text"
    bool truncated = false;
    bool applyTilde = false;
    QString colunas, linhas, errorLevel, vias, margemTopo, margemEsquerda, codTerceiro;

    bool operator==(const PrintSettings&) const = default;
};

inline constexpr int kRatioOptions = 3;
inline constexpr int kFontSizeOptions = 4;
inline constexpr int kPdfModeOptions = 2;

// The stored values as the dialog shows them: option indexes outside their
// options select none; the flags are ticked when they read as true; the
// margins are converted to millimetres.
PrintSettings FromStored(const StoredValues& stored);
// The dialog's values as they are stored; an option group without a
// selection keeps the value of `loaded`. Margins are stored in twips; empty
// numbers of columns and rows are stored as "0".
StoredValues ToStored(const PrintSettings& s, const StoredValues& loaded);

// The first rule broken, as its message, or nullopt when the values may be
// saved: copies 1 to 32767, at most 32 columns, error level 1 to 8; a
// symbol shape the encoder can print (pdf417::CheckShape: rows 0 or 3 to
// 90, columns times rows at most 928, enough columns for the error level
// when the rows are given) and that holds a full page of a guide (FullPage,
// encoded by the real encoder with the columns, rows, error level and
// truncated flag given; 0 columns or rows let it choose; a shape that
// cannot hold it is told what would, pdf417::WhatWouldHold); a top margin of
// at most 210 mm and a left one of at most 297 mm (the guide's landscape A4
// page); a third-party code of at most 8 digits.
// What the clerk did not change from `loaded` (the values the dialog
// showed when it opened) is kept as it is: symbol settings (columns, rows,
// error level and truncated flag) equal to the loaded ones are not held to
// the shape rules, whatever page they hold, and a third-party code equal
// to the loaded one (a longer code stored earlier) is kept until the clerk
// changes it. Without `loaded` every value is held to every rule. The
// first three rules hold whatever was loaded.
// Numbers are digits (margins may show decimals, as stored ones do), read
// whatever their length (a number too long to read is too big); empty
// columns, rows, margins and code read as 0, empty copies and error level
// break their rules, as any other text does.
std::optional<QString> Validate(const PrintSettings& s, const std::optional<PrintSettings>& loaded = std::nullopt);
inline constexpr int kMaxCopies = 32767;
inline constexpr int kMaxColumns = 32;
inline constexpr int kMaxMarginTopMm = 210;
inline constexpr int kMaxMarginLeftMm = 297;
inline constexpr int kCodTerceiroLength = 8;
inline constexpr const char* kValidationTitle = "Parametrização";

// The data string of a full page of a guide (twelve lines with two special
// services each, the typed fields in digits), as the library makes it
// (cls_ImpressaoA.Cod2DPaginaCompleta); asked once. Errors of the library
// reach the caller.
const std::string& FullPage();

// The factory barcode settings (row 1 of TAB_CONFIG).
struct Defaults {
    int32_t colunas = 0, linhas = 0, errorLevel = 0;
    std::string pdfMode;
    int32_t ratio = 0, fontSize = 0;
    std::string truncated, applyTilde;
};
// Sets the barcode controls from the factory settings: ratio 2 "1:2", 3
// "1:3", others "1:4"; a font size of 4, 6, 8 or 10 selects its option,
// others leave the selection; PDF mode "B" Binary, others Text; "N" clears a
// flag, other texts tick it.
void ApplyDefaults(PrintSettings& s, const Defaults& d);

// A stored margin (twips) as the dialog shows it, in millimetres with the
// decimals the conversion gives; and the millimetres typed, in twips.
QString MarginText(const std::string& twips);
std::string MarginTwips(const QString& mm);

// ---------------------------------------------------------------- through the library

// The stored parameters (the library's defaults when none are stored).
// Errors of the library reach the caller.
StoredValues Load();
// The parameters printing uses when none are stored: the library's (one
// copy, no margins) with the factory barcode settings as "Defaults" sets
// them, so that a symbol reads as it does once the settings are saved;
// without factory settings, the library's own.
StoredValues FactorySettings();
// What the settings dialog shows and its OK stores: the stored parameters,
// or, when none are stored, FactorySettings (what printing then uses).
StoredValues LoadOrFactory();
// Stores the parameters (the library validates once more).
void Save(const StoredValues& values);
// The factory settings through cls_Contrato.Config_Defaults, called by
// name; the library's message when it has none.
std::optional<QString> LoadDefaults(Defaults& d);

}  // namespace settings
