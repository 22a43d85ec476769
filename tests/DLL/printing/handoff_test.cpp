// The guide service's print request: ImprimeGuia(True) prints every copy as
// a job of its own on the default printer, without validating again; and a
// saved guide read back through the Param_* queries into the guide service
// prints to the PDF printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../../platform/print/failing_device.h"
#include "../../platform/print/pdf_tools.h"
#include "ado/ado.h"
#include "com/registry.h"
#include "printing/cls_Impressao.h"
#include "printing_fixture.h"
#include "records/schema.h"
#include "validation/cls_ValProdutosA.h"
#include "vb/convert.h"

// SavedGuideTest calls this once its registry variable points at a file in the test directory, so
// that the CreateObject calls by class name in ReadBack find the classes it registers; it must
// report S_OK.
extern "C" int32_t DllRegisterServer();

namespace {

using namespace printingtest;
namespace fs = std::filesystem;

// The whole result document of a print that succeeded: error id 0 and an empty log file field.
// Tests compare it as a full string, so any added or reordered field in a success result fails
// them.
const std::string kPrinted = "<LIST><ITEM><ERRO_ID>0</ERRO_ID><LOG_FILE></LOG_FILE></ITEM></LIST>";

// Reads one cell of a two-dimensional Variant array, indexed field first and row second, and
// converts it with vb::CStr.
std::string At(const Variant& arr, int field, int row) { return vb::CStr(arr.array().at(field, row)); }

// Loads the guide into the guide service as the guide form does.
void Load(cls_ValProdutosA& f, const Guide& g) {
    // The fixture's guide yields four arrays; the header array holds one row of 20 fields, passed
    // below to PreencheCabecalho in their array order.
    const Variant cab = g.cab(), guia = g.guia(), serv = g.serv(), par = g.par();
    std::vector<std::string> h;
    for (int i = 0; i < 20; ++i) h.push_back(At(cab, i, 0));
    f.PreencheCabecalho(h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8], h[9], h[10], h[11], h[12], h[13], h[14],
                        h[15], h[16], h[17], h[18], h[19]);
    // Rows run from 0 to UBound(2) inclusive, as VB bounds do; each row becomes one
    // PreencheProduto call whose argument order differs from the array's field order (10 before 9,
    // 15 down to 12, 18 down to 16).
    for (int r = 0; r <= guia.array().UBound(2); ++r) {
        auto l = [&](int field) { return At(guia, field, r); };
        // An empty field 7 is sent as "0", so PreencheProduto never receives an empty value in
        // that argument.
        const std::string pre = l(7).empty() ? "0" : l(7);
        f.PreencheProduto(l(0), l(1), l(2), l(3), l(4), l(10), l(9), l(11), l(6), pre, l(8), l(15), l(14), l(13),
                          l(12), l(18), l(17), l(16), l(19), l(20));
    }
    // A guide without services or parameters has no array here; isArray is false and the calls are
    // skipped, which is how the "no parameter row" case leaves PreencheParametros uncalled.
    if (serv.isArray())
        for (int r = 0; r <= serv.array().UBound(2); ++r) f.PreencheServico(At(serv, 0, r), At(serv, 1, r), At(serv, 2, r));
    if (par.isArray()) {
        std::vector<std::string> p;
        for (int i = 0; i < 12; ++i) p.push_back(At(par, i, 0));
        f.PreencheParametros(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]);
    }
}

// A parameter row of 12 strings in which only the copy count and the top and left margins vary;
// fields 3 to 5 are the symbol's columns, rows and error level, as the failure cases below vary
// them. Params("3") asks for three copies.
std::vector<std::string> Params(const std::string& copies, const std::string& top = "0", const std::string& left = "0") {
    return {"2", "1", "24", "0", "5", "1", "0", "0", copies, top, left, "89"};
}

class HandOffTest : public PrintingTest {
protected:
    // Prints with True as ImprimeGuia's argument and returns the result document, which every test
    // searches for ERRO_ID and DESCRICAO.
    std::string PrintOnly(cls_ValProdutosA& f) {
        Variant yes(true);
        return f.ImprimeGuia(yes);
    }
};

TEST_F(HandOffTest, EveryCopyIsItsOwnJobOnTheDefaultPrinter) {
    // One copy-count setting, the label expected on each job in order, and whether the print must
    // fail with one log line.
    struct Case {
        const char* name;
        std::vector<std::string> params;  // empty: no parameter row loaded
        std::vector<std::string> labels;  // one per job printed
        bool logged;
    };
    // Three copies give three jobs labelled Original, Duplicado 1 and Duplicado 2; zero and
    // negative counts print no job yet still report success; only the empty count is reported as a
    // failure.
    const std::vector<Case> cases = {
        {"three copies", Params("3"), {"Original", "Duplicado 1", "Duplicado 2"}, false},
        {"no parameter row: one copy", {}, {"Original"}, false},
        {"no copies", Params("0"), {}, false},
        {"a negative count", Params("-2"), {}, false},
        {"an empty count: nothing printed, and the user is told", Params(""), {}, true},
    };
    // Each case starts from a cleared recorder, no messages and no log file, so jobs() and
    // logLines() count only this case's output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec_->Clear();
        messages_.clear();
        fs::remove(dir_.path() / "Orvane_Quillar.log");
        Guide g = Guide::Worked();
        g.Params(c.params);
        // Thirteen plain lines fill two pages at twelve lines a page, which is why each job below
        // must have exactly two pages.
        g.AddPlain(13);
        auto f = com::MakeRef<cls_ValProdutosA>();
        Load(*f, g);
        const std::string result = PrintOnly(*f);
        // A failed print still carries no job, and its result must hold ERRO_ID -2; every other
        // case must return exactly kPrinted.
        if (c.logged) {
            // A print that failed is not reported as printed.
            EXPECT_NE(result.find("<ERRO_ID>-2</ERRO_ID>"), std::string::npos) << result;
        } else {
            EXPECT_EQ(result, kPrinted);
        }
        // One job per label, each finished, each of two landscape A4 pages carrying its copy's
        // label.
        ASSERT_EQ(jobs().size(), c.labels.size());
        for (size_t j = 0; j < c.labels.size(); ++j) {
            EXPECT_TRUE(jobs()[j].finished);
            ASSERT_EQ(jobs()[j].pages.size(), 2u);
            for (const auto& p : jobs()[j].pages) {
                EXPECT_EQ(p.setup.orientation, print::kLandscape);
                EXPECT_EQ(p.setup.paperSize, print::kPaperA4);
                EXPECT_NE(FindText(p, c.labels[j]), nullptr) << c.labels[j];
            }
        }
        // Only the empty-count case writes a log line, and it is tagged Imprime_Guias-Erro.
        EXPECT_EQ(logLines().size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(logLines()[0].find("\tImprime_Guias-Erro:"), std::string::npos);
        }
        // The guide service printed what it was loaded with, once.
        EXPECT_TRUE(f->Arrays().arrGuia.isEmpty());
        // Printing empties the loaded arrays, so the second PrintOnly below has nothing to print:
        // it returns kPrinted, even after a failed first print, and adds no job.
        EXPECT_TRUE(f->Arrays().arrCabecalho.isEmpty());
        EXPECT_TRUE(f->Arrays().arrParametros.isEmpty());
        EXPECT_TRUE(print::ThePrinter()->TrackDefault());
        EXPECT_EQ(PrintOnly(*f), kPrinted);
        EXPECT_EQ(jobs().size(), c.labels.size());
    }
}

// A top margin of 567 and a left margin of 1134 move the title to (20 + 40, 10 + 6.5), that is 60
// and 16.5 times kTw, while the bar text keeps its right edge at 261 * kTw and its top at 12 *
// kTw.
TEST_F(HandOffTest, MarginsShiftThePageButNotTheSymbolsRightEdge) {
    Guide g = Guide::Worked();
    g.Params(Params("1", "567", "1134"));
    g.AddPlain(2);
    auto f = com::MakeRef<cls_ValProdutosA>();
    Load(*f, g);
    PrintOnly(*f);
    ASSERT_EQ(jobs().size(), 1u);
    const auto& p = page(0, 0);
    const RecordedOp* title = FindText(p, "OBJETOS POSTAIS");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->x1, (20 + 40) * kTw, 0.01);
    EXPECT_NEAR(title->y1, (10 + 6.5) * kTw, 0.01);
    // right starts at 0 and top at 1e9, so the first bar-text operation sets both; the max and min
    // over all of them give the symbol's right and top edges on the page.
    double right = 0, top = 1e9;
    for (const RecordedOp& op : p.ops)
        if (op.IsBarText()) {
            right = std::max(right, op.x2);
            top = std::min(top, op.y1);
        }
    EXPECT_NEAR(right, 261 * kTw, 0.01);
    EXPECT_NEAR(top, 12 * kTw, 0.01);
}

// A guide whose pages cannot all carry their symbol prints nothing: the
// result document says why, naming the line and field, or the rule of the
// symbol settings the encoder refuses, or what would hold a page's data;
// and the log has it.
TEST_F(HandOffTest, AGuideThatCannotCarryItsSymbolsPrintsNothingAndSaysWhy) {
    // A way to build a guide that cannot be printed, and a substring its result description must
    // contain.
    struct Case {
        const char* name;
        std::function<void(Guide&)> make;
        std::string description;  // part of the result's description
    };
    // The changed line is placed after two plain lines and before thirteen more, so it is the
    // third of sixteen, which is why the expected descriptions name "Linha 3".
    auto line = [](std::function<void(Line&)> change) {
        return [change](Guide& g) {
            g.AddPlain(2);
            Line l;
            change(l);
            g.Add(l);
            g.AddPlain(13);
        };
    };
    // Symbol settings (columns, rows, error level) for a guide of `lines`
    // plain lines.
    auto symbol = [](std::vector<std::string> shape, int lines) {
        // Columns, rows and error level go into fields 3 to 5 of an otherwise fixed one-copy
        // parameter row.
        return [shape, lines](Guide& g) {
            g.Params({"2", "1", shape[0], shape[1], shape[2], "1", "0", "0", "1", "0", "0", "89"});
            g.AddPlain(lines);
        };
    };
    // A page of `lines` lines with `services` special services each, whose
    // campaign codes and customer references hold capitals and digits, or
    // small and capital letters mixed with digits.
    auto lettered = [](std::vector<std::string> shape, int lines = 12, int services = 2, bool mixed = false) {
        // Defaults to twelve lines of two services each, the full page of the full-page test, with
        // the first service carrying an amount.
        return [=](Guide& g) {
            g.Params({"2", "1", shape[0], shape[1], shape[2], "1", "0", "0", "1", "0", "0", "89"});
            for (int i = 0; i < lines; ++i) {
                Line l;
                l.campaign = mixed ? "NaTaL2026pRoM" : "NATAL2026PROM";
                l.reference = mixed ? "ReF000123" : "REF000123";
                std::vector<Service> added;
                for (int k = 1; k <= services; ++k) added.push_back({"0" + std::to_string(k), k == 1 ? "1250" : "0"});
                g.Add(l, added);
            }
        };
    };
    // The description of symbol settings (from "Nº de colunas " on) the
    // encoder refuses, with the rule and its mend; and of settings too small
    // for the first page, with the advice.
    auto refused = [](const std::string& shape, const std::string& rule) {
        // The complete description text is matched as a substring, so any change to its wording or
        // punctuation breaks these cases.
        return "<DESCRICAO>A guia não foi impressa: as definições do código de barras de \"Opções\" (Nº de colunas " +
               shape + ") não são aceites pelo codificador: nada foi impresso. " + rule +
               " em \"Opções\" e imprima de novo.</DESCRICAO>";
    };
    // Same opening as refused, but the settings are accepted and only the first page's data do not
    // fit; the advice differs per case.
    auto tooSmall = [](const std::string& shape, const std::string& advice) {
        return "<DESCRICAO>A guia não foi impressa: as definições do código de barras de \"Opções\" (Nº de colunas " +
               shape + ") são pequenas demais para esta guia (os dados da página 1 não cabem no código de barras): "
               "nada foi impresso. " + advice + " em \"Opções\" e imprima de novo.</DESCRICAO>";
    };
    const std::vector<Case> cases = {
        {"a customer reference over 9 characters", line([](Line& l) { l.reference = "1234567890"; }),
         "Linha 3, referência do cliente:"},
        {"a campaign code over 13 characters", line([](Line& l) { l.campaign = "CAMPANHA-2026-X"; }),
         "Linha 3, código de campanha:"},
        {"a sampling code of two digits", line([](Line& l) { l.sampling = "12"; }), "Linha 3, entrega sampling:"},
        {"a mode text that is not one of the options",
         [](Guide& g) {
             // The sixth parameter, the mode, is "T", which is not one of the accepted options, so
             // validation names the parameter rather than a line.
             g.Params({"2", "1", "24", "0", "5", "T", "0", "0", "1", "0", "0", "89"});
             g.AddPlain(14);
         },
         "Parâmetros do código de barras, modo:"},
        // Symbol settings the encoder refuses whatever the page: the rule,
        // what mends it, and nothing about the guide.
        {"rows above 90", symbol({"24", "95", "5"}, 14),
         refused("24, Nº de linhas 95 e Error level 5", "Nº de linhas deve ser 0 ou estar entre 3 e 90. Corrija o Nº "
                 "de linhas")},
        {"columns times rows above 928", symbol({"24", "40", "5"}, 14),
         refused("24, Nº de linhas 40 e Error level 5",
                 "Nº de colunas vezes Nº de linhas não pode ser superior a 928 (acima de 30, as colunas contam como "
                 "30). Diminua o Nº de colunas ou o Nº de linhas (0 deixa o codificador escolher)")},
        {"too few columns for the error level", symbol({"1", "3", "8"}, 14),
         refused("1, Nº de linhas 3 e Error level 8",
                 "Com Error level 8 e um Nº de linhas dado, o Nº de colunas deve ser 0 ou pelo menos 6. Aumente o Nº "
                 "de colunas, ponha 0 no Nº de linhas ou diminua o Error level")},
        // A page whose data do not fit: what would hold them, and only that.
        // With the columns given the encoder adds the rows the data need, up
        // to 90, so more rows never help.
        {"1 x 3 at level 5", symbol({"1", "3", "5"}, 14),
         tooSmall("1, Nº de linhas 3 e Error level 5", "Aumente o Nº de colunas")},
        {"2 x 90 at level 6", symbol({"2", "90", "6"}, 14),
         tooSmall("2, Nº de linhas 90 e Error level 6", "Aumente o Nº de colunas")},
        // No symbol holds these pages at level 8.
        {"24 x 0 at level 8", lettered({"24", "0", "8"}),
         tooSmall("24, Nº de linhas 0 e Error level 8", "Diminua o Error level para 7")},
        {"6 x 90 at level 8", lettered({"6", "90", "8"}),
         tooSmall("6, Nº de linhas 90 e Error level 8", "Diminua o Error level para 5")},
        {"8 x 3 at level 8", lettered({"8", "3", "8"}),
         tooSmall("8, Nº de linhas 3 e Error level 8", "Diminua o Error level para 7")},
        // Eleven lines whose typed fields mix small and capital letters: 30
        // columns cannot grow and 30 x 31 breaks the area rule, while the
        // encoder's own shape holds them.
        {"30 x 30 at level 8", lettered({"30", "30", "8"}, 11, 0, true),
         tooSmall("30, Nº de linhas 30 e Error level 8",
                  "Ponha 0 no Nº de colunas e no Nº de linhas (o codificador escolhe) ou diminua o Error level "
                  "para 7")},
        // Mixed letters and three services a line: six columns hold the page
        // at no level, the encoder's own shape does at 7.
        {"6 x 3 at level 8, three services a line", lettered({"6", "3", "8"}, 12, 3, true),
         tooSmall("6, Nº de linhas 3 e Error level 8",
                  "Ponha 0 no Nº de colunas e no Nº de linhas (o codificador escolhe) e diminua o Error level para "
                  "7")},
    };
    // Each case must fail before printing anything: no success id, error id -2, the common opening
    // and its own description, no page in any job, and exactly one log line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        Guide g = Guide::Worked();
        c.make(g);
        auto f = com::MakeRef<cls_ValProdutosA>();
        Load(*f, g);
        const std::string result = PrintOnly(*f);
        EXPECT_EQ(result.find("<ERRO_ID>0</ERRO_ID>"), std::string::npos) << result;
        EXPECT_NE(result.find("<ERRO_ID>-2</ERRO_ID>"), std::string::npos) << result;
        EXPECT_NE(result.find("<DESCRICAO>A guia não foi impressa: "), std::string::npos) << result;
        EXPECT_NE(result.find(c.description), std::string::npos) << result;
        // Pages are summed over all jobs, so a job started but left without pages still passes,
        // while any printed page fails the case.
        size_t pages = 0;
        for (const auto& j : jobs()) pages += j.pages.size();
        EXPECT_EQ(pages, 0u);
        const auto log = logLines();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("\tImprime_Guias-Erro:"), std::string::npos) << log[0];
    }
}

// A printer that takes the pages and then refuses the job, as a spooler
// that rejects it does.
class RefusingPrinter : public print::Recorder {
public:
    using print::Recorder::Recorder;
    // Wraps the recorder's own sink, so pages are recorded as usual and only Finish fails.
    std::unique_ptr<print::JobSink> StartJob(const print::JobSettings& settings) override {
        class Sink : public printtest::PassingSink {
        public:
            using PassingSink::PassingSink;
            std::string Finish() override {
                // The job is aborted before the error is raised, so the recorded job is not left
                // finished when the print reports the failure.
                Abort();
                com::Raise(com::err::InvalidCall, "A impressora Recusa recusou o trabalho.");
            }
        };
        return std::make_unique<Sink>(print::Recorder::StartJob(settings));
    }
};

// The refusing printer is made the default only for this print; the recorder is restored and the
// device removed right after, before any check runs.
TEST_F(HandOffTest, APrinterThatRefusesTheJobIsReportedAsAFailure) {
    auto refusing = std::make_shared<RefusingPrinter>("Recusa");
    print::AddDevice(refusing);
    print::SetDefaultPrinter("Recusa");
    Guide g = Guide::Worked();
    g.AddPlain(3);
    auto f = com::MakeRef<cls_ValProdutosA>();
    Load(*f, g);
    const std::string result = PrintOnly(*f);
    print::SetDefaultPrinter(rec_->Name());
    print::RemoveDevice("Recusa");
    EXPECT_NE(result.find("<ERRO_ID>-2</ERRO_ID>"), std::string::npos) << result;
    // The printer's own error text must reach the result document as well as an error id of -2.
    EXPECT_NE(result.find("A impressora Recusa recusou o trabalho."), std::string::npos) << result;
    EXPECT_FALSE(logLines().empty());
}

// A print that fails part-way on the PDF printer: the copy that failed
// leaves no file (no pages, no temporary file), the copies printed before
// it stay, and the result names both; the printing log shows the user
// nothing (the guide form shows the result's description, once).
TEST_F(HandOffTest, APrintThatFailsPartWaySaysWhichCopiesPrinted) {
    // A guide size and copy count, the page and job numbers the failing device is given, the
    // expected opening of the description, and how many PDF files must remain.
    struct Case {
        const char* name;
        int lines;
        std::string copies;
        int failFromPage;
        int refuseFromJob;
        const char* description;  // the start of the result's description
        size_t files;
    };
    // 12 * 20 + 1 = 241 lines make (241 + 11) / 12 = 21 pages, so a failure from page 19 hits the
    // only copy and leaves no file; with three copies, a refusal at job 2 leaves one file and at
    // job 3 two.
    const std::vector<Case> cases = {
        {"page 19 of 21 of the Original cannot be written", 12 * 20 + 1, "1", 19, 0,
         "A guia não foi impressa: ", 0},
        {"the spooler refuses the Duplicado 1", 3, "3", 0, 2,
         "A guia foi impressa só em parte: foi impresso o Original; não foram impressos os Duplicados 1 e 2: ", 1},
        {"the spooler refuses the Duplicado 2", 3, "3", 0, 3,
         "A guia foi impressa só em parte: foram impressos o Original e o Duplicado 1; não foi impresso o Duplicado 2: ",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        // The PDF directory is cleared per case so the file count reflects only this print.
        fs::remove_all(dir_.path() / "pdf");
        // The failing device wraps the real PDF printer, so copies it lets through are written as
        // ordinary PDF files.
        print::AddDevice(std::make_shared<printtest::FailingDevice>(
            "PDF-falha", print::FindDevice(print::kPdfPrinterName), c.failFromPage, c.refuseFromJob));
        print::SetDefaultPrinter("PDF-falha");
        Guide g = Guide::Worked();
        g.Params(Params(c.copies));
        g.AddPlain(c.lines);
        auto f = com::MakeRef<cls_ValProdutosA>();
        Load(*f, g);
        const std::string result = PrintOnly(*f);
        print::SetDefaultPrinter(rec_->Name());
        print::RemoveDevice("PDF-falha");

        EXPECT_NE(result.find("<ERRO_ID>-2</ERRO_ID>"), std::string::npos) << result;
        EXPECT_NE(result.find(std::string("<DESCRICAO>") + c.description), std::string::npos) << result;
        std::vector<std::string> files;
        if (fs::exists(dir_.path() / "pdf"))
            for (const auto& e : fs::directory_iterator(dir_.path() / "pdf")) files.push_back(e.path().string());
        ASSERT_EQ(files.size(), c.files);
        for (const std::string& file : files) {
            EXPECT_EQ(fs::path(file).extension(), ".pdf") << file;
            // Each remaining file has (lines + 11) / 12 pages; three lines give one page.
            EXPECT_EQ(pdftools::Info(file)["Pages"], std::to_string((c.lines + 11) / 12)) << file;
        }
        EXPECT_FALSE(logLines().empty());
        // The streamed messages_.front() is evaluated only when the check fails, that is when
        // messages_ is not empty.
        EXPECT_TRUE(messages_.empty()) << messages_.front();
    }
}

// ---------------------------------------------------------------- from the database to the PDF printer

class SavedGuideTest : public PrintingTest {
protected:
    // registry_ is set in the initializer list before the body calls DllRegisterServer, so
    // registration writes to the test's own registry file; the PDF printer then becomes the
    // default.
    SavedGuideTest() : registry_("QUILLAROS_REGISTRY", dir_.file("classes.reg")) {
        conn_ = MakeDatabase();
        EXPECT_EQ(DllRegisterServer(), com::S_OK);
        print::SetDefaultPrinter(print::kPdfPrinterName);
    }
    // Closes the connection MakeDatabase opened.
    ~SavedGuideTest() override { conn_->Close(); }

    void exec(const std::string& sql, const std::vector<Variant>& params = {}) { conn_->Execute(sql, params); }

    // The guide form's reading of a saved guide into a new guide service,
    // every call by member name.
    Variant ReadBack(int32_t nReq, const std::string& date, const std::string& accessType) {
        // text turns a Null field into an empty string; flag turns Null or a false value into "0"
        // and anything true into "1".
        auto text = [](const Variant& v) { return v.isNull() ? std::string() : vb::CStr(v); };
        auto flag = [](const Variant& v) { return !v.isNull() && vb::CBool(v) ? std::string("1") : std::string("0"); };
        // Both objects are created by class name and driven through Invoke by member name, the
        // late-bound way the guide form calls them.
        const Variant facade(com::CreateObject("Orvane_Quillar.cls_ValProdutosA"));
        const Variant q(com::CreateObject("Orvane_Quillar.cls_Impressao"));
        auto call = [](const Variant& o, const char* name, com::Args args) {
            return o.object()->Invoke(name, com::CallKind::Get, args);
        };
        // Reads rs.Fields(index).Value; index may be a column number or a column name.
        auto field = [](const Variant& rs, const Variant& index) {
            return com::Get(com::Get(rs, "Fields", {index}), "Value");
        };

        Variant rs;
        call(q, "Param_Cabecalho", {Variant(nReq), Variant::ByRef(&rs)});
        // Header columns in argument order; the negative entry marks column 11 to be passed as a
        // flag. With the date, columns 16, 15 and 14 and the access type this makes 20 arguments,
        // as in Load.
        const int kHeader[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -11, 12, 13, 17};
        com::Args header;
        for (int c : kHeader) {
            const Variant v = field(rs, Variant(int32_t{c < 0 ? -c : c}));
            header.push_back(Variant(c < 0 ? flag(v) : text(v)));
        }
        header.push_back(Variant(date));
        for (int c : {16, 15, 14}) header.push_back(Variant(text(field(rs, Variant(int32_t{c})))));
        header.push_back(Variant(accessType));
        call(facade, "PreencheCabecalho", header);
        com::Get(rs, "Close");

        Variant lines;
        // The lines recordset is walked by RecordCount: each pass reads the current row, then
        // MoveNext.
        call(q, "Param_Produto", {Variant(nReq), Variant::ByRef(&lines), Variant(int16_t{1})});
        const int32_t n = vb::CLng(com::Get(lines, "RecordCount"));
        for (int32_t i = 0; i < n; ++i) {
            // list starts non-empty; whatever Param_ServicosEspeciais leaves in it is passed on as
            // the sixth product argument.
            Variant list(std::string("not emptied")), services;
            const int32_t line = vb::CLng(field(lines, Variant(int32_t{14})));
            call(q, "Param_ServicosEspeciais",
                 {Variant(nReq), Variant(line), Variant::ByRef(&list), Variant::ByRef(&services), Variant(int16_t{1})});
            auto col = [&](const Variant& index) { return Variant(text(field(lines, index))); };
            // Six leading arguments, twelve more by column number and two by column name make the
            // 20 arguments PreencheProduto takes in Load.
            com::Args product = {col(Variant(int32_t{0})), col(Variant(int32_t{1})), col(Variant(int32_t{4})),
                                 col(Variant(int32_t{3})), col(Variant(int32_t{14})), Variant(vb::CStr(list))};
            for (int c : {12, 2, 5, 6, 7, 11, 10, 9, 8, 16, 15, 13}) product.push_back(col(Variant(int32_t{c})));
            product.push_back(col(Variant("Q_Conteudo")));
            product.push_back(col(Variant("P_RefCliente")));
            call(facade, "PreencheProduto", product);
            const int32_t k = vb::CLng(com::Get(services, "RecordCount"));
            for (int32_t s = 0; s < k; ++s) {
                // Each special service is passed with its columns in the order 2, 0, 1.
                call(facade, "PreencheServico",
                     {Variant(vb::CStr(field(services, Variant(int32_t{2})))),
                      Variant(vb::CStr(field(services, Variant(int32_t{0})))),
                      Variant(vb::CStr(field(services, Variant(int32_t{1}))))});
                com::Get(services, "MoveNext");
            }
            com::Get(services, "Close");
            com::Get(lines, "MoveNext");
        }
        com::Get(lines, "Close");

        Variant par;
        // Twelve parameter columns, of which 6 and 7 are passed as flags and the rest as text.
        call(q, "Param_Parametros", {Variant::ByRef(&par)});
        com::Args params;
        for (int c = 0; c < 12; ++c) {
            const Variant v = field(par, Variant(int32_t{c}));
            params.push_back(Variant(c == 6 || c == 7 ? flag(v) : text(v)));
        }
        call(facade, "PreencheParametros", params);
        com::Get(par, "Close");
        return facade;
    }

    testsupport::ScopedEnv registry_;
    com::Ref<ado::Connection> conn_;
};

TEST_F(SavedGuideTest, ASavedGuidePrintsEveryCopyToThePdfPrinter) {
    // Cod_Contrato 123456 reappears zero-padded to twelve characters at offset 8 of the first
    // page's data.
    exec("INSERT INTO Tbl_Cab (N_Req, Id_Cliente, Id_Req_Anual, Cod_Cliente, Cod_Contrato, CodigoTerceiro, D_Req, "
         "Pagamento, Credenciado, N_Credencial, Observacoes, N_Req2, nCompromisso) VALUES (41, 3, 12, 4567, 123456, "
         "'89', '2026-02-14 00:00:00', 0, 1, '345', 'Manusear com cuidado', 55, '77')");
    // Twenty-six lines make (26 + 11) / 12 = 3 pages, matching the three page data strings and the
    // three PDF pages below.
    for (int line = 1; line <= 26; ++line) {
        exec("INSERT INTO Tbl_Linha (N_Req, N_Linha, A_Zona_Taxacao, B_Produto, C_Escalao, D_Quantidade, E_Velocidade, "
             "F_Formato, G_Pre_Tratamento, H_Descontos, K_Entrega_Sampling, L_TaxEsp_Semana, M_TaxEsp_Quantidade, "
             "N_Ambito_Distrib, CodigoCampanha, O_Divisao_Remetente, Q_Conteudo, P_RefCliente) VALUES (41, ?, '01', ?, "
             "20, ?, '1', '2', 0, '0', '0', 0, ?, '1', ?, '0', '1', ?)",
             {line, line == 5 ? "C07" : "C01", 100 * line, line % 4 == 0 ? 250 : 0,
              line % 6 == 0 ? Variant("CAMP" + std::to_string(line)) : Variant::Null(), std::to_string(line)});
        if (line % 3 == 0) {
            exec("INSERT INTO Tbl_Linha_ServicoEspecial VALUES (41, ?, '01', '0')", {line});
            exec("INSERT INTO Tbl_Linha_ServicoEspecial VALUES (41, ?, '06', ?)", {line, std::to_string(100 + line)});
        }
        if (line % 5 == 0)
            for (const char* code : {"02", "03", "04", "05"})
                exec("INSERT INTO Tbl_Linha_ServicoEspecial VALUES (41, ?, ?, '0')", {line, std::string(code)});
    }
    // The stored parameter row asks for two copies, hence two PDF files.
    exec("INSERT INTO Tbl_Parametro VALUES ('2', '1', '24', '0', '5', '1', '0', '0', '2', '0', '0', '89')");

    // What the guide service will print, from a guide service loaded the same way.
    const Variant twin = ReadBack(41, "2026-02-14", "0");
    auto* loaded = dynamic_cast<cls_ValProdutosA*>(twin.object().get());
    ASSERT_NE(loaded, nullptr);
    const auto& arrays = loaded->Arrays();
    const std::vector<std::string> expected =
        cls_ImpressaoA::PageData(arrays.arrCabecalho, arrays.arrGuia, arrays.arrServEsp);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[0].substr(8, 12), "000000123456");
    EXPECT_EQ(expected[0].substr(37, 4), "6045");

    const Variant facade = ReadBack(41, "2026-02-14", "0");
    com::Args yes = {Variant(true)};
    EXPECT_EQ(vb::CStr(facade.object()->Invoke("ImprimeGuia", com::CallKind::Get, yes)), kPrinted);

    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir_.path() / "pdf")) files.push_back(e.path().string());
    // Sorted so the first copy's file precedes the second copy's, which carries a _2 suffix.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);  // two copies, two print jobs
    EXPECT_NE(files[0].find("Guia_41_20260214-093005.pdf"), std::string::npos) << files[0];
    EXPECT_NE(files[1].find("Guia_41_20260214-093005_2.pdf"), std::string::npos) << files[1];
    const std::vector<std::string> params = {"2", "1", "24", "0", "5", "1", "0", "0", "2", "0", "0", "89"};
    for (size_t copy = 0; copy < files.size(); ++copy) {
        SCOPED_TRACE(files[copy]);
        EXPECT_EQ(pdftools::Info(files[copy])["Pages"], "3");
        const std::string text = pdftools::Text(files[copy], 1);
        EXPECT_NE(text.find(copy == 0 ? "Original" : "Duplicado 1"), std::string::npos);
        EXPECT_NE(text.find("Manusear com cuidado"), std::string::npos);
        for (size_t p = 0; p < expected.size(); ++p) {
            // Each page's symbol is decoded from the PDF with the stored parameters and must equal
            // the data PageData built for that page.
            const auto decoded = DecodePdfSymbol(files[copy], static_cast<int>(p) + 1, expected[p], params);
            ASSERT_TRUE(decoded.has_value()) << "page " << p + 1;
            EXPECT_EQ(*decoded, expected[p]) << "page " << p + 1;
        }
    }
    // A print that succeeded writes nothing to the log.
    EXPECT_TRUE(logLines().empty());
}

}  // namespace
