// Texts stored longer than the customer editor's boxes take (imported data,
// the library's own callers): each is shown whole and stored again as it is
// when the clerk presses "&Gravar" without editing its box; the box's limit
// only stops the clerk from making it longer.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "customers/frmCliente.h"
#include "lists_fixture.h"
#include "core/Module1_core.h"
#include "vb/convert.h"

namespace {

// A box whose stored text is longer than the box takes: the stored value
// (`column` of the customer or of its active contract), what the box shows
// of it (the postal code's second box shows the part after the first four
// characters, `before`), the box's limit, and whether the clerk may edit it
// in "Alterar" (the customer code stays as stored; the credential box is
// enabled by ticking "JPP Credenciado", which clears it).
struct LongBox {
    const char* box;
    const char* column;
    bool contract;
    std::string stored;
    std::string before;
    int limit;
    bool editable;
};

const std::string kObservacoes = std::string(200, 'o') + " Entregas à 2ª e à 4ª feira, no armazém.";

const std::vector<LongBox> kBoxes = {
    {"txtCodCliente", "Cod_Cliente", false, "1234567890", "", 9, false},
    {"txtNome", "Nome", false, "Gráfica Conceição & Filhos, Artes Gráficas e Encadernação de Livros, Lda.", "", 60,
     true},
    {"txtMorada", "Morada", false, "Rua Dr. António José de Almeida, 101 - 1º Esquerdo, Bloco B", "", 50, true},
    {"txtLocalidade", "Localidade", false, "Vila Nova de Santo André (Sines)", "", 25, true},
    {"txtLocalidadePostal", "Desig_Postal", false, "VILA NOVA DE SANTO ANDRÉ CODEX", "", 25, true},
    {"txtCP3", "Cod_Postal", false, "12345678", "1234", 3, true},
    {"txtNif", "NContribuinte", false, "501234567890123", "", 9, true},
    {"txtObservacoes", "Observacoes", false, kObservacoes, "", 230, true},
    {"txtCodContrato", "Cod_Contrato", true, "1234567890", "", 9, true},
    {"txtDescContrato", "Designacao", true, "Contrato 5001", "", 10, true},
    {"txtCodCredencial", "Cod_Credencial", true, "0012345678", "", 7, false},
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

class CustomerStoredTextsTest : public ListsTest {
protected:
    // Customer 1 with every long text of kBoxes, its active contract a JPP one.
    void seed() {
        exec("DELETE FROM Tbl_Contrato");
        exec("DELETE FROM Tbl_Cliente");
        exec("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente, Morada, Localidade, Cod_Postal, "
             "Desig_Postal, NContribuinte, Observacoes, IAcessoRede) VALUES (1, 1, '', 0, '', '', '', '', '', '', 0)");
        exec("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, Cod_Credencial, "
             "Validacao, Descricao, bActivo, dDataActividade) VALUES (1, 1, '', 1, '', 'V1', 'Contrato anual', 1, "
             "'2024-01-15')");
        for (const LongBox& b : kBoxes)
            exec(std::string("UPDATE ") + (b.contract ? "Tbl_Contrato" : "Tbl_Cliente") + " SET " + b.column + " = ?",
                 {b.stored});
    }
    std::string stored(const LongBox& b) {
        return vb::CStr(scalar(std::string("SELECT ") + b.column + " FROM " +
                               (b.contract ? "Tbl_Contrato WHERE bActivo <> 0" : "Tbl_Cliente")));
    }
    frmCliente* openEditor() {
        Module1::gOperacao = "Alterar";
        auto* e = shell::Instance<frmCliente>();
        e->RequestParam({1});
        e->show();
        QApplication::setActiveWindow(e);
        return e;
    }
    static QString textOf(frmCliente* e, const LongBox& b) {
        if (std::string(b.box) == "txtObservacoes") return Named<QPlainTextEdit>(e, b.box)->toPlainText();
        return Named<QLineEdit>(e, b.box)->text();
    }
};

}  // namespace

TEST_F(CustomerStoredTextsTest, LongStoredTextsAreShownWholeAndSavedUnchangedWhenUntouched) {
    seed();
    frmCliente* e = openEditor();
    for (const LongBox& b : kBoxes) EXPECT_EQ(textOf(e, b), Q(b.stored.substr(b.before.size()))) << b.box;
    Named<QPushButton>(e, "cmdCom_0")->click();
    ASSERT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
    for (const LongBox& b : kBoxes) EXPECT_EQ(stored(b), b.stored) << b.box;
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Contrato"), 1) << "the contract stays the one stored";
    // Texts of the contract the editor has no box for (earlier versions
    // filled the description) stay as stored.
    EXPECT_EQ(vb::CStr(scalar("SELECT Validacao || '/' || Descricao FROM Tbl_Contrato")), "V1/Contrato anual");
}

// The box's limit only limits what the clerk enters: one Backspace removes
// one character, Ctrl+Z brings it back, and typing that would grow the text
// is refused.
TEST_F(CustomerStoredTextsTest, OnlyTheClerkCutsALongStoredTextAndItsLimitStopsGrowth) {
    for (const LongBox& b : kBoxes) {
        if (!b.editable) continue;
        seed();
        frmCliente* e = openEditor();
        QWidget* box = Named<QWidget>(e, b.box);
        box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box)) line->end(false);
        else static_cast<QPlainTextEdit*>(box)->moveCursor(QTextCursor::End);
        const QString shown = Q(b.stored.substr(b.before.size()));
        PressKey(box, Qt::Key_Backspace);
        EXPECT_EQ(textOf(e, b), shown.chopped(1)) << b.box;
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(textOf(e, b), shown) << b.box << ": Ctrl+Z";
        PressKey(box, Qt::Key_Backspace);
        TypeText(box, QStringLiteral("xy"));
        EXPECT_EQ(textOf(e, b), shown.chopped(1)) << b.box << ": typing beyond the limit";
        Named<QPushButton>(e, "cmdCom_0")->click();
        ProcessEvents();
        ASSERT_TRUE(script_->messages.isEmpty()) << b.box << ": " << script_->messages.value(0).text.toStdString();
        EXPECT_EQ(Q(stored(b)), Q(b.before) + shown.chopped(1)) << b.box;
    }
}

// Words the clerk drags to another place of a long stored observation are
// moved, not lost: the box keeps its length and a save stores the moved text.
TEST_F(CustomerStoredTextsTest, WordsMovedInLongObservationsAreSavedMoved) {
    seed();
    frmCliente* e = openEditor();
    auto* box = Named<QPlainTextEdit>(e, "txtObservacoes");
    const QString text = Q(kObservacoes);
    const int from = static_cast<int>(text.indexOf(QStringLiteral("Entregas")));
    DragWithin(box, from, 8, 0, Qt::MoveAction);
    const QString moved = QStringLiteral("Entregas") + QString(text).remove(from, 8);
    EXPECT_EQ(box->toPlainText().toStdString(), moved.toStdString());
    Named<QPushButton>(e, "cmdCom_0")->click();
    ProcessEvents();
    ASSERT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
    const LongBox& observations = *std::find_if(kBoxes.begin(), kBoxes.end(), [](const LongBox& b) {
        return std::string(b.box) == "txtObservacoes";
    });
    EXPECT_EQ(stored(observations), moved.toStdString());
}
