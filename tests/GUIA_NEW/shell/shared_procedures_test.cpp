// The procedures the forms share: key filters, money and unit conversions,
// file status, the log, and filling code lists from a recordset.
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <filesystem>

#include "ado/ado.h"
#include "../program_fixture.h"
#include "shell/Module1_combos.h"
#include "shell/code_combo.h"
#include "shell/key_filters.h"

using SharedTest = ProgramTest;

// Each case gives a key code and what KeyNumeric and KeyDecimal must return for it: the code
// itself when the key passes, 0 when it is cancelled. Both take the code by reference and write
// the result back into it.
TEST(SharedProcedures, KeyFilters) {
    struct Case {
        int key;
        int numeric;
        int decimal;
    };
    const std::vector<Case> cases = {
        {'0', '0', '0'}, {'5', '5', '5'}, {'9', '9', '9'}, {8, 8, 8},          // digits, Backspace
        {'/', '/', '/'}, {':', ':', ':'},                                       // 47 and 58 pass too
        {',', 0, ','},   {'.', 0, 0},     {13, 0, 0},     {'a', 0, 0},         // comma only for decimals
        {' ', 0, 0},     {'-', 0, 0},     {';', 0, 0},    {46, 0, 0}, {59, 0, 0},
    };
    for (const Case& c : cases) {
        int k = c.key;
        EXPECT_EQ(Module1::KeyNumeric(k), c.numeric) << c.key;
        EXPECT_EQ(k, c.numeric) << "the argument keeps the result, " << c.key;
        // Reset, because the KeyNumeric call just above overwrote k with its result, and a
        // cancelled key would otherwise reach KeyDecimal as 0.
        k = c.key;
        EXPECT_EQ(Module1::KeyDecimal(k), c.decimal) << c.key;
        EXPECT_EQ(k, c.decimal) << c.key;
    }
}

// FormataCentimos reads a string of cents and puts a comma before the last two digits, padding
// with zeros: "1250" gives "12,50" and "5" gives "0,05". Text that is not digits comes back
// unchanged.
TEST(SharedProcedures, MoneyTexts) {
    struct Case {
        const char* in;
        const char* out;
    };
    const std::vector<Case> cents = {
        {"0", "0,00"},       {"000", "0,00"},     {"005", "0,05"}, {"50", "0,50"},
        {"1250", "12,50"},   {"123456", "1234,56"}, {"100", "1,00"},
        // Outside the procedure's use, without failing:
        {"5", "0,05"}, {"abc", "abc"}, {"", ""},
    };
    for (const Case& c : cents) EXPECT_EQ(Module1::FormataCentimos(c.in), c.out) << c.in;

    // RemoveVirgula removes only the first comma: "1,2,3" gives "12,3". Accented letters are kept
    // whole.
    const std::vector<Case> commas = {
        {"12,50", "1250"}, {",5", "5"}, {"5,", "5"}, {"1,2,3", "12,3"}, {"ção,çá", "çãoçá"}, {"125", "125"},
    };
    for (const Case& c : commas) EXPECT_EQ(Module1::RemoveVirgula(c.in), c.out) << c.in;
}

// The expected values match 56.7 twips per millimetre. 15 mm gives 850.5, rounded half to even to
// 850, and 5 mm gives 283.5, rounded to 284. 1e9 mm would exceed a 32-bit long, so the result is
// 0, as it is for unreadable text and Null.
TEST(SharedProcedures, MillimetresAndTwips) {
    struct Case {
        com::Variant mm;
        int32_t twips;
    };
    const std::vector<Case> cases = {
        {com::Variant(10), 567},   {com::Variant(15), 850},  // 850.5: half to even
        {com::Variant(5), 284},    // 283.5: half to even
        {com::Variant(0), 0},      {com::Variant("20"), 1134},
        {com::Variant("1,5"), 85},  // texts read with the decimal comma
        {com::Variant("abc"), 0},  {com::Variant(""), 0},
        {com::Variant(1e9), 0},    // beyond a long integer
        {com::Variant::Null(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Module1::MmToTwips(c.mm), c.twips);

    // Same factor the other way: 850 / 56.7 ≈ 14.991 and 567 / 56.7 = 10. Text that is not a
    // number gives 0.
    EXPECT_NEAR(Module1::TwipsToMm(com::Variant(850)), 14.991, 0.001);
    EXPECT_DOUBLE_EQ(Module1::TwipsToMm(com::Variant(567)), 10.0);
    EXPECT_DOUBLE_EQ(Module1::TwipsToMm(com::Variant("x")), 0.0);
    EXPECT_DOUBLE_EQ(Module1::TwipsToMm(com::Variant("")), 0.0);
}

// FileStatus gives 1 for a file with content, 0 for an empty file, and -1 for a folder, a missing
// path, an empty path or a path through a file. FileSize gives the byte count, with -1 in the same
// cases.
TEST(SharedProcedures, FileStatusAndSize) {
    testsupport::TempDir d;
    testsupport::WriteFile(d.path() / "cheio.mdb", "conteudo");
    testsupport::WriteFile(d.path() / "vazio.mdb", "");
    std::filesystem::create_directory(d.path() / "pasta");
    struct Case {
        std::string path;
        int status;
        int64_t size;
    };
    const std::vector<Case> cases = {
        {d.file("cheio.mdb"), 1, 8},
        {d.file("vazio.mdb"), 0, 0},
        {d.file("pasta"), -1, -1},
        {d.file("nao_existe.mdb"), -1, -1},
        {"", -1, -1},
        {d.file("cheio.mdb") + "/dentro", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Module1::FileStatus(c.path), c.status) << c.path;
        EXPECT_EQ(Module1::FileSize(c.path), c.size) << c.path;
    }
}

TEST_F(SharedTest, LogIsTheProgramsOwnAndRotatesAbove2000000Bytes) {
    const std::filesystem::path log = dir_.path() / "Quillaros.log";
    const std::filesystem::path old = dir_.path() / "Quillaros.old";
    EXPECT_EQ(Module1::LogPath(), log.string());

    Module1::WriteLog("primeira");
    Module1::WriteLog("segunda");
    std::string text = testsupport::ReadFile(log);
    EXPECT_NE(text.find("\tprimeira\r\n"), std::string::npos);
    EXPECT_NE(text.find("\tsegunda\r\n"), std::string::npos);

    // Exactly 2,000,000 bytes: not rotated yet.
    testsupport::WriteFile(log, std::string(2000000, 'x'));
    // Rotation is decided by the size before writing: exactly 2,000,000 bytes is not above the
    // limit, so this line is appended.
    Module1::WriteLog("ainda");
    EXPECT_FALSE(std::filesystem::exists(old));
    // The size after the append is recorded so that the rotation below can be shown to have moved
    // the whole previous log, this line included.
    const uintmax_t grown = std::filesystem::file_size(log);
    EXPECT_GT(grown, 2000000u);

    // Past it: the full log goes to .old, the new log holds only the new line.
    Module1::WriteLog("nova");
    EXPECT_EQ(std::filesystem::file_size(old), grown);
    text = testsupport::ReadFile(log);
    // Each log line carries something before a tab and ends in CRLF. Cutting at the first tab
    // skips that prefix, so only the new line's text is compared.
    EXPECT_EQ(text.substr(text.find('\t')), "\tnova\r\n");

    // A log that cannot be written: nothing raised.
    std::filesystem::remove(log);
    // A directory in the log's place makes the write fail, and WriteLog must absorb that failure.
    std::filesystem::create_directory(log);
    EXPECT_NO_THROW(Module1::WriteLog("perdida"));
}

// The rows cover a "0" code, a Null designation, a second zero code "00" and a code with a letter.
// Every row adds one entry, so entry indexes follow the records. With access 0 or 1, the "0" and
// "00" rows show as blank entries; with access 2 they show their text. The Null row is blank for
// every access, and item data stays 0.
TEST_F(SharedTest, PreencheComboRsLabelsCodesAndTheZeroEntryByAccessType) {
    ado::CreateDatabase(dbPath(), "QRW7315");
    com::Ref<ado::Connection> conn = ado::Connection::New();
    conn->Open("Data Source=" + dbPath() + ";Jet OLEDB:Database Password=QRW7315;");
    conn->Execute("CREATE TABLE Tbl_Codes (Codigo TEXT, Designacao TEXT, Ordem LONG)");
    const std::vector<std::vector<com::Variant>> rows = {
        {"0", "Sem", 1}, {"01", "Normal", 2}, {"02", com::Variant::Null(), 3}, {"00", "Zero outra vez", 4},
        {"C07", "Correio", 5},
    };
    for (const auto& r : rows) conn->Execute("INSERT INTO Tbl_Codes VALUES (?, ?, ?)", r);

    struct Case {
        int access;
        QStringList texts;
        QVector<int> data;
    };
    const std::vector<Case> cases = {
        {0, {"", "01. Normal", "", "", "C07. Correio"}, {0, 0, 0, 0, 0}},
        {1, {"", "01. Normal", "", "", "C07. Correio"}, {0, 0, 0, 0, 0}},
        {2, {"0. Sem", "01. Normal", "", "00. Zero outra vez", "C07. Correio"}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        QComboBox combo;
        shell::CodeCombo* list = shell::CodeCombo::Attach(&combo);
        int clicks = 0;
        QObject::connect(list, &shell::CodeCombo::Click, [&] { ++clicks; });
        com::Ref<ado::Recordset> rs = conn->Query("SELECT Codigo, Designacao FROM Tbl_Codes ORDER BY Ordem");
        // Filling must leave the list unselected, raise no Click, and leave the recordset at EOF
        // but still open for the caller.
        Module1::PreencheComboRs(rs, &combo, c.access);
        QStringList texts;
        QVector<int> data;
        for (int i = 0; i < list->ListCount(); ++i) {
            texts << list->List(i);
            data << list->ItemData(i);
        }
        EXPECT_EQ(texts, c.texts) << c.access;
        EXPECT_EQ(data, c.data) << c.access;
        EXPECT_EQ(list->ListIndex(), -1) << "filling selects nothing";
        EXPECT_EQ(clicks, 0) << "filling runs no step";
        EXPECT_TRUE(rs->Eof());
        EXPECT_EQ(rs->State(), ado::adStateOpen);
    }

    // From the current record on, adding to what the list holds.
    QComboBox combo;
    shell::CodeCombo::Attach(&combo)->AddItem(QStringLiteral("antes"));
    com::Ref<ado::Recordset> rs = conn->Query("SELECT Codigo, Designacao FROM Tbl_Codes ORDER BY Ordem");
    // Three moves put the recordset on the "00" row, so only it and "C07" are added, after the
    // entry already there. With access 0, "00" is blank.
    rs->MoveNext();
    rs->MoveNext();
    rs->MoveNext();
    Module1::PreencheComboRs(rs, &combo, 0);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("antes"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral(""));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("C07. Correio"));

    // A closed recordset is an error for the caller.
    com::Ref<ado::Recordset> closed = ado::Recordset::New();
    EXPECT_THROW(Module1::PreencheComboRs(closed, &combo, 0), com::Error);
    conn->Close();
}

// Numeric passes digits, '/' and ':'. Decimal passes digits and the comma but not '.'. Digits
// passes digits only. Letters, accented ones included, and the space are dropped.
TEST_F(SharedTest, NumericBoxesSwallowWhatTheFiltersCancel) {
    struct Case {
        shell::KeyFilter::Kind kind;
        QString typed;
        QString kept;
    };
    const std::vector<Case> cases = {
        {shell::KeyFilter::Numeric, QStringLiteral("12a/3:,4\r5"), QStringLiteral("12/3:45")},
        {shell::KeyFilter::Decimal, QStringLiteral("12a,50.x"), QStringLiteral("12,50")},
        {shell::KeyFilter::Numeric, QStringLiteral("ção 7"), QStringLiteral("7")},
        {shell::KeyFilter::Digits, QStringLiteral("12a/3:,4\r5"), QStringLiteral("12345")},
    };
    for (const Case& c : cases) {
        QLineEdit box;
        shell::KeyFilter::Install(&box, c.kind);
        for (QChar ch : c.typed) {
            // Key code 0 for everything but '\r' makes the filter decide by the event's text
            // alone.
            QKeyEvent press(QEvent::KeyPress, ch == QLatin1Char('\r') ? int(Qt::Key_Return) : 0, Qt::NoModifier,
                            QString(ch));
            QCoreApplication::sendEvent(&box, &press);
        }
        EXPECT_EQ(box.text(), c.kept) << c.typed.toStdString();
        // Enter is cancelled as KeyNumeric cancels it; the settings' digit
        // boxes pass it on to their dialog.
        int returns = 0;
        QObject::connect(&box, &QLineEdit::returnPressed, [&] { ++returns; });
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(&box, &enter);
        // Only the Digits filter lets Return reach the box, where it emits returnPressed.
        EXPECT_EQ(returns, c.kind == shell::KeyFilter::Digits ? 1 : 0);
        // Backspace and Delete still work, whatever control character they
        // carry; a key that types nothing is not filtered.
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        QCoreApplication::sendEvent(&box, &back);
        // With "12/3:45" kept, Backspace at the end leaves "12/3:4". Home then Delete removes the
        // first character, leaving "2/3:4".
        EXPECT_EQ(box.text(), c.kept.left(c.kept.size() - 1));
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &home);
        EXPECT_EQ(box.cursorPosition(), 0);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        QCoreApplication::sendEvent(&box, &del);
        EXPECT_EQ(box.text(), c.kept.mid(1, c.kept.size() - 2));
    }
}
