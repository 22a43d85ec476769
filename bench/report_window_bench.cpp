// The summary report window (offscreen) on the report benchmark's database of
// 100,000 lines with 150,000 special services: opening the window, changing
// the year, and exporting a whole year with its services, against the
// targets, each beside the time of the library's records alone.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>

#include <cstdio>
#include <string>
#include <vector>

#include "Orvane_Quillar.h"
#include "bench_util.h"
#include "com/hooks.h"
#include "com/registry.h"
#include "report/frmDataGrid.h"
#include "report/report_draft.h"
#include "report_bench_data.h"
#include "app/Module1_start.h"
#include "exports/export_writers.h"
#include "app/form_catalog.h"
#include "shell/forms.h"
#include "core/recordset_model.h"
#include "vb/convert.h"
#include "vb/datetime.h"

extern "C" int32_t DllRegisterServer();

namespace {

constexpr int kRuns = 7;
using bench::Median;
using bench::TimeMs;

void Line(const char* what, double ms, const char* target, bool ok) {
    std::printf("  %-44s %9.1f ms   %-16s %s\n", what, ms, target, target[0] ? (ok ? "ok" : "MISSED") : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_report_window",
                                         "usage: bench_report_window\n"
                                         "Times the summary report window offscreen on a database of 100,000 lines:\n"
                                         "opening it, changing the year and exporting a year, beside the records alone.\n"))
        return *status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::DataFolder folder("quillar-report-window-bench");
    setenv("QUILLAROS_REGISTRY", (folder.dir() / "classes.reg").c_str(), 1);
    {
        sqlite3* raw = nullptr;
        sqlite3_open(folder.db().c_str(), &raw);
        bench::report_data::Seed(raw);
        sqlite3_close(raw);
    }
    if (DllRegisterServer() != 0) {
        std::fprintf(stderr, "the library could not be registered\n");
        return 1;
    }
    QApplication app(argc, argv);
    Module1::InstallHostHooks();
    Module1::RegisterForms();
    Module1::ReadIni();
    // The newest year and its March, with every customer's lines in it.
    com::hooks::SetClock([] { return vb::MakeDate(vb::DateParts{2026, 3, 15, 10, 0, 0}); });

    std::vector<double> open, change, records;
    int rows = 0;
    QString customer;
    for (int run = 0; run < kRuns; ++run) {
        frmDataGrid* f = nullptr;
        open.push_back(TimeMs([&] {
            f = shell::Instance<frmDataGrid>();
            f->show();
            QCoreApplication::processEvents();
        }));
        rows = f->ReportModel()->rowCount();
        customer = f->findChild<QComboBox*>(QStringLiteral("cmbCliente_Aux"))->currentText();
        change.push_back(TimeMs([&] {
            f->findChild<QComboBox*>(QStringLiteral("cmbAno"))->setCurrentIndex(1);
            QCoreApplication::processEvents();
        }));
        f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The records alone, in their steady state: not right after the window
    // gave its memory back when it closed (the first query after it takes
    // the heap's pages afresh), but after one untimed run, as a window that
    // stays open queries again.
    const auto selection = [&] {
        com::Ref<ado::Recordset> rs =
            report::Relatorio(QStringLiteral("2026"), QStringLiteral("3"), customer, QString());
    };
    selection();
    for (int run = 0; run < kRuns; ++run) records.push_back(TimeMs(selection));

    // A whole year, every customer: what the export walks.
    com::Ref<ado::Recordset> year =
        report::Relatorio(QStringLiteral("2026"), QStringLiteral("0"), QString(), QString());
    const std::string path = (folder.dir() / "CorG.txt").string();
    std::vector<double> exported, servicesAlone;
    for (int run = 0; run < 3; ++run) {
        exported.push_back(TimeMs([&] {
            com::Ref<_cls_Guia> guia =
                com::QueryRef<_cls_Guia>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia));
            exports::WriteReport(year, path, "\t", [&](int32_t n, int32_t l, const std::string& s) {
                return guia->getRSServEspExport(n, l, s);
            });
        }));
        servicesAlone.push_back(TimeMs([&] {
            com::Ref<_cls_Guia> guia =
                com::QueryRef<_cls_Guia>(com::CreateObject(Orvane_Quillar::CLSID_cls_Guia));
            for (year->MoveFirst(); !year->Eof(); year->MoveNext())
                guia->getRSServEspExport(vb::CLng(year->Value(2)), vb::CLng(year->Value(4)), "\t");
        }));
    }
    std::vector<double> yearQueries;
    for (int run = 0; run < 3; ++run)
        yearQueries.push_back(
            TimeMs([] { report::Relatorio(QStringLiteral("2026"), QStringLiteral("0"), QString(), QString()); }));
    const double yearQuery = Median(yearQueries);

    std::printf("Summary report window, offscreen (medians of %d runs; export of 3)\n", kRuns);
    std::printf("  opening shows %d lines (March 2026, customer %s)\n", rows, qPrintable(customer));
    Line("open the report window", Median(open), "target < 500 ms", Median(open) < 500);
    Line("change the year (two queries)", Median(change), "target < 500 ms", Median(change) < 500);
    Line("  records alone: one selection's lines", Median(records), "", true);
    std::printf("  export of 2026: %d lines with their services\n", year->RecordCount());
    Line("export the year's report", Median(exported), "target < 2000 ms", Median(exported) < 2000);
    Line("  records alone: the year's lines", yearQuery, "", true);
    Line("  records alone: every line's services text", Median(servicesAlone), "", true);
    return 0;
}
