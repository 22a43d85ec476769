// An import replaces every guide and customer: the lists and the summary
// report open meanwhile show the imported data at once, from their first
// row (a guide number or customer id of the replaced data now names another
// record), and a row button acts on the record its row shows.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <filesystem>
#include <functional>

#include "../customers/lists_fixture.h"
#include "app/MDICorre.h"
#include "app/Module1_start.h"
#include "core/library_objects.h"
#include "core/recordset_model.h"
#include "maintenance/frmImportacao.h"
#include "report/frmDataGrid.h"
#include "report/report_draft.h"
#include "shell/list_form.h"
#include "vb/convert.h"

namespace fs = std::filesystem;

namespace {

// One list as the test reads it: its grid, its "Visualizar" and the form it
// opens, the field of a row's key, the fields a row shows of its record, and
// the rows the list's own query gives now.
struct ListDef {
    const char* form;
    const char* grid;
    const char* visualizar;
    const char* editor;
    const char* key;
    std::vector<const char*> shown;
    std::function<com::Ref<ado::Recordset>()> storedNow;
};

const ListDef kGuides{"frmLista", "dtgGuia", "cmdCom_3", "frmCorresRes", "N_Req",
                      {"N_Req", "Cod_Cliente", "Nome", "Doro", "Data_Req", "Observacoes"}, [] {
                          com::Ref<ado::Recordset> rs;
                          core::NewGuia()->SelectLista(rs);
                          return rs;
                      }};
const ListDef kCustomers{"frmLstCliente", "dtgClientes", "cmdVisualizar", "frmCliente", "Id_Cliente",
                         {"Id_Cliente", "Cod_Cliente", "Nome"}, [] {
                             com::Ref<ado::Recordset> rs;
                             core::NewCliente()->SelectAll(rs);
                             return rs;
                         }};

QString Text(const com::Variant& v) { return core::RecordsetModel::DisplayText(v); }

class ImportRefreshesWindowsTest : public ListsTest {
protected:
    // Three customers of one guide each, none of them in the imported data;
    // the lists stand on their third row, whose guide number (3) and
    // customer id (3) the imported data also use.
    ImportRefreshesWindowsTest() {
        addThreeCustomersOfOneGuideEach();
        // The program as it starts: the library's own messages reach the script.
        EXPECT_TRUE(Module1::Main());
        QApplication::setActiveWindow(MDICorre::Instance());
        fs::copy_file(OQ_FIXTURES_DIR "/import/Tarvelas200_5_3_14.mdb", source_.file("Tarvelas200_5_3_14.mdb"));
    }
    shell::ListForm* open(const ListDef& l) {
        auto* f = static_cast<shell::ListForm*>(shell::ShowChild(QString::fromLatin1(l.form)));
        ProcessEvents();
        Named<QTableView>(f, l.grid)->setCurrentIndex(f->Model()->index(2, 2));
        return f;
    }
    // The import dialog's own command on the fixture of version 5.3.14.
    void importThroughTheDialog() {
        auto* f = shell::Instance<frmImportacao>();
        f->SetFolder(QString::fromStdString(source_.path().string()));
        f->File1_Click(Named<QListWidget>(f, "File1")->item(0)->text());
        Named<QComboBox>(f, "cmbVersao")->setCurrentIndex(6);
        script_->messages.clear();
        Named<QPushButton>(f, "cmdImporta")->click();
        ASSERT_EQ(script_->messages.size(), 2);
        ASSERT_EQ(script_->messages[1].text, QStringLiteral("Base de Dados importada com sucesso."));
        Named<QPushButton>(f, "cmdCancel")->click();
        ProcessEvents();
    }
    // Every row the list shows is the row its own query gives now, and the
    // first row is the current one.
    static void expectStoredRows(shell::ListForm* f, const ListDef& l) {
        com::Ref<ado::Recordset> now = l.storedNow();
        ASSERT_GT(now->RecordCount(), 3) << l.form;
        ASSERT_EQ(f->Model()->rowCount(), now->RecordCount()) << l.form;
        now->MoveFirst();
        for (int r = 0; r < f->Model()->rowCount(); ++r, now->MoveNext())
            for (const char* field : l.shown)
                EXPECT_EQ(Text(f->Model()->Value(r, QString::fromLatin1(field))), Text(now->Value(field)))
                    << l.form << " row " << r << " " << field;
        EXPECT_EQ(f->CurrentRow(), 0) << l.form << ": the first row of the imported data";
    }

    testsupport::TempDir source_;
};

}  // namespace

TEST_F(ImportRefreshesWindowsTest, OpenListsShowTheImportedDataAndTheirButtonsActOnIt) {
    const ListDef* lists[] = {&kGuides, &kCustomers};
    std::vector<shell::ListForm*> forms;
    for (const ListDef* l : lists) forms.push_back(open(*l));

    importThroughTheDialog();

    for (size_t i = 0; i < forms.size(); ++i) {
        const ListDef& l = *lists[i];
        shell::ListForm* f = forms[i];
        expectStoredRows(f, l);
        // "Visualizar" on the third row opens the record that row shows.
        RecordingForm::RegisterAs(QString::fromLatin1(l.editor));
        Named<QTableView>(f, l.grid)->setCurrentIndex(f->Model()->index(2, 2));
        const int32_t shown = vb::CLng(f->Model()->Value(2, QString::fromLatin1(l.key)));
        QStringList row;
        for (const char* field : l.shown) row << Text(f->Model()->Value(2, QString::fromLatin1(field)));
        Named<QPushButton>(f, l.visualizar)->click();
        ProcessEvents();
        ASSERT_EQ(RecordingForm::Calls().size(), 1u) << l.form;
        EXPECT_EQ(RecordingForm::Calls()[0].args.value(0).toInt(), shown) << l.form;
        // The record of that key, as stored now, is the one the row shows.
        com::Ref<ado::Recordset> now = l.storedNow();
        bool found = false;
        for (now->MoveFirst(); !now->Eof() && !found; now->MoveNext()) {
            if (vb::CLng(now->Value(l.key)) != shown) continue;
            found = true;
            QStringList stored;
            for (const char* field : l.shown) stored << Text(now->Value(field));
            EXPECT_EQ(stored, row) << l.form;
        }
        EXPECT_TRUE(found) << l.form;
    }
}

// The summary report shows what a report opened now shows: the imported
// years, customers and lines.
TEST_F(ImportRefreshesWindowsTest, AnOpenReportShowsTheImportedData) {
    auto* f = static_cast<frmDataGrid*>(shell::ShowChild(QStringLiteral("frmDataGrid")));
    ProcessEvents();
    ASSERT_EQ(Named<QComboBox>(f, "cmbAno")->currentText(), QStringLiteral("2025"));

    importThroughTheDialog();

    report::ReportDraft now;
    now.Load();
    auto items = [](QComboBox* c) {
        QStringList texts;
        for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
        return texts;
    };
    QStringList years, customers;
    for (const report::Entry& e : now.Anos()) years << e.text;
    for (const report::Cliente& c : now.Clientes()) customers << c.nome;
    EXPECT_EQ(items(Named<QComboBox>(f, "cmbAno")), years);
    EXPECT_EQ(items(Named<QComboBox>(f, "cmbCliente")), customers);
    EXPECT_EQ(Named<QComboBox>(f, "cmbAno")->currentIndex(), now.AnoIndex());
    EXPECT_EQ(Named<QComboBox>(f, "cmbCliente")->currentIndex(), now.ClienteIndex());
    ASSERT_EQ(f->ReportModel()->rowCount(), now.Linhas().rowCount());
    for (int r = 0; r < now.Linhas().rowCount(); ++r)
        for (int c : {report::kReq, report::kNLinha, report::kNome, report::kProduto})
            EXPECT_EQ(Text(f->ReportModel()->Value(r, c)), Text(now.Linhas().Value(r, c))) << r << " " << c;
}
