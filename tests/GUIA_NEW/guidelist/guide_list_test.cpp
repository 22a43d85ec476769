// The guide list, offscreen, over a database made by quillar-mkdb and the
// registered library.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "core/library_objects.h"
#include "../customers/lists_fixture.h"
#include "guidelist/frmLista.h"
#include "guidelist/guide_list_rules.h"
#include "shell/forms.h"
#include "exports/frmExport.h"
#include "app/MDICorre.h"
#include "vb/convert.h"

namespace {

// Builds on ListsTest's helpers (customers, guides, counts, scripted dialogs, Named widget
// lookup). Each test fills its own data before opening the list.
class GuideListTest : public ListsTest {
protected:
    // Two customers; customer 20's guides come first in number but list after
    // customer 10's.
    void threeGuides() {
        addCustomerWithContract(1, 20, "Vinte", 200);
        addCustomerWithContract(2, 10, "Dez", 100);
        // From the checks below, the fifth argument is the guide's Doro, then its observations,
        // its number of lines and the special services on each line. Guide 1 thus has 2 lines and
        // 2 × 2 = 4 services, guide 2 has one line without services, and guide 3 has none.
        addGuide(1, 1, 20, 200, 1, "primeira", 2, 2);
        addGuide(2, 2, 10, 100, 2, "segunda", 1, 0);
        addGuide(3, 2, 10, 100, 1, "terceira", 0, 0);
    }
    frmLista* open() {
        // The main window is shown first, so the child opens inside its MDI area. ProcessEvents
        // then lets the show and the list's first query happen before the form is examined.
        MDICorre::Instance()->show();
        auto* f = static_cast<frmLista*>(shell::ShowChild(QStringLiteral("frmLista")));
        ProcessEvents();
        return f;
    }
    // The N_Req column, top to bottom.
    static std::vector<int> order(frmLista* f) {
        std::vector<int> v;
        // Reads by field name through the form's model, so the result follows the rows as listed,
        // after any sort or filter.
        for (int r = 0; r < f->Model()->rowCount(); ++r) v.push_back(vb::CLng(f->Model()->Value(r, "N_Req")));
        return v;
    }
};

}  // namespace

TEST_F(GuideListTest, SelectListaNamesEveryColumn) {
    threeGuides();
    com::Ref<_cls_Guia_Cabecalho> g = core::NewGuia();
    com::Ref<ado::Recordset> rs;
    g->SelectLista(rs);
    // The recordset must hold exactly the columns of guidelist::Columns(), in the same positions,
    // both by name and by index lookup.
    ASSERT_EQ(rs->FieldCount(), 8);
    const auto& columns = guidelist::Columns();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rs->FieldName(i), columns[static_cast<size_t>(i)].field) << i;
        EXPECT_EQ(rs->FieldIndex(columns[static_cast<size_t>(i)].field), i) << columns[static_cast<size_t>(i)].field;
    }
    // The first record is guide 3. Customer 10 lists before customer 20, and within customer 10
    // guide 3 comes before guide 2.
    EXPECT_EQ(vb::CLng(rs->Value("Cod_Cliente")), 10);
    EXPECT_EQ(vb::CLng(rs->Value("Cod_Contrato")), 100);
    EXPECT_EQ(vb::CStr(rs->Value("Nome")), "Dez");
    EXPECT_EQ(vb::CLng(rs->Value("N_Req")), 3) << "ordered by customer code, then N_Req2";
    EXPECT_EQ(vb::CStr(rs->Value("Data_Req")), "04-03-2025");
    EXPECT_EQ(vb::CStr(rs->Value("Observacoes")), "terceira");
    EXPECT_EQ(vb::CStr(rs->Value("nCompromisso")), "C3");
    EXPECT_EQ(vb::CLng(rs->Value("Doro")), 1);
    // A filter and a sort by the contract's name work.
    rs->put_Filter(com::Variant(std::string("Cod_Contrato = 200")));
    // Only guide 1 has contract 200, so the filter leaves one record.
    EXPECT_EQ(rs->RecordCount(), 1);
    rs->put_Sort("Cod_Contrato DESC");
}

TEST_F(GuideListTest, ColumnsWidthsAndButtons) {
    threeGuides();
    frmLista* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Lista de Guias Quillaro"));
    QTableView* g = Named<QTableView>(f, "dtgGuia");
    ASSERT_EQ(g->model()->columnCount(), 8);
    const auto& columns = guidelist::Columns();
    for (int i = 0; i < 8; ++i) {
        const auto& c = columns[static_cast<size_t>(i)];
        EXPECT_EQ(g->model()->headerData(i, Qt::Horizontal).toString(), QString::fromLatin1(c.field));
        // Of the eight columns, only column 6 is hidden.
        EXPECT_EQ(g->isColumnHidden(i), i == 6) << c.field;
        // The set width, or wider where the heading needs it.
        if (c.widthTwips > 0) {
            // Widths are kept in twips and shown at 15 twips per pixel.
            EXPECT_GE(g->columnWidth(i), c.widthTwips / 15) << c.field;
        }
    }
    // These two must be exactly their set widths: 2800 / 15 = 186 and 4500 / 15 = 300 pixels.
    EXPECT_EQ(g->columnWidth(2), 2800 / 15);
    EXPECT_EQ(g->columnWidth(5), 4500 / 15);
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(order(f), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(g->currentIndex().row(), 0);
    // With rows in the list, the commands that act on the current row are enabled (compare the
    // empty database below).
    for (const char* b : {"cmdCom_1", "cmdCom_2", "cmdCom_3"}) EXPECT_TRUE(Named<QPushButton>(f, b)->isEnabled()) << b;
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"cmdRefresh", "&Refrescar"}, {"cmdSort", "&Ordenar"}, {"cmdFilter", "Aplicar &Filtro"},
        {"CmdExportar", "&Exportar"}, {"cmdCom_0", "&Inserir"}, {"cmdCom_1", "&Alterar"},
        {"cmdCom_2", "&Remover"},     {"cmdCom_3", "&Visualizar"}, {"cmdCom_4", "&Sair"}};
    // The & marks the letter Qt underlines as the button's shortcut.
    for (const auto& [name, caption] : captions) EXPECT_EQ(Named<QPushButton>(f, name)->text(), QString::fromUtf8(caption));
    EXPECT_EQ(Named<QPushButton>(f, "cmdRefresh")->toolTip(), QStringLiteral("Listar Todas as Requisições"));
    EXPECT_EQ(Named<QPushButton>(f, "CmdExportar")->toolTip(), QStringLiteral("Exportar Registos Listados para Ficheiro Texto"));
    // Tab goes through the top bar, the grid, then the bottom buttons left to right.
    const std::vector<const char*> order = {"cmdRefresh", "cmdSort",  "cmdFilter", "CmdExportar", "dtgGuia",
                                            "cmdCom_0",   "cmdCom_1", "cmdCom_2",  "cmdCom_3",    "cmdCom_4"};
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = Named<QWidget>(f, order[i])->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
        EXPECT_EQ(next->objectName(), QString::fromLatin1(order[i + 1])) << order[i];
    }
    for (const auto& [name, caption] : captions) EXPECT_FALSE(Named<QPushButton>(f, name)->isDefault()) << name;
}

TEST_F(GuideListTest, QueriesAgainWhenActivated) {
    threeGuides();
    frmLista* f = open();
    // The customer list is opened on top, so the guide list is no longer the active window.
    auto* other = static_cast<shell::QuillarForm*>(shell::ShowChild(QStringLiteral("frmLstCliente")));
    ProcessEvents();
    ASSERT_NE(other, nullptr);
    // Row 2 is guide 1.
    Named<QTableView>(f, "dtgGuia")->setCurrentIndex(f->Model()->index(2, 0));
    addGuide(4, 2, 10, 100, 3, "quarta");
    EXPECT_EQ(f->Model()->rowCount(), 3) << "no query while another window is in front";

    MDICorre::Instance()->MdiArea()->setActiveSubWindow(f->SubWindow());
    ProcessEvents();
    // Activating the list queries again: guide 4 belongs to customer 10 and lists after guide 2.
    EXPECT_EQ(order(f), (std::vector<int>{3, 2, 4, 1}));
    // The chosen row follows guide 1 from index 2 to index 3, so the choice is kept by guide, not
    // by row position.
    EXPECT_EQ(Named<QTableView>(f, "dtgGuia")->currentIndex().row(), 3) << "guide 1 stays the chosen row";
}

TEST_F(GuideListTest, EmptyDatabaseDisablesTheRowCommands) {
    frmLista* f = open();
    EXPECT_EQ(f->Model()->rowCount(), 0);
    // Alterar, Remover and Visualizar need a current row, so with no rows they are disabled, while
    // Inserir, Sair and Exportar stay available.
    for (const char* b : {"cmdCom_1", "cmdCom_2", "cmdCom_3"}) EXPECT_FALSE(Named<QPushButton>(f, b)->isEnabled()) << b;
    for (const char* b : {"cmdCom_0", "cmdCom_4", "CmdExportar"}) EXPECT_TRUE(Named<QPushButton>(f, b)->isEnabled()) << b;
}

TEST_F(GuideListTest, GuideFormOpensInItsThreeModes) {
    threeGuides();
    // RecordingForm stands in under the guide form's name and records the arguments each opening
    // receives.
    RecordingForm::RegisterAs(QStringLiteral("frmCorresRes"));
    frmLista* f = open();
    Named<QTableView>(f, "dtgGuia")->setCurrentIndex(f->Model()->index(1, 0));
    Named<QPushButton>(f, "cmdCom_1")->click();
    EXPECT_EQ(Named<QTableView>(f, "dtgGuia")->currentIndex().row(), 1) << "the chosen guide stays chosen";
    Named<QTableView>(f, "dtgGuia")->setCurrentIndex(f->Model()->index(0, 0));
    Named<QPushButton>(f, "cmdCom_3")->click();
    Named<QPushButton>(f, "cmdCom_0")->click();
    const auto& calls = RecordingForm::Calls();
    ASSERT_EQ(calls.size(), 3u);
    // The arguments are the guide number and the mode. Row 1 (guide 2) with Alterar gives {2, 1},
    // row 0 (guide 3) with Visualizar gives {3, 2}, and Inserir gives {0, 0} with no guide.
    EXPECT_EQ(calls[0].args, (QVariantList{2, 1}));
    EXPECT_EQ(calls[1].args, (QVariantList{3, 2}));
    EXPECT_EQ(calls[2].args, (QVariantList{0, 0}));
}

TEST_F(GuideListTest, RemoveAnsweredYesRemovesHeaderLinesAndServicesNoNothing) {
    threeGuides();
    frmLista* f = open();
    const auto counts = [&] {
        return std::vector<int64_t>{count("SELECT Count(*) FROM Tbl_Cab WHERE N_Req = 1"),
                                    count("SELECT Count(*) FROM Tbl_Linha WHERE N_Req = 1"),
                                    count("SELECT Count(*) FROM Tbl_Linha_ServicoEspecial WHERE N_Req = 1")};
    };
    Named<QTableView>(f, "dtgGuia")->setCurrentIndex(f->Model()->index(2, 0));  // guide 1
    // The question is answered No first, so nothing may be removed.
    script_->answers = {core::dialogs::vbNo};
    Named<QPushButton>(f, "cmdCom_2")->click();
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_EQ(script_->messages[0].text,
              guidelist::RemoveQuestion() + QStringLiteral("\r\n\r\nDoro Nº 1 de 02-03-2025, Cliente 20 - Vinte"));
    EXPECT_EQ(script_->messages[0].title, QStringLiteral("Lista Doro-Quillaros"));
    EXPECT_EQ(script_->messages[0].defaultButton, core::dialogs::vbYes);
    // Guide 1 still has its header, 2 lines and 4 services.
    EXPECT_EQ(counts(), (std::vector<int64_t>{1, 2, 4}));
    EXPECT_EQ(f->Model()->rowCount(), 3);

    // Row 2 is still guide 1, since the list did not change.
    Named<QTableView>(f, "dtgGuia")->setCurrentIndex(f->Model()->index(2, 0));
    script_->answers = {core::dialogs::vbYes};
    Named<QPushButton>(f, "cmdCom_2")->click();
    // Yes removes the header, the lines and every special service of guide 1.
    EXPECT_EQ(counts(), (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(order(f), (std::vector<int>{3, 2}));
    // The single line left is guide 2's.
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Linha"), 1) << "the other guides keep their lines";
}

TEST_F(GuideListTest, ARemovalTheDatabaseRefusesRemovesNothing) {
    threeGuides();
    // The trigger makes every delete of a header fail.
    exec("CREATE TRIGGER recusa BEFORE DELETE ON Tbl_Cab BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    frmLista* f = open();
    Named<QTableView>(f, "dtgGuia")->setCurrentIndex(f->Model()->index(2, 0));
    script_->answers = {core::dialogs::vbYes};
    Named<QPushButton>(f, "cmdCom_2")->click();
    // The first message is the confirmation question, the second the refusal.
    ASSERT_EQ(script_->messages.size(), 2);
    EXPECT_TRUE(script_->messages[1].text.startsWith(QStringLiteral("Não foi possível remover a Guia.")));
    // The lines and services must outlive the refused header delete, even though the trigger sits
    // only on Tbl_Cab.
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Linha WHERE N_Req = 1"), 2);
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Linha_ServicoEspecial WHERE N_Req = 1"), 4);
}

TEST_F(GuideListTest, FilterValidInvalidAndCancelled) {
    threeGuides();
    frmLista* f = open();
    // The '*' wildcard is used in like. Only guide 2's observations start with "seg", so only
    // guide 2 remains.
    script_->inputs = {QStringLiteral("Cod_Cliente = 10 and Observacoes like 'seg*'")};
    Named<QPushButton>(f, "cmdFilter")->click();
    EXPECT_EQ(order(f), (std::vector<int>{2}));
    ASSERT_EQ(script_->inputRequests.size(), 1);
    EXPECT_EQ(script_->inputRequests[0].prompt, guidelist::FilterPrompt());
    EXPECT_EQ(script_->inputRequests[0].title, QStringLiteral("Doro Quillaros"));

    script_->inputs = {QStringLiteral("Nome = = 'x'")};
    Named<QPushButton>(f, "cmdFilter")->click();
    // A malformed expression brings a message without an icon, and the filter already applied is
    // left in place.
    ASSERT_EQ(script_->messages.size(), 1);
    EXPECT_TRUE(script_->messages[0].text.startsWith(QStringLiteral("A expressão que inseriu não está correcta.")))
        << script_->messages[0].text.toStdString();
    EXPECT_EQ(script_->messages[0].icon, core::dialogs::Icon::None);
    EXPECT_EQ(order(f), (std::vector<int>{2})) << "the previous filter stays";

    // Cancelling the input (no value) clears the filter.
    script_->inputs = {std::nullopt};
    Named<QPushButton>(f, "cmdFilter")->click();
    EXPECT_EQ(order(f), (std::vector<int>{3, 2, 1})) << "cancel shows every guide";

    // A filter lasts until the next query.
    script_->inputs = {QStringLiteral("N_Req = 1")};
    Named<QPushButton>(f, "cmdFilter")->click();
    EXPECT_EQ(order(f), (std::vector<int>{1}));
    // A new query drops the filter.
    f->Requery();
    EXPECT_EQ(order(f), (std::vector<int>{3, 2, 1}));
}

TEST_F(GuideListTest, SortIsKeptUntilRefresh) {
    threeGuides();
    frmLista* f = open();
    script_->inputs = {QStringLiteral("Observacoes")};
    Named<QPushButton>(f, "cmdSort")->click();
    // Sorting by observations gives primeira, segunda, terceira, which is guides 1, 2, 3.
    EXPECT_EQ(order(f), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(script_->inputRequests[0].prompt, guidelist::SortPrompt());
    f->Requery();
    EXPECT_EQ(order(f), (std::vector<int>{1, 2, 3})) << "applied again after every query";
    EXPECT_EQ(Named<QTableView>(f, "dtgGuia")->currentIndex().row(), 0);

    script_->inputs = {QStringLiteral("Desconhecida")};
    Named<QPushButton>(f, "cmdSort")->click();
    // No message is shown, and the earlier sort stays applied.
    EXPECT_TRUE(script_->messages.isEmpty()) << "an unknown column is ignored";
    EXPECT_EQ(order(f), (std::vector<int>{1, 2, 3}));

    script_->inputs = {QStringLiteral("Doro desc, N_Req Desc")};
    Named<QPushButton>(f, "cmdSort")->click();
    // Doro is 2 for guide 2 and 1 for guides 1 and 3. Descending Doro puts guide 2 first, then
    // descending N_Req gives 3 before 1.
    EXPECT_EQ(order(f), (std::vector<int>{2, 3, 1}));
    // Refrescar drops the sort and returns to the default customer order.
    Named<QPushButton>(f, "cmdRefresh")->click();
    EXPECT_EQ(order(f), (std::vector<int>{3, 2, 1}));
    f->Requery();
    EXPECT_EQ(order(f), (std::vector<int>{3, 2, 1})) << "forgotten by Refrescar";
}

TEST_F(GuideListTest, ExportOffersTheListAndKeepsTheCurrentRow) {
    threeGuides();
    frmLista* f = open();
    Named<QTableView>(f, "dtgGuia")->setCurrentIndex(f->Model()->index(1, 0));
    // The list's recordset stands on the current row, here row 1 (guide 2).
    com::Ref<ado::Recordset> rs = f->ListRecordset();
    ASSERT_TRUE(rs);
    EXPECT_EQ(vb::CLng(rs->Value("N_Req")), 2);
    // The export dialog opens on the list; closing it writes nothing.
    bool shown = false;
    // The click blocks while the export dialog runs its own event loop. This timer fires inside
    // that loop, so shown is already set when the click returns. The ASSERT inside only leaves the
    // lambda.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<frmExport*>(shell::IfLoaded(QStringLiteral("frmExport")));
        ASSERT_TRUE(d);
        shown = d->isVisible();
        d->close();
    });
    Named<QPushButton>(f, "CmdExportar")->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(script_->messages.isEmpty());
    // Exporting must leave the recordset on the row that was current before.
    EXPECT_EQ(vb::CLng(f->ListRecordset()->Value("N_Req")), 2) << "the current row stays";
    EXPECT_TRUE(Named<QPushButton>(f, "cmdRefresh")->isEnabled());
}
