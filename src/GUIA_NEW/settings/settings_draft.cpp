#include "settings/settings_draft.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "core/Module1_core.h"
#include "vb/convert.h"
#include "core/library_objects.h"
#include "pdf417/pdf417.h"
#include "pdf417/shape_texts.h"

namespace settings {

namespace {

using core::Q;

// The option of a stored index, -1 when the text is no index of the group.
int OptionIndex(const std::string& stored, int options) {
    const std::optional<double> n = vb::ParseNumber(stored);
    if (!n || *n != static_cast<int>(*n) || *n < 0 || *n >= options) return -1;
    return static_cast<int>(*n);
}

bool ReadsTrue(const std::string& stored) {
    try {
        return vb::CBool(com::Variant(stored));
    } catch (...) {
        return false;
    }
}

// A box's number: digits, and where a box may show decimals (a stored
// margin) one decimal separator; nullopt for anything else. Read as a
// double, so that a number of any length compares as the size it has. An
// empty box reads as `empty`.
std::optional<double> BoxNumber(const QString& text, bool decimals, std::optional<double> empty = std::nullopt) {
    QString t = text.trimmed();
    if (t.isEmpty()) return empty;
    int separators = 0, digits = 0;
    for (QChar& c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else if (decimals && (c == QLatin1Char(',') || c == QLatin1Char('.')) && separators++ == 0) {
            c = QLatin1Char('.');
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    bool ok = false;
    const double n = QLocale::c().toDouble(t, &ok);
    // Digits beyond a double's range (some 310 of them) are a number too
    // big, not one that is no number.
    if (!ok) return std::isinf(n) ? std::optional<double>(n) : std::nullopt;
    return n;
}

// A margin fits the page when it is stored (in twips) as no more than the
// page's side: a stored margin is shown a little above the millimetres
// typed (297 mm is stored as 16840 twips and shown as 297,0018).
bool MarginFits(double mm, int pageMm) {
    return vb::RoundHalfEven(mm * 567 / 10) <= vb::RoundHalfEven(pageMm * 567.0 / 10);
}

std::string OrZero(const QString& text) { return text.trimmed().isEmpty() ? "0" : text.toStdString(); }

}  // namespace

QString MarginText(const std::string& twips) { return Q(vb::CStr(com::Variant(Module1::TwipsToMm(com::Variant(twips))))); }

std::string MarginTwips(const QString& mm) {
    return std::to_string(Module1::MmToTwips(com::Variant(mm.toStdString())));
}

PrintSettings FromStored(const StoredValues& v) {
    PrintSettings s;
    s.ratio = OptionIndex(v[kRatio], kRatioOptions);
    s.fontSize = OptionIndex(v[kFonteSize], kFontSizeOptions);
    s.pdfMode = OptionIndex(v[kPDFMode], kPdfModeOptions);
    s.truncated = ReadsTrue(v[kTruncated]);
    s.applyTilde = ReadsTrue(v[kApplyTilde]);
    s.colunas = Q(v[kNColunas]);
    s.linhas = Q(v[kNLinhas]);
    s.errorLevel = Q(v[kErroLevel]);
    s.vias = Q(v[kNVias]);
    s.margemEsquerda = MarginText(v[kMargensEsquerda]);
    s.margemTopo = MarginText(v[kMargensTopo]);
    s.codTerceiro = Q(v[kCodTerceiro]);
    return s;
}

StoredValues ToStored(const PrintSettings& s, const StoredValues& loaded) {
    StoredValues v = loaded;
    if (s.ratio >= 0) v[kRatio] = std::to_string(s.ratio);
    if (s.fontSize >= 0) v[kFonteSize] = std::to_string(s.fontSize);
    if (s.pdfMode >= 0) v[kPDFMode] = std::to_string(s.pdfMode);
    v[kTruncated] = s.truncated ? "1" : "0";
    v[kApplyTilde] = s.applyTilde ? "1" : "0";
    v[kNColunas] = OrZero(s.colunas);
    v[kNLinhas] = OrZero(s.linhas);
    v[kErroLevel] = s.errorLevel.toStdString();
    v[kNVias] = s.vias.toStdString();
    v[kMargensEsquerda] = MarginTwips(s.margemEsquerda);
    v[kMargensTopo] = MarginTwips(s.margemTopo);
    v[kCodTerceiro] = s.codTerceiro.toStdString();
    return v;
}

namespace {

QString RowsMessage() { return Q(pdf417::RuleText(pdf417::ShapeFault::Rows, 0)); }

// The message of a symbol shape the encoder refuses, naming its rule; the
// columns (at most 32) and the error level (1 to 8) have passed their own
// rules, the rows are a number of any size (read as one above the most).
std::optional<QString> ShapeMessage(double colunas, double linhas, double level, bool truncated) {
    const auto columns = static_cast<int32_t>(colunas);
    const auto rows = static_cast<int32_t>(std::min<double>(linhas, pdf417::kMaxRows + 1));
    const auto errorLevel = static_cast<int32_t>(level);
    const std::string& page = FullPage();
    const pdf417::ShapeFault fault = pdf417::CheckShape(columns, rows, errorLevel, truncated, page);
    if (fault == pdf417::ShapeFault::None) return std::nullopt;
    if (fault != pdf417::ShapeFault::Capacity) return Q(pdf417::RuleText(fault, errorLevel));
    const std::optional<std::string> advice =
        pdf417::AdviceText(pdf417::WhatWouldHold(page, {errorLevel, columns, rows, truncated, 0, false}));
    return QStringLiteral("O código de barras tem de comportar uma página completa de uma guia (12 linhas com dois "
                          "serviços especiais cada, %1 caracteres): com %2 não a comporta. %3.")
        .arg(page.size())
        .arg(Q(pdf417::ShapeText(columns, rows, errorLevel)))
        .arg(advice ? Q(*advice) : QStringLiteral("Nenhum Nº de colunas, de linhas ou Error level a comporta"));
}

// The symbol settings are as they were loaded: each number reads as the
// loaded one (or, where either is no number, is the same text), and the
// truncated flag is the same.
bool SymbolAsLoaded(const PrintSettings& s, const PrintSettings& loaded) {
    auto same = [](const QString& a, const QString& b, std::optional<double> empty) {
        const std::optional<double> x = BoxNumber(a, false, empty), y = BoxNumber(b, false, empty);
        return x && y ? *x == *y : a.trimmed() == b.trimmed();
    };
    return same(s.colunas, loaded.colunas, 0) && same(s.linhas, loaded.linhas, 0) &&
           same(s.errorLevel, loaded.errorLevel, std::nullopt) && s.truncated == loaded.truncated;
}

}  // namespace

std::optional<QString> Validate(const PrintSettings& s, const std::optional<PrintSettings>& loaded) {
    // The three rules of the stored parameters first, in their order; copies
    // are also held below the library's whole-number limit.
    const std::optional<double> vias = BoxNumber(s.vias, false);
    if (!vias || *vias < 1) return QStringLiteral("O Nº de Guias não pode ser inferior a 1.");
    if (*vias > kMaxCopies) return QStringLiteral("O Nº de Guias não pode ser superior a 32767.");
    const std::optional<double> colunas = BoxNumber(s.colunas, false, 0);
    if (!colunas || *colunas > kMaxColumns) return QStringLiteral("Nº de colunas não pode ser superior a 32.");
    const std::optional<double> level = BoxNumber(s.errorLevel, false);
    if (!level || *level < 1 || *level > 8) return QStringLiteral("Error level deve estar entre 1 e 8.");
    // Then what the printing reads: a symbol shape the encoder prints (0
    // columns or rows let it choose) unless it is the one loaded, margins
    // inside the page, the code as digits unless it is the one loaded.
    if (!loaded || !SymbolAsLoaded(s, *loaded)) {
        const std::optional<double> linhas = BoxNumber(s.linhas, false, 0);
        if (!linhas) return RowsMessage();
        if (std::optional<QString> shape = ShapeMessage(*colunas, *linhas, *level, s.truncated)) return shape;
    }
    const std::optional<double> topo = BoxNumber(s.margemTopo, true, 0);
    if (!topo || !MarginFits(*topo, kMaxMarginTopMm)) return QStringLiteral("A margem de topo deve estar entre 0 e 210 mm.");
    const std::optional<double> esquerda = BoxNumber(s.margemEsquerda, true, 0);
    if (!esquerda || !MarginFits(*esquerda, kMaxMarginLeftMm))
        return QStringLiteral("A margem esquerda deve estar entre 0 e 297 mm.");
    const QString code = s.codTerceiro.trimmed();
    const bool kept = loaded && s.codTerceiro == loaded->codTerceiro;
    if (!kept && (code.size() > kCodTerceiroLength || (!code.isEmpty() && !BoxNumber(code, false))))
        return QStringLiteral("O Código Terceiro só pode ter até 8 algarismos.");
    return std::nullopt;
}

void ApplyDefaults(PrintSettings& s, const Defaults& d) {
    s.colunas = QString::number(d.colunas);
    s.linhas = QString::number(d.linhas);
    s.errorLevel = QString::number(d.errorLevel);
    s.ratio = d.ratio == 2 ? 0 : d.ratio == 3 ? 1 : 2;
    switch (d.fontSize) {
        case 4: s.fontSize = 0; break;
        case 6: s.fontSize = 1; break;
        case 8: s.fontSize = 2; break;
        case 10: s.fontSize = 3; break;
        default: break;
    }
    s.pdfMode = d.pdfMode == "B" ? 0 : 1;
    s.truncated = d.truncated != "N";
    s.applyTilde = d.applyTilde != "N";
}

// ---------------------------------------------------------------- library

namespace {

com::Ref<_cls_Parametro> NewParametro() {
    return core::New<_cls_Parametro>(Orvane_Quillar::CLSID_cls_Parametro);
}

StoredValues ValuesOf(_cls_Parametro& p) {
    return {p.get_VCod2DFonteSize(), p.get_vCod2DRatio(),     p.get_vCod2DNColunas(),
            p.get_vCod2DNLinhas(),   p.get_vCod2DErroLevel(), p.get_vCod2DPDFMode(),
            p.get_vCod2DTruncated(), p.get_vCod2DApplyTilde(), p.get_vGuiaNVias(),
            p.get_vGuiaMargensTopo(), p.get_vGuiaMargensEsquerda(), p.get_vCodTerceiro()};
}

}  // namespace

StoredValues Load() { return ValuesOf(*NewParametro()); }

const std::string& FullPage() {
    // The same for every call: made by the library once.
    static const std::string page =
        core::New<_cls_ImpressaoA>(Orvane_Quillar::CLSID_cls_ImpressaoA)->Cod2DPaginaCompleta();
    return page;
}

StoredValues FactorySettings() {
    StoredValues values = Load();
    Defaults factory;
    if (LoadDefaults(factory)) return values;  // none stored: its message says so
    PrintSettings s = FromStored(values);
    ApplyDefaults(s, factory);
    return ToStored(s, values);
}

StoredValues LoadOrFactory() {
    com::Ref<_cls_Parametro> p = NewParametro();
    com::Ref<ado::Recordset> rs;
    p->SelectAll(rs);
    const bool none = rs->Bof() && rs->Eof();
    rs->Close();
    return none ? FactorySettings() : ValuesOf(*p);
}

void Save(const StoredValues& v) {
    com::Ref<_cls_Parametro> p = NewParametro();
    p->put_VCod2DFonteSize(v[kFonteSize]);
    p->put_vCod2DRatio(v[kRatio]);
    p->put_vCod2DNColunas(v[kNColunas]);
    p->put_vCod2DNLinhas(v[kNLinhas]);
    p->put_vCod2DErroLevel(v[kErroLevel]);
    p->put_vCod2DPDFMode(v[kPDFMode]);
    p->put_vCod2DTruncated(v[kTruncated]);
    p->put_vCod2DApplyTilde(v[kApplyTilde]);
    p->put_vGuiaNVias(v[kNVias]);
    p->put_vGuiaMargensTopo(v[kMargensTopo]);
    p->put_vGuiaMargensEsquerda(v[kMargensEsquerda]);
    p->put_vCodTerceiro(v[kCodTerceiro]);
    p->DoSave();
}

std::optional<QString> LoadDefaults(Defaults& d) {
    com::Ref<com::Object> contrato = core::CreateObject(Orvane_Quillar::CLSID_cls_Contrato);
    com::Variant col(d.colunas), lin(d.linhas), err(d.errorLevel), pdf(d.pdfMode), ratio(d.ratio),
        font(d.fontSize), trunc(d.truncated), tilde(d.applyTilde), msg{std::string()};
    com::CallByName(com::Variant(contrato), "Config_Defaults", com::CallKind::Get,
                    {com::Variant::ByRef(&col), com::Variant::ByRef(&lin), com::Variant::ByRef(&err),
                     com::Variant::ByRef(&pdf), com::Variant::ByRef(&ratio), com::Variant::ByRef(&font),
                     com::Variant::ByRef(&trunc), com::Variant::ByRef(&tilde), com::Variant::ByRef(&msg)});
    const std::string message = vb::CStr(msg);
    if (!message.empty()) return Q(message);
    d.colunas = vb::CLng(col);
    d.linhas = vb::CLng(lin);
    d.errorLevel = vb::CLng(err);
    d.pdfMode = vb::CStr(pdf);
    d.ratio = vb::CLng(ratio);
    d.fontSize = vb::CLng(font);
    d.truncated = vb::CStr(trunc);
    d.applyTilde = vb::CStr(tilde);
    return std::nullopt;
}

}  // namespace settings
