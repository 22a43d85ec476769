// bench_lists: opening the guide list on 10,000 guides and the customer
// list on 1,000 customers (offscreen), against the target of 300 ms each,
// beside the time of the list's recordset alone.
#include <QApplication>

#include <cstdio>

#include "bench_util.h"
#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "core/library_objects.h"
#include "shell/list_form.h"
#include "app/MDICorre.h"
#include "core/Module1_core.h"
#include "app/form_catalog.h"
#include "shell/forms.h"
#include "vb/datetime.h"

// main treats any nonzero return as failure: it prints a message and exits with status 1 before
// any data is seeded.
extern "C" int32_t DllRegisterServer();

namespace {

// The usage text and the labels passed to Line spell out 1,000 and 10,000, so changing these
// counts leaves those texts stale.
constexpr int kCustomers = 1000;
constexpr int kGuides = 10000;
constexpr double kTargetMs = 300;

// Every insert runs inside one transaction that is committed once at the end, so the seeding of
// 12,000 rows is not part of any timing.
void Seed(const std::string& db) {
    auto c = ado::Connection::New();
    c->Open("Data Source=" + db + ";Jet OLEDB:Database Password=QRW7315");
    c->BeginTrans();
    for (int i = 1; i <= kCustomers; ++i) {
        c->Execute("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente, Morada, Localidade, "
                   "Cod_Postal, Desig_Postal, NContribuinte, Observacoes, IAcessoRede) "
                   "VALUES (?, ?, ?, 0, 'Rua', 'Lisboa', '1000001', 'LISBOA', '501234567', '', 0)",
                   {i, 1000 + i, "Cliente " + std::to_string(i)});
        c->Execute("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, Cod_Credencial, "
                   "Validacao, Descricao, bActivo, dDataActividade) VALUES (?, ?, 'Geral', 0, '', '', '', 1, ?)",
                   {i, 5000 + i, vb::DateSerial(2024, 1, 1)});
    }
    for (int g = 1; g <= kGuides; ++g) {
        // Guides are spread over the customers in turn: g = 1 gives customer 1, g = 1000 gives
        // 1000 and g = 1001 wraps back to 1, so each customer gets ten guides.
        const int id = (g - 1) % kCustomers + 1;
        // The yearly number (g - 1) / kCustomers + 1 runs 1 for guides 1 to 1000 and 2 for 1001 to
        // 2000, which keeps it unique within each customer. The month 1 + g % 12 stays within 1 to
        // 12 and the day 1 + g % 28 within 1 to 28, so every date is valid.
        c->Execute("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Id_Req_Anual, Cod_Cliente, Cod_Contrato, CodigoTerceiro, "
                   "D_Req, Pagamento, Credenciado, N_Credencial, Recolhido, Situacao, Ficheiro, Observacoes, N_Req2, "
                   "nCompromisso) VALUES (?, ?, ?, ?, ?, '0', ?, 0, 0, '0', 0, '', '', 'Observação', ?, '')",
                   {g, id, (g - 1) / kCustomers + 1, 1000 + id, 5000 + id, vb::DateSerial(2025, 1 + g % 12, 1 + g % 28),
                    (g - 1) / kCustomers + 1});
    }
    c->CommitTrans();
    c->Close();
}

// Each of `runs` calls is timed separately, and the median of those times is returned.
template <class F>
double Median(int runs, F f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) t.push_back(bench::TimeMs(f));
    return bench::Median(t);
}

// The result is "met" only when both the cold first opening and the median reopening are under the
// target: first 320 ms with again 150 ms is NOT met.
void Line(const char* what, double first, double median, double recordset) {
    std::printf("%-44s first %7.1f ms, again %7.1f ms (median; target < %.0f ms: %s); its recordset alone %6.1f ms\n",
                what,
                first, median, kTargetMs, median < kTargetMs && first < kTargetMs ? "met" : "NOT met", recordset);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_lists",
                                         "usage: bench_lists\n"
                                         "Times opening the guide list on 10,000 guides and the customer list on\n"
                                         "1,000 customers offscreen, beside each list's recordset alone.\n"))
        return *status;
    // This must be set before the QApplication is constructed further down, or Qt picks its usual
    // display platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::DataFolder data("bench_lists");
    setenv("QUILLAROS_REGISTRY", (data.dir() / "classes.reg").c_str(), 1);
    // The folder is set to owner-only rights because Qt expects XDG_RUNTIME_DIR to have them. The
    // registry file path is set before DllRegisterServer runs.
    std::filesystem::permissions(data.dir(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", data.dir().c_str(), 1);
    if (DllRegisterServer() != 0) {
        std::fprintf(stderr, "bench_lists: the library's classes could not be registered\n");
        return 1;
    }
    Seed(data.db());

    QApplication app(argc, argv);
    Module1::ReadIni();
    Module1::RegisterForms();
    // The main window is up and painted before a list is opened, as in the
    // program.
    MDICorre::Instance()->show();
    QCoreApplication::processEvents();

    // Opens a list (the first time, cold), then queries it again.
    struct Opened {
        double first;
        double again;
    };
    // first covers ShowChild plus one processEvents, so the first paint of the new form counts.
    // again is the median of nine Requery calls on that same form.
    auto open = [](const char* name) {
        shell::ListForm* list = nullptr;
        Opened o{};
        o.first = bench::TimeMs([&] {
            // The cast assumes the catalog name opens a shell::ListForm; the form is then used
            // through `list` after the timed block.
            list = static_cast<shell::ListForm*>(shell::ShowChild(QString::fromLatin1(name)));
            QCoreApplication::processEvents();
        });
        o.again = Median(9, [&] { list->Requery(); });
        std::printf("%s: %d rows shown\n", name, list->Model()->rowCount());
        return o;
    };
    // The guide list opens first, so the customer list's first time is cold only for its own form,
    // not for the process.
    const Opened guides = open("frmLista");
    const Opened customers = open("frmLstCliente");

    // The recordsets alone, through one object each as the lists keep it.
    com::Ref<_cls_Guia_Cabecalho> guide = core::NewGuia();
    com::Ref<_cls_Cliente> customer = core::NewCliente();
    const double guidesRs = Median(9, [&] {
        // The recordset is local to each run, so its release at the end of the lambda falls inside
        // the timed run.
        com::Ref<ado::Recordset> rs;
        guide->SelectLista(rs);
    });
    const double customersRs = Median(9, [&] {
        com::Ref<ado::Recordset> rs;
        customer->SelectAll(rs);
    });

    Line("opening the guide list, 10,000 guides", guides.first, guides.again, guidesRs);
    Line("opening the customer list, 1,000 customers", customers.first, customers.again, customersRs);

    // The child forms are unloaded before the main window is deleted.
    shell::UnloadAll();
    delete MDICorre::IfLoaded();
    return 0;
}
