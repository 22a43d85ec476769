// The print and barcode settings: the rules as tables, and the dialog on a
// real database through the library's print parameters.
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include <utility>

#include "../admin_fixture.h"
#include "../key_script.h"
#include "core/dialogs.h"
#include "../shell/number_boxes.h"
#include "pdf417/pdf417.h"
#include "settings/frmConfiguracao.h"
#include "settings/settings_draft.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "shell/forms.h"
#include "vb/convert.h"

using settings::PrintSettings;

namespace {

const std::string kThousandNines(1000, '9');

PrintSettings Valid() {
    PrintSettings s;
    s.vias = QStringLiteral("1");
    s.colunas = QStringLiteral("24");
    s.errorLevel = QStringLiteral("5");
    return s;
}

// The rules, with the library registered: the symbol's shape must hold a
// full page of a guide, which the library makes.
class PrintSettingsRules : public LibraryTest {};

const QString kCapacityRule = QStringLiteral("O código de barras tem de comportar uma página completa de uma guia");

// The message of a shape that cannot hold a full page (963 characters),
// with its advice.
QString CapacityRule(int columns, int rows, int level, const QString& advice) {
    return QStringLiteral("O código de barras tem de comportar uma página completa de uma guia (12 linhas com dois "
                          "serviços especiais cada, 963 caracteres): com Nº de colunas %1, Nº de linhas %2 e Error "
                          "level %3 não a comporta. %4.")
        .arg(columns)
        .arg(rows)
        .arg(level)
        .arg(advice);
}

// The advice to a shape with too few columns for a full page: the encoder
// adds the rows it needs up to 90, so more rows never help; and, where the
// columns given hold it at a lower error level, the highest such level.
QString MoreColumns(int level = 0) {
    const QString more = QStringLiteral("Aumente o Nº de colunas");
    return level ? more + QStringLiteral(" ou diminua o Error level para %1").arg(level) : more;
}

}  // namespace

TEST_F(PrintSettingsRules, ValidationBoundaries) {
    const QString copies = QStringLiteral("O Nº de Guias não pode ser inferior a 1.");
    const QString columns = QStringLiteral("Nº de colunas não pode ser superior a 32.");
    const QString level = QStringLiteral("Error level deve estar entre 1 e 8.");
    const QString many = QStringLiteral("O Nº de Guias não pode ser superior a 32767.");
    struct Case {
        const char* vias;
        const char* colunas;
        const char* errorLevel;
        QString expected;  // empty: valid
    };
    const Case cases[] = {
        {"1", "32", "1", {}},        {"5", "", "3", {}},
        // Level 8 passes its own rule, and the encoder shapes a symbol that
        // holds a full page at it.
        {"1", "0", "8", {}},
        {"0", "24", "5", copies},    {"", "24", "5", copies},      {"x", "24", "5", copies},
        {"1", "33", "5", columns},   {"1", "999999999999", "5", columns},
        // Numbers of 19 digits and more are read as what they are: too big.
        {"9999999999999999999", "24", "5", many},  {"99999999999999999999", "24", "5", many},
        {"1", "99999999999999999999", "5", columns}, {"1", "24", "99999999999999999999", level},
        {"1", "18446744073709551617", "5", columns},
        // Beyond a double's range a number is still too big, not below 1.
        {kThousandNines.c_str(), "24", "5", many}, {"1", kThousandNines.c_str(), "5", columns},
        {"1", "24", kThousandNines.c_str(), level},
        {"1", "24", "0", level},     {"1", "24", "9", level},      {"1", "24", "", level},
        // The first broken rule decides.
        {"0", "40", "0", copies},    {"2", "40", "0", columns},
    };
    for (const Case& c : cases) {
        PrintSettings s = Valid();
        s.vias = QString::fromUtf8(c.vias);
        s.colunas = QString::fromUtf8(c.colunas);
        s.errorLevel = QString::fromUtf8(c.errorLevel);
        const std::optional<QString> got = settings::Validate(s);
        EXPECT_EQ(got.value_or(QString()), c.expected) << c.vias << " " << c.colunas << " " << c.errorLevel;
    }
}

namespace {

const QString kRowsRule = QStringLiteral("Nº de linhas deve ser 0 ou estar entre 3 e 90.");
const QString kAreaRule =
    QStringLiteral("Nº de colunas vezes Nº de linhas não pode ser superior a 928 (acima de 30, as colunas contam como 30).");
QString ColumnsRule(int level, int columns) {
    return QStringLiteral("Com Error level %1 e um Nº de linhas dado, o Nº de colunas deve ser 0 ou pelo menos %2.")
        .arg(level)
        .arg(columns);
}

PrintSettings Shape(const QString& colunas, const QString& linhas, const QString& level) {
    PrintSettings s = Valid();
    s.colunas = colunas;
    s.linhas = linhas;
    s.errorLevel = level;
    return s;
}

}  // namespace

// The symbol shapes libzint refuses whatever the text: rows 1 and 2 or above
// 90, more than 928 codewords, too few columns for the error correction when
// the rows are given; and those that cannot hold a full page of a guide. 0
// lets the encoder choose.
TEST_F(PrintSettingsRules, SymbolShapesTheEncoderRefusesAreRefused) {
    struct Case {
        const char *colunas, *linhas, *level;
        QString expected;  // empty: valid
    };
    const Case cases[] = {
        {"24", "0", "5", {}},          {"0", "0", "8", {}},           {"", "", "1", {}},
        {"0", "1", "5", kRowsRule},    {"24", "2", "5", kRowsRule},   {"0", "3", "5", {}},
        {"0", "90", "5", {}},          {"0", "91", "5", kRowsRule},   {"1", "99999999999999999999", "5", kRowsRule},
        {"1", kThousandNines.c_str(), "5", kRowsRule},
        {"24", "38", "5", {}},         {"24", "39", "5", kAreaRule},  {"10", "90", "5", {}},
        {"11", "90", "5", kAreaRule},  {"32", "90", "5", kAreaRule},  {"29", "32", "5", {}},
        // Above 30 columns the symbol has 30: 32 x 30 is 900 codewords.
        {"32", "30", "5", {}},         {"31", "31", "5", kAreaRule},
        // Columns for the correction codewords at 90 rows: level 6 (128)
        // needs 2, 7 (256) 3, 8 (512) 6; rows 0 let the encoder widen it.
        // With enough of them, the shape must still hold a full page.
        {"1", "3", "5", CapacityRule(1, 3, 5, MoreColumns())}, {"1", "3", "6", ColumnsRule(6, 2)},
        {"2", "90", "6", CapacityRule(2, 90, 6, MoreColumns())}, {"2", "10", "7", ColumnsRule(7, 3)},
        {"3", "10", "7", CapacityRule(3, 10, 7, MoreColumns())}, {"5", "90", "8", ColumnsRule(8, 6)},
        {"6", "3", "8", CapacityRule(6, 3, 8, MoreColumns(6))}, {"1", "0", "8", {}},
        // The three stored rules come first.
        {"33", "2", "5", QStringLiteral("Nº de colunas não pode ser superior a 32.")},
        {"1", "2", "9", QStringLiteral("Error level deve estar entre 1 e 8.")},
    };
    for (const Case& c : cases) {
        const PrintSettings s = Shape(QString::fromUtf8(c.colunas), QString::fromUtf8(c.linhas), QString::fromUtf8(c.level));
        EXPECT_EQ(settings::Validate(s).value_or(QString()).toStdString(), c.expected.toStdString())
            << c.colunas << " x " << std::string(c.linhas).substr(0, 24) << " level " << c.level;
    }
}

// Every shape the dialog accepts is one with which the real encoder prints
// a full page of a guide, and every shape it refuses it cannot print that
// page with; a shape refused whatever the text (its rows, its
// area, its columns for the error level) the encoder refuses even for the
// shortest text: the edges of the columns, the rows and their product at
// every error level the dialog takes, plain and truncated.
TEST_F(PrintSettingsRules, TheSymbolRulesAreTheEncodersOwn) {
    const int columns[] = {0, 1, 2, 3, 5, 6, 10, 11, 24, 29, 30, 31, 32};
    const int rows[] = {0, 1, 2, 3, 4, 30, 31, 32, 33, 38, 39, 90, 91};
    pdf417::SetLogSink([](const std::string&) {});  // libzint adding rows is no concern here
    const std::string page = settings::FullPage();
    auto encodes = [](const std::string& text, const pdf417::Options& o) {
        try {
            pdf417::Encode(text, o);
            return true;
        } catch (const com::Error&) {
            return false;
        }
    };
    for (int level = 1; level <= 8; ++level)
        for (int c : columns)
            for (int r : rows)
                for (bool truncated : {false, true}) {
                    PrintSettings s = Shape(QString::number(c), QString::number(r), QString::number(level));
                    s.truncated = truncated;
                    const std::optional<QString> refused = settings::Validate(s);
                    const pdf417::Options o{level, c, r, truncated, 0, false};
                    const std::string shape = std::to_string(c) + " x " + std::to_string(r) + " level " +
                                              std::to_string(level) + (truncated ? " truncated: " : ": ");
                    EXPECT_EQ(!refused, encodes(page, o)) << shape << refused.value_or(QString()).toStdString();
                    if (refused && !refused->startsWith(kCapacityRule)) {
                        EXPECT_FALSE(encodes("1", o)) << shape << refused->toStdString();
                    }
                }
    pdf417::SetLogSink(nullptr);
}

// The shapes of the faults reported and their neighbours, against the real
// encoder on a full page of a guide: those that cannot hold it are refused
// naming what would hold it, and only that (none of them needs more rows,
// even below 90); level 8 is accepted wherever the page fits, the factory
// settings and the good shapes are accepted, and each of them encodes that
// page.
TEST_F(PrintSettingsRules, ShapesThatCannotHoldAFullPageAreRefused) {
    struct Case {
        int colunas, linhas, level;
        QString advice;  // empty: accepted
    };
    const Case cases[] = {
        {1, 3, 5, MoreColumns()},   {2, 90, 6, MoreColumns()},   {5, 90, 6, MoreColumns(5)},
        {3, 10, 7, MoreColumns()},  {6, 10, 8, MoreColumns(6)},  {6, 3, 8, MoreColumns(6)},
        {8, 3, 8, MoreColumns(7)},  {6, 90, 8, MoreColumns(6)},  {9, 90, 8, MoreColumns(7)},
        // With the rows given the encoder adds rows, up to 90.
        {24, 3, 5, {}},  {10, 20, 5, {}}, {7, 3, 5, {}},   {8, 3, 5, {}},
        {24, 0, 5, {}},  // the factory settings
        {0, 0, 5, {}},   {1, 0, 5, {}},   {0, 3, 5, {}},   {24, 38, 5, {}}, {30, 30, 6, {}},
        {29, 0, 7, {}},  {10, 3, 7, {}},  {10, 90, 7, {}}, {12, 0, 1, {}},
        // Level 8.
        {24, 0, 8, {}},  {0, 0, 8, {}},   {30, 30, 8, {}}, {10, 3, 8, {}},  {10, 90, 8, {}}, {1, 0, 8, {}},
    };
    pdf417::SetLogSink([](const std::string&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colunas) + " x " + std::to_string(c.linhas) + " level " + std::to_string(c.level));
        const std::optional<QString> refused =
            settings::Validate(Shape(QString::number(c.colunas), QString::number(c.linhas), QString::number(c.level)));
        EXPECT_EQ(refused.value_or(QString()).toStdString(),
                  c.advice.isEmpty() ? std::string()
                                     : CapacityRule(c.colunas, c.linhas, c.level, c.advice).toStdString());
        if (c.advice.isEmpty()) {
            const pdf417::Symbol symbol =
                pdf417::Encode(settings::FullPage(), {c.level, c.colunas, c.linhas, false, 0, false});
            EXPECT_GT(symbol.rows, 0);
        }
    }
    pdf417::SetLogSink(nullptr);
}

TEST_F(PrintSettingsRules, FactoryDefaultsSetTheControls) {
    struct Case {
        int32_t ratio, font;
        const char *pdf, *trunc, *tilde;
        int wantRatio, wantFont, wantPdf;
        bool wantTrunc, wantTilde;
    };
    const Case cases[] = {
        {2, 4, "B", "N", "N", 0, 0, 0, false, false},
        {3, 6, "T", "S", "N", 1, 1, 1, true, false},
        {4, 8, "", "", "Y", 2, 2, 1, true, true},
        {0, 10, "b", "n", "N", 2, 3, 1, true, false},
        // A font size without an option keeps the selected one.
        {3, 12, "T", "N", "N", 1, 3, 1, false, false},
    };
    for (const Case& c : cases) {
        PrintSettings s = Valid();
        s.fontSize = 3;
        settings::Defaults d;
        d.colunas = 24;
        d.linhas = 0;
        d.errorLevel = 5;
        d.ratio = c.ratio;
        d.fontSize = c.font;
        d.pdfMode = c.pdf;
        d.truncated = c.trunc;
        d.applyTilde = c.tilde;
        settings::ApplyDefaults(s, d);
        EXPECT_EQ(s.ratio, c.wantRatio) << c.ratio;
        EXPECT_EQ(s.fontSize, c.wantFont) << c.font;
        EXPECT_EQ(s.pdfMode, c.wantPdf) << c.pdf;
        EXPECT_EQ(s.truncated, c.wantTrunc) << c.trunc;
        EXPECT_EQ(s.applyTilde, c.wantTilde) << c.tilde;
        EXPECT_EQ(s.colunas, QStringLiteral("24"));
        EXPECT_EQ(s.linhas, QStringLiteral("0"));
        EXPECT_EQ(s.errorLevel, QStringLiteral("5"));
    }
}

TEST_F(PrintSettingsRules, MarginsAreMillimetresShownAndTwipsStored) {
    // Typed millimetres to twips.
    const std::pair<const char*, const char*> typed[] = {{"15", "850"}, {"5", "284"}, {"10", "567"},
                                                         {"0", "0"},    {"", "0"},    {"200", "11340"}};
    for (const auto& [mm, twips] : typed) EXPECT_EQ(settings::MarginTwips(QString::fromUtf8(mm)), twips) << mm;
    // A stored margin shown and stored again keeps its twips.
    for (const char* twips : {"0", "284", "567", "850", "1134", "5670", "11339"})
        EXPECT_EQ(settings::MarginTwips(settings::MarginText(twips)), twips) << twips;
    EXPECT_TRUE(settings::MarginText("850").startsWith(QStringLiteral("14,99")));
}

TEST_F(PrintSettingsRules, StoredValuesRoundTrip) {
    const settings::StoredValues stored = {"2", "1", "24", "0", "5", "1", "1", "0", "3", "850", "284", "1234"};
    const PrintSettings s = settings::FromStored(stored);
    EXPECT_EQ(s.fontSize, 2);
    EXPECT_EQ(s.ratio, 1);
    EXPECT_EQ(s.pdfMode, 1);
    EXPECT_TRUE(s.truncated);
    EXPECT_FALSE(s.applyTilde);
    EXPECT_EQ(settings::ToStored(s, stored), stored);
    // Indexes outside the options select none, and the stored value stays.
    settings::StoredValues odd = stored;
    odd[settings::kRatio] = "7";
    odd[settings::kTruncated] = "True";
    const PrintSettings o = settings::FromStored(odd);
    EXPECT_EQ(o.ratio, -1);
    EXPECT_TRUE(o.truncated);
    EXPECT_EQ(settings::ToStored(o, odd)[settings::kRatio], "7");
}

namespace {

class SettingsDialogTest : public LibraryTest {
protected:
    SettingsDialogTest() {
        // A stored row: 8 points, 1:3, 24 columns, 0 rows, level 5, text, 2 copies.
        exec("INSERT INTO Tbl_Parametro (Cod2DFonteSize, Cod2DRatio, Cod2DNColunas, Cod2DNLinhas, Cod2DErroLevel, "
             "Cod2DPDFMode, Cod2DTruncated, Cod2DApplyTilde, GuiaNVias, GuiaMargensTopo, GuiaMargensEsquerda, "
             "CodTerceiro) VALUES ('2', '1', '24', '0', '5', '1', '0', '0', '2', '567', '284', '77')");
    }
    frmConfiguracao* open() {
        auto* f = shell::Instance<frmConfiguracao>();
        f->show();
        return f;
    }
    std::string stored(const char* column) {
        return vb_text(scalar(std::string("SELECT ") + column + " FROM Tbl_Parametro"));
    }
    static std::string vb_text(const com::Variant& v) { return v.isNull() ? "<Null>" : vb::CStr(v); }
};

}  // namespace

TEST_F(SettingsDialogTest, FirstSaveIntoAnEmptyTable) {
    exec("DELETE FROM Tbl_Parametro");
    frmConfiguracao* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Configuração do Sistema"));
    EXPECT_EQ(Named<QTabWidget>(f, "SSTab1")->currentIndex(), 0);
    EXPECT_EQ(Named<QTabWidget>(f, "SSTab1")->tabText(1), QStringLiteral("         Doro          "));
    // What printing uses without stored settings: the library's copies,
    // margins and code with the factory barcode settings (1:3, 8 points,
    // text, 24 columns, rows 0, error level 5).
    EXPECT_TRUE(Named<QRadioButton>(f, "OptRatio_1")->isChecked());
    EXPECT_TRUE(Named<QRadioButton>(f, "OptFontSize_2")->isChecked());
    EXPECT_TRUE(Named<QRadioButton>(f, "OptPDFMode_1")->isChecked());
    EXPECT_FALSE(Named<QCheckBox>(f, "ChkTruncated")->isChecked());
    EXPECT_FALSE(Named<QCheckBox>(f, "ChKApplyTilde")->isChecked());
    EXPECT_EQ(Named<QLineEdit>(f, "TxtNcol")->text(), QStringLiteral("24"));
    EXPECT_EQ(Named<QLineEdit>(f, "TxtNrow")->text(), QStringLiteral("0"));
    EXPECT_EQ(Named<QLineEdit>(f, "TxtErrorLevel")->text(), QStringLiteral("5"));
    EXPECT_EQ(Named<QLineEdit>(f, "txtNvias")->text(), QStringLiteral("1"));
    EXPECT_EQ(Named<QLineEdit>(f, "TxtMargTopGuia")->text(), QStringLiteral("0"));
    EXPECT_EQ(Named<QLineEdit>(f, "TxtMargLefGuia")->text(), QStringLiteral("0"));
    EXPECT_EQ(Named<QLineEdit>(f, "txtCodTerceiro")->text(), QStringLiteral("0"));

    Named<QLineEdit>(f, "txtCodTerceiro")->clear();
    Named<QLineEdit>(f, "TxtNrow")->clear();
    Named<QRadioButton>(f, "OptRatio_0")->setChecked(true);
    Named<QRadioButton>(f, "OptRatio_1")->setChecked(true);
    Named<QLineEdit>(f, "TxtMargTopGuia")->setText(QStringLiteral("15"));
    Named<QPushButton>(f, "cmdCom_0")->click();
    EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmConfiguracao")));
    EXPECT_EQ(vb::CLng(scalar("SELECT COUNT(*) FROM Tbl_Parametro")), 1);
    EXPECT_EQ(stored("CodTerceiro"), "");
    EXPECT_EQ(stored("Cod2DNLinhas"), "0");
    EXPECT_EQ(stored("Cod2DRatio"), "1");
    EXPECT_EQ(stored("GuiaMargensTopo"), "850");

    // Reopened: "1:3" selected again, the margin in millimetres.
    ProcessEvents();
    frmConfiguracao* again = open();
    EXPECT_TRUE(Named<QRadioButton>(again, "OptRatio_1")->isChecked());
    EXPECT_TRUE(Named<QLineEdit>(again, "TxtMargTopGuia")->text().startsWith(QStringLiteral("14,99")));
}

TEST_F(SettingsDialogTest, BoxesTakeDigitsOnlyAndCopiesBecomeZeroWhenLeftEmpty) {
    frmConfiguracao* f = open();
    for (const char* name : {"TxtNcol", "TxtNrow", "TxtErrorLevel", "txtNvias", "TxtMargTopGuia", "TxtMargLefGuia",
                             "txtCodTerceiro"}) {
        auto* box = Named<QLineEdit>(f, name);
        box->clear();
        TypeText(box, QStringLiteral("1a, 2.x/3:"));
        EXPECT_EQ(box->text(), QStringLiteral("123")) << box->objectName().toStdString();
    }
    EXPECT_EQ(Named<QLineEdit>(f, "txtCodTerceiro")->maxLength(), 8);

    // Left for another box, it takes "0"; the focus going to another
    // window or to the box's menu for a while leaves it as it is.
    const std::pair<Qt::FocusReason, const char*> leaves[] = {{Qt::ActiveWindowFocusReason, ""},
                                                              {Qt::PopupFocusReason, ""},
                                                              {Qt::TabFocusReason, "0"},
                                                              {Qt::MouseFocusReason, "0"}};
    for (const auto& [reason, after] : leaves) {
        Named<QLineEdit>(f, "txtNvias")->clear();
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(Named<QLineEdit>(f, "txtNvias"), &out);
        EXPECT_EQ(Named<QLineEdit>(f, "txtNvias")->text(), QString::fromUtf8(after)) << reason;
    }

    const std::string before = stored("GuiaNVias");
    Named<QPushButton>(f, "cmdCom_0")->click();
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("O Nº de Guias não pode ser inferior a 1."));
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Parametrização"));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Exclamation);
    EXPECT_TRUE(shell::IfLoaded(QStringLiteral("frmConfiguracao"))) << "the dialog stays open";
    EXPECT_EQ(stored("GuiaNVias"), before);
}

// What reaches a box typed or pasted (Ctrl+V, or "Colar" of the box's
// menu), and what OK then does: a value outside its range is refused with
// its message and nothing is stored; a paste holding anything but digits
// leaves the box as it was.
TEST_F(SettingsDialogTest, ValuesOutOfRangeAreRefusedTypedOrPasted) {
    enum How { Typed, Pasted, FromMenu };
    const char* const copies = "O Nº de Guias não pode ser inferior a 1.";
    const char* const many = "O Nº de Guias não pode ser superior a 32767.";
    const char* const columns = "Nº de colunas não pode ser superior a 32.";
    const char* const level = "Error level deve estar entre 1 e 8.";
    const QByteArray rowsRule = kRowsRule.toUtf8(), areaRule = kAreaRule.toUtf8();
    const char* const rows = rowsRule.constData();
    const char* const area = areaRule.constData();
    const char* const top = "A margem de topo deve estar entre 0 e 210 mm.";
    const char* const left = "A margem esquerda deve estar entre 0 e 297 mm.";
    struct Case {
        const char* box;
        How how;
        const char* input;
        const char* shown;    // the box's text afterwards
        const char* message;  // OK's message; nullptr: stored
        const char* column;
        const char* stored;   // the column afterwards (when stored)
    };
    const Case cases[] = {
        {"TxtNcol", Typed, "99999999999999999999", "99999999999999999999", columns, "Cod2DNColunas", nullptr},
        {"TxtNcol", Pasted, "99999999999999999999", "99999999999999999999", columns, "Cod2DNColunas", nullptr},
        {"TxtNcol", Pasted, "12abc", "", nullptr, "Cod2DNColunas", "0"},
        {"TxtNcol", Pasted, "32", "32", nullptr, "Cod2DNColunas", "32"},
        {"txtNvias", Typed, "9999999999999999999", "9999999999999999999", many, "GuiaNVias", nullptr},
        {"txtNvias", Pasted, "-3", "", copies, "GuiaNVias", nullptr},
        {"txtNvias", Pasted, "3", "3", nullptr, "GuiaNVias", "3"},
        {"txtNvias", Pasted, " 3\r\n", "3", nullptr, "GuiaNVias", "3"},
        {"txtNvias", Pasted, kThousandNines.c_str(), kThousandNines.c_str(), many, "GuiaNVias", nullptr},
        {"TxtErrorLevel", Typed, "99999999999999999999", "99999999999999999999", level, "Cod2DErroLevel", nullptr},
        {"TxtErrorLevel", Pasted, "+5", "", level, "Cod2DErroLevel", nullptr},
        {"TxtErrorLevel", Pasted, "8", "8", nullptr, "Cod2DErroLevel", "8"},
        {"TxtErrorLevel", Pasted, "6", "6", nullptr, "Cod2DErroLevel", "6"},
        {"TxtNrow", Typed, "91", "91", rows, "Cod2DNLinhas", nullptr},
        {"TxtNrow", Pasted, "1e3", "", nullptr, "Cod2DNLinhas", "0"},
        {"TxtNrow", Pasted, "2", "2", rows, "Cod2DNLinhas", nullptr},
        // With the 32 columns stored above (a symbol of 30), 30 rows are
        // 900 codewords and 31 too many.
        {"TxtNrow", Pasted, "31", "31", area, "Cod2DNLinhas", nullptr},
        {"TxtNrow", Pasted, "30", "30", nullptr, "Cod2DNLinhas", "30"},
        {"TxtMargTopGuia", Typed, "99999999999", "99999999999", top, "GuiaMargensTopo", nullptr},
        {"TxtMargTopGuia", Pasted, "211", "211", top, "GuiaMargensTopo", nullptr},
        {"TxtMargTopGuia", Pasted, "210", "210", nullptr, "GuiaMargensTopo", "11907"},
        {"TxtMargLefGuia", Pasted, "-5", "", nullptr, "GuiaMargensEsquerda", "0"},
        {"TxtMargLefGuia", Pasted, "5.5", "", nullptr, "GuiaMargensEsquerda", "0"},
        {"TxtMargLefGuia", Typed, "298", "298", left, "GuiaMargensEsquerda", nullptr},
        {"TxtMargLefGuia", Typed, "297", "297", nullptr, "GuiaMargensEsquerda", "16840"},
        // From here on the left margin stored above (297 mm, shown again as
        // 297,0018) is saved again with the other boxes.
        {"txtCodTerceiro", Pasted, "12ab", "", nullptr, "CodTerceiro", ""},
        // A number longer than the box is refused whole, never cut to
        // another; the blanks and line break around one are dropped first.
        {"txtCodTerceiro", Pasted, "123456789", "", nullptr, "CodTerceiro", ""},
        {"txtCodTerceiro", Pasted, " 87654321\r\n", "87654321", nullptr, "CodTerceiro", "87654321"},
        {"txtCodTerceiro", FromMenu, "\t12345678\n", "12345678", nullptr, "CodTerceiro", "12345678"},
        {"txtCodTerceiro", FromMenu, "123456789", "", nullptr, "CodTerceiro", ""},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.box) + (c.how == Typed ? " typed " : c.how == Pasted ? " pasted " : " from the menu ") + c.input;
        script_->messages.clear();
        frmConfiguracao* f = open();
        auto* box = Named<QLineEdit>(f, c.box);
        ASSERT_TRUE(box) << label;
        box->clear();
        box->setFocus();
        if (c.how == Typed) {
            TypeText(box, QString::fromUtf8(c.input));
        } else {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.input));
            if (c.how == FromMenu) {
                PasteFromMenu(box);
            } else {
                QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
                QApplication::sendEvent(box, &paste);
            }
        }
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown)) << label;
        const std::string before = stored(c.column);
        Named<QPushButton>(f, "cmdCom_0")->click();
        if (c.message) {
            ASSERT_EQ(script_->messages.size(), 1) << label;
            EXPECT_EQ(script_->messages[0].text, QString::fromUtf8(c.message)) << label;
            EXPECT_EQ(script_->messages[0].title, QStringLiteral("Parametrização")) << label;
            EXPECT_TRUE(shell::IfLoaded(QStringLiteral("frmConfiguracao"))) << label;
            EXPECT_EQ(stored(c.column), before) << label;
            Named<QPushButton>(f, "cmdCom_1")->click();
        } else {
            EXPECT_TRUE(script_->messages.isEmpty()) << label << ": " << script_->messages.value(0).text.toStdString();
            EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmConfiguracao"))) << label;
            EXPECT_EQ(stored(c.column), c.stored) << label;
        }
        ProcessEvents();
    }
}

TEST_F(SettingsDialogTest, EscCancelsAndEnterConfirms) {
    frmConfiguracao* f = open();
    EXPECT_EQ(TabOrder(Named<QLineEdit>(f, "TxtNcol"), 5), (QStringList{"TxtNcol", "TxtNrow", "TxtErrorLevel", "OptPDFMode_0", "OptPDFMode_1"}));
    EXPECT_EQ(TabOrder(Named<QLineEdit>(f, "txtCodTerceiro"), 3), (QStringList{"txtCodTerceiro", "cmdCom_0", "cmdCom_1"}));
    EXPECT_TRUE(Named<QPushButton>(f, "cmdCom_0")->isDefault());
    EXPECT_TRUE(Named<QPushButton>(f, "cmdCom_2")->isHidden());
    EXPECT_EQ(Named<QPushButton>(f, "cmdCom_3")->text(), QStringLiteral("&Defaults"));
    const std::string before = stored("Cod2DNColunas");
    Named<QLineEdit>(f, "TxtNcol")->setText(QStringLiteral("12"));
    PressKey(Named<QLineEdit>(f, "TxtNcol"), Qt::Key_Escape);
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmConfiguracao")));
    EXPECT_EQ(stored("Cod2DNColunas"), before);
    ProcessEvents();

    f = open();
    Named<QLineEdit>(f, "TxtNcol")->setText(QStringLiteral("12"));
    PressKey(Named<QLineEdit>(f, "TxtNcol"), Qt::Key_Return);
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmConfiguracao")));
    EXPECT_EQ(stored("Cod2DNColunas"), "12");
}

TEST_F(SettingsDialogTest, DefaultsComeFromTheConfigurationTableAndAreStored) {
    frmConfiguracao* f = open();
    Named<QLineEdit>(f, "TxtNcol")->setText(QStringLiteral("3"));
    Named<QRadioButton>(f, "OptPDFMode_0")->setChecked(true);
    Named<QPushButton>(f, "cmdCom_3")->click();
    EXPECT_TRUE(script_->messages.isEmpty());
    // The factory row: 24 columns, rows 0, error level 5, text mode, 1:3, 8.
    EXPECT_EQ(Named<QLineEdit>(f, "TxtNcol")->text(), QStringLiteral("24"));
    EXPECT_EQ(Named<QLineEdit>(f, "TxtNrow")->text(), QStringLiteral("0"));
    EXPECT_EQ(Named<QLineEdit>(f, "TxtErrorLevel")->text(), QStringLiteral("5"));
    EXPECT_TRUE(Named<QRadioButton>(f, "OptPDFMode_1")->isChecked());
    EXPECT_TRUE(Named<QRadioButton>(f, "OptRatio_1")->isChecked());
    EXPECT_TRUE(Named<QRadioButton>(f, "OptFontSize_2")->isChecked());
    EXPECT_FALSE(Named<QCheckBox>(f, "ChkTruncated")->isChecked());
    EXPECT_EQ(stored("Cod2DNColunas"), "24");
    EXPECT_EQ(stored("Cod2DPDFMode"), "1");

    // Without the row: the library's message, and the controls show what is stored.
    exec("DELETE FROM TAB_CONFIG");
    Named<QLineEdit>(f, "TxtNcol")->setText(QStringLiteral("7"));
    Named<QPushButton>(f, "cmdCom_3")->click();
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("Não foi possivel restabelecer os valores por default."));
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Configuração da guia"));
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::Information);
    EXPECT_EQ(stored("Cod2DNColunas"), "7");
    EXPECT_EQ(Named<QLineEdit>(f, "TxtNcol")->text(), QStringLiteral("7"));
}

// "Opções" opened on a database whose settings were never saved, and OK:
// what is stored is what printing used until then (the parameters the
// guide service is given), not the library's bare defaults, whose 4-point
// symbol does not read. Without factory settings both are the library's.
TEST_F(SettingsDialogTest, OkOnUnsavedSettingsStoresWhatPrintingUses) {
    struct Case {
        const char* what;
        bool factoryRow;
        std::vector<std::string> stored;  // the row, in the columns' order
    } cases[] = {
        {"with factory settings", true, {"2", "1", "24", "0", "5", "1", "0", "0", "1", "0", "0", "0"}},
        {"without factory settings", false, {"0", "0", "0", "0", "1", "0", "0", "0", "1", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Tbl_Parametro");
        if (!c.factoryRow) exec("DELETE FROM TAB_CONFIG");
        script_->messages.clear();
        frmConfiguracao* f = open();
        Named<QPushButton>(f, "cmdCom_0")->click();
        EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
        EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmConfiguracao")));
        std::vector<std::string> row;
        for (const char* column : {"Cod2DFonteSize", "Cod2DRatio", "Cod2DNColunas", "Cod2DNLinhas", "Cod2DErroLevel",
                                   "Cod2DPDFMode", "Cod2DTruncated", "Cod2DApplyTilde", "GuiaNVias", "GuiaMargensTopo",
                                   "GuiaMargensEsquerda", "CodTerceiro"})
            row.push_back(stored(column));
        EXPECT_EQ(row, c.stored);
        ProcessEvents();
    }
}

// OK refuses a shape the encoder cannot print, naming the rule, and stores
// nothing; the shapes next to it are stored.
TEST_F(SettingsDialogTest, OkRefusesSymbolShapesTheEncoderCannotPrint) {
    struct Case {
        const char *colunas, *linhas, *level;
        QString message;  // empty: stored
    } cases[] = {
        {"24", "1", "5", kRowsRule},   {"24", "2", "5", kRowsRule},         {"24", "3", "5", {}},
        {"32", "90", "5", kAreaRule},  {"10", "90", "5", {}},               {"1", "3", "8", ColumnsRule(8, 6)},
        {"6", "3", "8", CapacityRule(6, 3, 8, MoreColumns(6))}, {"1", "0", "8", {}}, {"24", "0", "8", {}},
        // The shapes the faults were reported with: a full page does not fit.
        {"1", "3", "5", CapacityRule(1, 3, 5, MoreColumns())}, {"2", "90", "6", CapacityRule(2, 90, 6, MoreColumns())},
        {"6", "10", "8", CapacityRule(6, 10, 8, MoreColumns(6))}, {"24", "38", "5", {}},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.colunas) + " x " + c.linhas + " level " + c.level;
        script_->messages.clear();
        exec("UPDATE Tbl_Parametro SET Cod2DNColunas = '24', Cod2DNLinhas = '0', Cod2DErroLevel = '5'");
        frmConfiguracao* f = open();
        Named<QLineEdit>(f, "TxtNcol")->setText(QString::fromUtf8(c.colunas));
        Named<QLineEdit>(f, "TxtNrow")->setText(QString::fromUtf8(c.linhas));
        Named<QLineEdit>(f, "TxtErrorLevel")->setText(QString::fromUtf8(c.level));
        Named<QPushButton>(f, "cmdCom_0")->click();
        const std::string shape = stored("Cod2DNColunas") + " x " + stored("Cod2DNLinhas") + " level " +
                                  stored("Cod2DErroLevel");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(script_->messages.isEmpty()) << label << ": " << script_->messages.value(0).text.toStdString();
            EXPECT_EQ(shape, label);
        } else {
            ASSERT_EQ(script_->messages.size(), 1) << label;
            EXPECT_EQ(script_->messages[0].text.toStdString(), c.message.toStdString()) << label;
            EXPECT_EQ(script_->messages[0].title, QStringLiteral("Parametrização")) << label;
            EXPECT_EQ(shape, "24 x 0 level 5") << label;
            EXPECT_TRUE(shell::IfLoaded(QStringLiteral("frmConfiguracao"))) << label;
            Named<QPushButton>(f, "cmdCom_1")->click();
        }
        ProcessEvents();
    }
}

// Symbol settings stored before (by an earlier version, or through the
// library) that a full page does not fit, or that break a shape rule: while
// the clerk leaves them as they are, OK stores the other values; once the
// clerk changes one of them, the rules hold.
TEST_F(SettingsDialogTest, SymbolSettingsTheClerkLeavesNeverStopOk) {
    struct Case {
        const char *colunas, *linhas, *level;  // stored
        const char *box, *typed;
        QString message;  // empty: stored
    } cases[] = {
        {"24", "0", "8", "txtNvias", "3", {}},        {"6", "3", "8", "txtNvias", "3", {}},
        {"1", "3", "5", "TxtMargTopGuia", "15", {}},  {"24", "2", "5", "txtNvias", "3", {}},
        {"6", "3", "8", "TxtNrow", "4", CapacityRule(6, 4, 8, MoreColumns(6))},
        {"24", "2", "5", "TxtErrorLevel", "6", kRowsRule},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.colunas) + " x " + c.linhas + " level " + c.level + ", " + c.box +
                                  " " + c.typed;
        script_->messages.clear();
        exec("UPDATE Tbl_Parametro SET Cod2DNColunas = ?, Cod2DNLinhas = ?, Cod2DErroLevel = ?, GuiaNVias = '2', "
             "GuiaMargensTopo = '567'",
             {std::string(c.colunas), std::string(c.linhas), std::string(c.level)});
        frmConfiguracao* f = open();
        Named<QLineEdit>(f, c.box)->setText(QString::fromUtf8(c.typed));
        Named<QPushButton>(f, "cmdCom_0")->click();
        const std::string row = stored("Cod2DNColunas") + " x " + stored("Cod2DNLinhas") + " level " +
                                stored("Cod2DErroLevel") + ", " + stored("GuiaNVias") + " copies, top " +
                                stored("GuiaMargensTopo");
        const std::string before = std::string(c.colunas) + " x " + c.linhas + " level " + c.level;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(script_->messages.isEmpty()) << label << ": " << script_->messages.value(0).text.toStdString();
            EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmConfiguracao"))) << label;
            EXPECT_EQ(row, before + (std::string(c.box) == "txtNvias" ? ", 3 copies, top 567" : ", 2 copies, top 850"))
                << label;
        } else {
            ASSERT_EQ(script_->messages.size(), 1) << label;
            EXPECT_EQ(script_->messages[0].text.toStdString(), c.message.toStdString()) << label;
            EXPECT_EQ(row, before + ", 2 copies, top 567") << label;
            Named<QPushButton>(f, "cmdCom_1")->click();
        }
        ProcessEvents();
    }
}

// "Defaults" stores the factory barcode settings as they are, at level 8
// too, whatever page they hold.
TEST_F(SettingsDialogTest, DefaultsStoreAFactoryRowAtLevel8) {
    for (const char* shape : {"24 x 0", "6 x 3"}) {
        SCOPED_TRACE(shape);
        script_->messages.clear();
        const std::string columns = std::string(shape).substr(0, std::string(shape).find(' '));
        const std::string rows = std::string(shape).substr(std::string(shape).rfind(' ') + 1);
        exec("UPDATE TAB_CONFIG SET NColunas = ?, NLinhas = ?, ErroLevel = 8", {columns, rows});
        exec("UPDATE Tbl_Parametro SET Cod2DNColunas = '24', Cod2DNLinhas = '0', Cod2DErroLevel = '5'");
        frmConfiguracao* f = open();
        Named<QPushButton>(f, "cmdCom_3")->click();
        EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
        EXPECT_EQ(stored("Cod2DNColunas") + " x " + stored("Cod2DNLinhas") + " level " + stored("Cod2DErroLevel"),
                  std::string(shape) + " level 8");
        EXPECT_EQ(Named<QLineEdit>(f, "TxtErrorLevel")->text(), QStringLiteral("8"));
        Named<QPushButton>(f, "cmdCom_1")->click();
        ProcessEvents();
    }
}

// A third-party code stored longer than the box's 8 digits is shown whole
// and stored again as it is; once the clerk changes it, the 8-digit rule
// holds.
TEST_F(SettingsDialogTest, ALongerStoredCodeIsShownAndKeptUntilChanged) {
    exec("UPDATE Tbl_Parametro SET CodTerceiro = '123456789012'");
    frmConfiguracao* f = open();
    EXPECT_EQ(Named<QLineEdit>(f, "txtCodTerceiro")->text(), QStringLiteral("123456789012"));
    Named<QPushButton>(f, "cmdCom_0")->click();
    EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
    EXPECT_EQ(stored("CodTerceiro"), "123456789012");
    ProcessEvents();

    f = open();
    auto* box = Named<QLineEdit>(f, "txtCodTerceiro");
    PressKey(box, Qt::Key_End);
    PressKey(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("12345678901"));
    Named<QPushButton>(f, "cmdCom_0")->click();
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text, QStringLiteral("O Código Terceiro só pode ter até 8 algarismos."));
    EXPECT_EQ(stored("CodTerceiro"), "123456789012");
    box->setText(QStringLiteral("12345678"));
    Named<QPushButton>(f, "cmdCom_0")->click();
    EXPECT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(stored("CodTerceiro"), "12345678");
    ProcessEvents();

    // Shown again within the box's limit.
    f = open();
    EXPECT_EQ(Named<QLineEdit>(f, "txtCodTerceiro")->maxLength(), 8);
}

// A number dragged from another program into the third party's code box
// (8 digits): answered as the box takes it, never as a move of what it
// refuses.
TEST_F(SettingsDialogTest, DragsIntoTheLimitedBoxLoseNothing) {
    frmConfiguracao* f = open();
    Named<QTabWidget>(f, "SSTab1")->setCurrentWidget(Named<QWidget>(f, "page2"));
    EXPECT_EQ(DragIntoEveryLimitedBox(f).join(' ').toStdString(), "txtCodTerceiro");
    f->Unload();
    ProcessEvents();
}

// Delete and Backspace, with the text the window system gives them, work in
// every number box of both tabs, and Ctrl+Z takes them back; an input
// method's commit (a dead key's "á") is taken as typed keys are.
TEST_F(SettingsDialogTest, NumberBoxesTakeTheEditingKeysAndOnlyTheirCharactersCommitted) {
    frmConfiguracao* f = open();
    auto* tabs = Named<QTabWidget>(f, "SSTab1");
    QStringList tried;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        tried << EditEveryNumberBox(f);
    }
    tried.sort();
    EXPECT_EQ(tried.join(' ').toStdString(),
              "TxtErrorLevel TxtMargLefGuia TxtMargTopGuia TxtNcol TxtNrow txtCodTerceiro txtNvias");
    f->Unload();
    ProcessEvents();
}

TEST_F(SettingsDialogTest, MenuOpensTheDialogModal) {
    ASSERT_TRUE(Module1::Main());
    script_->messages.clear();
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<frmConfiguracao*>(shell::IfLoaded(QStringLiteral("frmConfiguracao")));
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isModal() || f->windowModality() == Qt::ApplicationModal);
        Named<QPushButton>(f, "cmdCom_1")->click();
    });
    MDICorre::Instance()->MenuItem(QStringLiteral("mnuOptions"))->trigger();
    EXPECT_TRUE(script_->messages.isEmpty());
    EXPECT_FALSE(shell::IfLoaded(QStringLiteral("frmConfiguracao")));
}

// Return held with an Error level out of range, delivered as a busy machine
// delivers it (KeyScript), in a box (Enter presses the default "OK") and on
// "OK" itself reached with Tab (a focused default button presses itself on
// every Enter): OK is pressed once, its message is still open when the key
// is let go, and a single short press then closes it; the dialog stays, and
// nothing is stored. The message is the program's own box (the Qt back end).
TEST_F(SettingsDialogTest, AHeldReturnPressesOkOnceAndItsMessageStays) {
    core::dialogs::SetBackend(nullptr);
    struct Case {
        const char* what;
        const char* focus;  // the box the clerk is in
        int tabs;           // Tab pressed then
    };
    const Case cases[] = {{"in the Error level box", "TxtErrorLevel", 0}, {"on OK, reached with Tab", "txtCodTerceiro", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmConfiguracao* f = open();
        f->activateWindow();
        QApplication::setActiveWindow(f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, 60000));
        Named<QLineEdit>(f, "TxtErrorLevel")->setText(QStringLiteral("9"));
        auto* ok = Named<QPushButton>(f, "cmdCom_0");
        int presses = 0;
        QObject::connect(ok, &QPushButton::clicked, [&presses] { ++presses; });
        Named<QLineEdit>(f, c.focus)->setFocus();
        KeyScript keys;
        for (int i = 0; i < c.tabs; ++i) keys.Tap(Qt::Key_Tab);
        QString message, focused;
        keys.HoldReturnThenAnswerItsBox(focused, message);
        EXPECT_TRUE(keys.Run()) << "the single press closed the message";
        EXPECT_EQ(focused.toStdString(), c.tabs ? "cmdCom_0" : c.focus);
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(message.toStdString(), "Error level deve estar entre 1 e 8.");
        EXPECT_TRUE(shell::IfLoaded(QStringLiteral("frmConfiguracao")));
        EXPECT_EQ(stored("Cod2DErroLevel"), "5");
        f->Unload();
        ProcessEvents();
    }
}
