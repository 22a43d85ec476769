// bench_line_dialog: what the clerk waits for in the line dialog, offscreen
// against the seeded rules: the whole cascade after choosing a product
// (every list filled and selected, shown in the window), and the "Alterar"
// load of a line with four special services. Target: each under 50 ms.
#include <QApplication>
#include <QComboBox>

#include <cstdio>

#include "Orvane_Quillar.h"
#include "bench_util.h"
#include "com/registry.h"
#include "linedialog/frmInCon.h"
#include "linedialog/line_host.h"
#include "records/mdl_Biz.h"
#include "core/Module1_core.h"

// Called at 767 after QUILLAROS_REGISTRY points into the data folder; anything but 0 ends the
// benchmark with status 1.
extern "C" int32_t DllRegisterServer();

namespace {

// Gives the dialog fixed answers: contract type "1", no credential code, credenciado, pre-payment
// off, total quantity "0" and no parent window; only operacao changes, from 1 to 2 before the load
// timings, and LinhaGravada does nothing.
class Host : public linedialog::LineHost {
public:
    com::Ref<_cls_Guia_Cabecalho> guia;
    int operacao = 1;
    com::Ref<_cls_Guia_Cabecalho> Guia() override { return guia; }
    int Operacao() const override { return operacao; }
    QString TipoContrato() const override { return QStringLiteral("1"); }
    QString CodCredencial() const override { return {}; }
    bool JppCredenciado() const override { return true; }
    bool PagamentoPreAtivo() const override { return false; }
    QString QuantidadeTotal() const override { return QStringLiteral("0"); }
    void LinhaGravada() override {}
    QWidget* Janela() override { return nullptr; }
};

// Matches the code followed by a dot at the start of an entry, so "C06" finds "C06. …" but not
// "C060. …"; -1 when no entry matches.
int Index(QComboBox* c, const QString& code) {
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(code + ".")) return i;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_line_dialog",
                                         "usage: bench_line_dialog\n"
                                         "Times the line dialog offscreen: the full cascade after choosing a product,\n"
                                         "and loading a line with four special services for a change.\n"))
        return *status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The database gets the reference and rule rows through its own connection, closed before the
    // application reads its settings.
    bench::DataFolder data("bench_line_dialog");
    setenv("QUILLAROS_REGISTRY", (data.dir() / "classes.reg").c_str(), 1);
    {
        auto c = ado::Connection::New();
        c->Open("Data Source=" + data.db() + ";Jet OLEDB:Database Password=QRW7315");
        oq::InsertReferenceAndRuleRows(*c);
        c->Close();
    }
    QApplication app(argc, argv);
    if (DllRegisterServer() != 0 || !Module1::ReadIni()) return 1;

    Host host;
    // The guide is never saved; both lines live only in memory for the dialog.
    host.guia = com::QueryRef<_cls_Guia_Cabecalho>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia_Cabecalho));
    std::string divisao = "0";
    com::Ref<_cls_Guia_Linha> nova =
        host.guia->AddLinha(1, "0", "0", 0, 0, "0", "0", "0", "0", "0", 0, 0, "0", divisao, "", "", "", com::Variant(true));
    com::Ref<_cls_Guia_Linha> comServicos =
        host.guia->AddLinha(2, "31", "C10", 100, 2, "02", "03", "0", "0", "0", 0, 0, "0", divisao, "", "", "R",
                            com::Variant(true));
    // Four services, with 1250 for "04" and 0 for the others, so the load has several rows to
    // fill.
    for (const char* code : {"01", "02", "04", "06"}) {
        com::Variant no(false);
        comServicos->AddSEspecial(code, com::Variant(code == std::string("04") ? 1250 : 0), com::Variant(true), no);
    }

    frmInCon* form = shell::Instance<frmInCon>();
    // Prepared with the blank line and shown, so the cascade fills lists in a visible window.
    form->Prepara(host, nova, 0);
    form->show();
    QComboBox* produto = form->findChild<QComboBox*>("cmbProduto");
    const int c06 = Index(produto, "C06"), c10 = Index(produto, "C10");
    std::vector<double> cascade, load;
    // Each round first selects C10 untimed, so the timed change to C06 is a real change of index
    // and runs the whole cascade again; the median of 21 is the 11th value.
    for (int i = 0; i < 21; ++i) {
        produto->setCurrentIndex(c10);
        cascade.push_back(bench::TimeMs([&] { produto->setCurrentIndex(c06); }));
    }
    // Operation 2 is the "Alterar" case that loads the line with services.
    host.operacao = 2;
    for (int i = 0; i < 21; ++i) load.push_back(bench::TimeMs([&] { form->Prepara(host, comServicos, 1); }));
    std::printf("full cascade after choosing a product: %.1f ms (median of 21; target < 50 ms)\n",
                bench::Median(cascade));
    std::printf("Alterar load of a line with four services: %.1f ms (median of 21; target < 50 ms)\n",
                bench::Median(load));
    form->Sair();
    return 0;
}
