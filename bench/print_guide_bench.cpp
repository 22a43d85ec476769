// Printing a guide through the library's page driver (cls_ImpressaoA) to the
// built-in PDF printer: the fixed frame, the header and footer values,
// twelve product lines with their special services, the page numbers and a
// PDF417 symbol on every page. Prints medians against the targets.
//
// A guide prints at most 99 pages (its symbols carry the page numbers in two
// digits), so the large job is a guide of 99 pages, 1188 lines; its time is
// also given for 100 pages at the same rate.
//
// Then a saved guide of 99 pages (1188 lines, one special service each) in
// a database, printed by the database-reading printer of cls_Impressao
// (target under 3 s), beside cls_ImpressaoA printing the same guide.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "ruletables/GlobalFrameWork.h"
#include "com/hooks.h"
#include "print/printer.h"
#include "print/printers.h"
#include "printing/FormImpressao.h"
#include "printing/cls_Impressao.h"
#include "printing/cls_ImpressaoA.h"
#include "printing/print_log.h"

namespace fs = std::filesystem;

namespace {

using bench::Median;
using bench::TimeMs;
using com::Variant;

// The guide's arrays as the guide service fills them: `lines` lines, each
// with a special service without amount and one with an amount (or, with
// `oneService`, only the one with an amount).
void Load(cls_ImpressaoA& p, int lines, bool oneService = false) {
    com::Array cab({{0, 22}, {0, 2}});
    const char* header[] = {"7",        "89",         "4567",     "123456", "345",  "Empresa Exemplo, Lda",
                            "501234567", "Rua das Flores 10", "1000001", "LISBOA", "Frágil", "0",
                            "1",        "345",        "6045",     "2026-02-14", "55", "12",
                            "77",       "0"};
    for (int f = 0; f < 20; ++f) cab.at(f, 0) = Variant(header[f]);
    com::Array guia({{0, 21}, {0, lines}});
    com::Array serv({{0, 3}, {0, 2 * lines}});
    for (int i = 0; i < lines; ++i) {
        const std::string n = std::to_string(i + 1);
        const char* fields[] = {"01", "C01", "1", "1500", nullptr, nullptr, "2", nullptr, "0", "1", "01,06",
                                "20", nullptr, "0", "0", nullptr, "7", nullptr, "0", "1", "000001234"};
        for (int f = 0; f < 21; ++f)
            if (fields[f]) guia.at(f, i) = Variant(fields[f]);
        guia.at(4, i) = Variant(n);
        if (oneService) {
            guia.at(10, i) = Variant("06");
            serv.at(0, i) = Variant(n);
            serv.at(1, i) = Variant("06");
            serv.at(2, i) = Variant("1234");
            continue;
        }
        serv.at(0, 2 * i) = Variant(n);
        serv.at(1, 2 * i) = Variant("01");
        serv.at(2, 2 * i) = Variant("0");
        serv.at(0, 2 * i + 1) = Variant(n);
        serv.at(1, 2 * i + 1) = Variant("06");
        serv.at(2, 2 * i + 1) = Variant("1234");
    }
    if (oneService) serv.RedimPreserve(lines - 1);
    com::Array par({{0, 12}, {0, 1}});
    const char* params[] = {"2", "1", "24", "0", "5", "1", "0", "0", "1", "0", "0", "89"};
    for (int f = 0; f < 12; ++f) par.at(f, 0) = Variant(params[f]);
    p.put_arrCabecalho(Variant(cab));
    p.put_arrGuia(Variant(guia));
    p.put_arrServEsp(Variant(serv));
    p.put_arrParametros(Variant(par));
}

// A new job's printer: the PDF printer, A4 landscape.
com::Ref<print::Printer> LandscapePdfPrinter() {
    com::Ref<print::Printer> p = print::Printer::ForDevice(print::kPdfPrinterName);
    p->put_Orientation(print::kLandscape);
    p->put_PaperSize(print::kPaperA4);
    return p;
}

// The guide's identification as the guide service hands it to a driver.
struct CopyArgs {
    std::string cliente, date = "2026-02-14", nguia = "55";
    int32_t nreq = 7, copy = 0;
    int16_t via = 0;
};

class Job {
public:
    explicit Job(int lines, bool oneService = false) : imp_(com::MakeRef<cls_ImpressaoA>()) {
        Load(*imp_, lines, oneService);
        pics_ = FormImpressao::New()->PicturesOfAGuide();
    }

    // Prints one copy; the number of pages of the file written.
    int32_t Pages() {
        int32_t n = 0;
        return imp_->Calcula_TotalidadePaginas(n);
    }
    void Print() {
        printer_ = LandscapePdfPrinter();
        CopyArgs a;
        auto& p = pics_;
        auto& c = p.columns;
        imp_->Imprime_Parte_Variavel(a.cliente, a.nreq, a.via, printer_, p.logo, c[0], c[1], c[2], c[3], c[4], c[5],
                                     c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14], c[15], p.circle, p.euro,
                                     0, 0, p.cobrado, p.ecAceitante, p.ponto, p.virgula, p.procComp, a.copy, a.date,
                                     a.nguia);
    }
    std::string File() { return printer_->OutputFile(); }

private:
    com::Ref<cls_ImpressaoA> imp_;
    _cls_ImpressaoA::PrinterRef printer_;
    FormImpressao::GuidePictures pics_;
};

// The same guide saved in a database (guide 7), printed by the
// database-reading printer.
class SavedJob {
public:
    explicit SavedJob(int lines) : data_("print-guide-bench-db") {
        auto c = ado::Connection::New();
        c->Open("Data Source=" + data_.db() + ";Jet OLEDB:Database Password=QRW7315");
        c->BeginTrans();
        c->Execute("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente, Morada, Cod_Postal, "
                   "Desig_Postal, NContribuinte) VALUES (3, 4567, 'Empresa Exemplo, Lda', 0, 'Rua das Flores 10', "
                   "'1000-001', 'LISBOA', '501234567')");
        c->Execute("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, Cod_Credencial, "
                   "bActivo) VALUES (3, 123456, 'C', 0, '345', 1)");
        c->Execute("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Id_Req_Anual, Cod_Cliente, Cod_Contrato, CodigoTerceiro, "
                   "D_Req, Pagamento, Credenciado, N_Credencial, Observacoes, N_Req2, nCompromisso) VALUES (7, 3, 12, "
                   "4567, 123456, '89', '2026-02-14 00:00:00', 1, 0, '345', 'Frágil', 55, '77')");
        c->Execute("INSERT INTO Tbl_Parametro VALUES ('2', '1', '24', '0', '5', '1', 0, 0, '1', '0', '0', '89')");
        for (int i = 1; i <= lines; ++i) {
            c->Execute("INSERT INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, "
                       "E_Velocidade, F_Formato, G_Pre_Tratamento, H_Descontos, K_Entrega_Sampling, L_TaxEsp_Semana, "
                       "M_TaxEsp_Quantidade, N_Ambito_Distrib, CodigoCampanha, O_Divisao_Remetente, Q_Conteudo, "
                       "P_RefCliente) VALUES (7, ?, '01', 'C01', 20, 1500, '1', '2', 0, '0', '0', 0, 0, '1', NULL, "
                       "'0', '1', '000001234')",
                       {Variant(i)});
            c->Execute("INSERT INTO Tbl_Linha_ServicoEspecial VALUES (7, ?, '06', '1234')", {Variant(i)});
        }
        c->CommitTrans();
        c->Close();
        imp_ = com::MakeRef<cls_Impressao>();
        pics_ = FormImpressao::New()->PicturesOfAGuide();
    }
    int32_t Pages() {
        int32_t n = 7;
        return imp_->Calcula_TotalidadePaginas(n);
    }
    void Print() {
        printer_ = LandscapePdfPrinter();
        CopyArgs a;
        auto& p = pics_;
        auto& c = p.columns;
        imp_->Imprime_Parte_Variavel(a.cliente, a.nreq, a.via, printer_, p.logo, c[0], c[1], c[2], c[3], c[4], c[5],
                                     c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], p.circle, p.euro, 0, 0,
                                     p.cobrado, p.ecAceitante, p.ponto, p.virgula, p.procComp, a.copy, a.date, a.nguia);
    }
    std::string File() { return printer_->OutputFile(); }

private:
    bench::DataFolder data_;
    com::Ref<cls_Impressao> imp_;
    _cls_Impressao::PrinterRef printer_;
    FormImpressao::GuidePictures pics_;
};

}  // namespace

int main(int argc, char** argv) {
    if (auto status = bench::NoArguments(argc, argv, "bench_print_guide",
                                         "usage: bench_print_guide\n"
                                         "Prints guides through the library's page driver to the built-in PDF printer and\nprints the medians against the targets.\n"))
        return *status;
    const fs::path dir = fs::temp_directory_path() / ("print-guide-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    print::SetPdfFolder(dir.string());
    GlobalFrameWork::SetLibraryFolder(dir.string());
    // A print error would otherwise wait for an answer.
    int boxes = 0;
    com::hooks::SetMessageBox([&](std::string_view text, int, std::string_view) {
        if (++boxes <= 2) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        return 1;
    });

    auto run = [&](int lines, int runs, int& pages, std::vector<double>& times) {
        Job job(lines);
        pages = job.Pages();
        for (int i = 0; i < runs; ++i) {
            times.push_back(TimeMs([&] { job.Print(); }));
            fs::remove(job.File());
        }
    };
    int bigPages = 0, onePage = 0;
    std::vector<double> big, one;
    run(12, 3, onePage, one);  // warm up: fonts, pictures, encoder
    one.clear();
    run(99 * 12, 5, bigPages, big);
    run(12, 21, onePage, one);

    const double perHundred = Median(big) * 100 / bigPages;
    std::printf("guide printed through cls_ImpressaoA to the PDF printer (medians)\n");
    std::printf("  %d pages:  %8.1f ms\n", bigPages, Median(big));
    std::printf("  100 pages: %8.1f ms   target < 3000 ms  %s   (at the rate of the %d pages)\n", perHundred,
                perHundred < 3000 ? "ok" : "SLOW", bigPages);
    std::printf("  %d page:    %8.1f ms   target <  100 ms  %s\n", onePage, Median(one),
                Median(one) < 100 ? "ok" : "SLOW");

    // The same saved guide through the database-reading printer and through cls_ImpressaoA.
    std::vector<double> twin, live;
    int twinPages = 0, livePages = 0;
    {
        SavedJob saved(99 * 12);
        twinPages = saved.Pages();
        saved.Print();  // warm up
        fs::remove(saved.File());
        for (int i = 0; i < 5; ++i) {
            twin.push_back(TimeMs([&] { saved.Print(); }));
            fs::remove(saved.File());
        }
        Job same(99 * 12, true);
        livePages = same.Pages();
        for (int i = 0; i < 5; ++i) {
            live.push_back(TimeMs([&] { same.Print(); }));
            fs::remove(same.File());
        }
    }
    std::printf("saved guide of 1188 lines, one special service each, to the PDF printer (medians)\n");
    std::printf("  cls_Impressao (reads the database), %d pages: %8.1f ms   target < 3000 ms  %s\n", twinPages,
                Median(twin), Median(twin) < 3000 ? "ok" : "SLOW");
    std::printf("  cls_ImpressaoA (guide arrays),      %d pages: %8.1f ms\n", livePages, Median(live));
    if (boxes > 0) std::printf("  print errors were logged: %d message boxes\n", boxes);

    std::error_code ec;
    fs::remove_all(dir, ec);
    GlobalFrameWork::SetLibraryFolder("");
    print::SetPdfFolder("");
    return boxes > 0 ? 1 : 0;
}
