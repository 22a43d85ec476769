// Printing on real CUPS queues: a scheduler of the test's own, on a socket
// in a temporary folder, with a queue that takes jobs, one that refuses
// them, and the default printer's choice when the queue asked for is
// missing. Skipped, saying why, where the scheduler cannot start.
#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cups_scheduler.h"
#include "fresh_process.h"
#include "hooked_device.h"
#include "print_fixture.h"
#include "ruletables/GlobalFrameWork.h"
#include "validation/cls_ValProdutosA.h"

namespace {

using printtest::Scheduler;
using testsupport::Raised;

class CupsPrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scheduler_ = new Scheduler();
        if (!scheduler_->Ready()) return;
        // Two queues writing to nowhere; "Recusa" refuses every job.
        // "Uma" takes one job a day: its quota of 1 KB refuses every job after the first.
        ok_ = Scheduler::Run("lpadmin -p Aceita -E -v file:///dev/null") &&
              Scheduler::Run("lpadmin -p Recusa -E -v file:///dev/null") && Scheduler::Run("cupsreject Recusa") &&
              Scheduler::Run("lpadmin -p Uma -E -v file:///dev/null -o job-quota-period=86400 -o job-k-limit=1");
    }
    static void TearDownTestSuite() {
        delete scheduler_;
        scheduler_ = nullptr;
    }
    void SetUp() override {
        if (!scheduler_->Ready()) GTEST_SKIP() << "no CUPS scheduler for the test: " << scheduler_->WhyNot();
        ASSERT_TRUE(ok_) << "the test's queues could not be made";
        com::hooks::SetMessageBox([this](std::string_view text, int style, std::string_view title) {
            messages_.push_back(std::string(title) + "|" + std::to_string(style) + "|" + std::string(text));
            return 1;
        });
    }
    void TearDown() override { com::hooks::ResetAll(); }

    static Scheduler* scheduler_;
    static bool ok_;
    std::vector<std::string> messages_;
};

Scheduler* CupsPrintTest::scheduler_ = nullptr;
bool CupsPrintTest::ok_ = false;

void PrintGuideJob(print::Printer& p, int copies) {
    for (int copy = 0; copy < copies; ++copy) {
        p.put_JobName("Guia_7");
        p.Print("Guia de remessa");
        p.NewPage();
        p.Print("segunda página");
        p.EndDoc();
    }
}

}  // namespace

TEST_F(CupsPrintTest, AQueueThatTakesJobsGetsOneJobPerCopyNamedAfterTheGuide) {
    ASSERT_NE(print::FindDevice("Aceita"), nullptr);
    const size_t before = Scheduler::JobTitles("Aceita").size();
    auto p = print::Printer::ForDevice("Aceita");
    PrintGuideJob(*p, 2);
    std::vector<std::string> titles = Scheduler::JobTitles("Aceita");
    ASSERT_EQ(titles.size(), before + 2);
    EXPECT_EQ(titles[before], "Guia_7");
    EXPECT_EQ(titles[before + 1], "Guia_7");
    EXPECT_TRUE(messages_.empty());
}

// A system printer's device needs Qt Print Support, and Qt Widgets with it:
// its back end is a library the platform opens the first time a system
// printer is looked up, so what prints only to PDF never loads either.
TEST_F(CupsPrintTest, OnlyASystemPrinterLoadsItsBackEndAndQtWidgets) {
    // What the tests before this one loaded stays loaded in their process:
    // the check runs in a process that has printed nothing before.
    if (!testsupport::InFreshProcess()) return testsupport::RunInFreshProcess();
    const auto loaded = [](const char* library) {
        void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    };
    testsupport::TempDir pdfFolder;
    print::SetPdfFolder(pdfFolder.path().string());
    PrintGuideJob(*print::Printer::ForDevice(print::kPdfPrinterName), 1);
    print::SetPdfFolder("");
    EXPECT_FALSE(loaded("libquillar_print_system.so"));
    EXPECT_FALSE(loaded("libQt6Widgets.so.6"));

    PrintGuideJob(*print::Printer::ForDevice("Aceita"), 1);
    EXPECT_TRUE(loaded("libquillar_print_system.so"));
    EXPECT_TRUE(loaded("libQt6Widgets.so.6"));
}

TEST_F(CupsPrintTest, AQueueThatRefusesJobsIsAPrinterErrorNamingIt) {
    ASSERT_NE(print::FindDevice("Recusa"), nullptr);
    auto p = print::Printer::ForDevice("Recusa");
    com::Error e = Raised([&] { PrintGuideJob(*p, 1); });
    EXPECT_EQ(e.number(), print::kErrPrinter);
    EXPECT_NE(e.description().find("Erro de impressora"), std::string::npos) << e.description();
    EXPECT_NE(e.description().find("\"Recusa\" não aceita trabalhos"), std::string::npos) << e.description();
    EXPECT_TRUE(Scheduler::JobTitles("Recusa").empty());

    // A queue that stops taking jobs while the pages are being drawn refuses
    // the job when it is handed over: the same error, and no job.
    ASSERT_TRUE(Scheduler::Run("lpadmin -p Depois -E -v file:///dev/null"));
    auto later = print::Printer::ForDevice("Depois");
    later->put_JobName("Guia_8");
    later->Print("Guia de remessa");
    ASSERT_TRUE(Scheduler::Run("cupsreject Depois"));
    e = Raised([&] { later->EndDoc(); });
    EXPECT_EQ(e.number(), print::kErrPrinter);
    EXPECT_NE(e.description().find("\"Depois\" recusou o trabalho"), std::string::npos) << e.description();
    EXPECT_TRUE(Scheduler::JobTitles("Depois").empty());
}

// The spooler refuses the second copy of a guide: the result says that the
// Original printed and the Duplicado did not.
TEST_F(CupsPrintTest, ACopyTheSpoolerRefusesIsToldApartFromThoseItPrinted) {
    ASSERT_NE(print::FindDevice("Uma"), nullptr);
    // The library's log in a folder of the test's own.
    testsupport::TempDir home;
    testsupport::ScopedEnv env("QUILLAROS_HOME", home.path().string());
    GlobalFrameWork::SetLibraryFolder(home.path().string());
    print::SetDefaultPrinter("Uma");
    auto f = com::MakeRef<cls_ValProdutosA>();
    f->PreencheCabecalho("7", "89", "4567", "123456", "345", "Empresa Exemplo, Lda", "501234567",
                         "Rua das Flores 10", "1000001", "LISBOA", "", "0", "1", "345", "6045", "2026-02-14", "12",
                         "12", "77", "0");
    f->PreencheProduto("01", "C01", "1", "100", "1", "", "1", "20", "2", "0", "0", "", "0", "0", "", "0", "", "7",
                       "1", "");
    f->PreencheParametros("2", "1", "24", "0", "5", "1", "0", "0", "2", "0", "0", "89");
    com::Variant onlyPrinter(true);
    const std::string result = f->ImprimeGuia(onlyPrinter);
    print::SetDefaultPrinter(print::kPdfPrinterName);
    GlobalFrameWork::SetLibraryFolder("");
    EXPECT_EQ(Scheduler::JobTitles("Uma"), std::vector<std::string>{"Guia_7"});
    EXPECT_NE(result.find("<ERRO_ID>-2</ERRO_ID>"), std::string::npos) << result;
    EXPECT_NE(result.find("<DESCRICAO>A guia foi impressa só em parte: foi impresso o Original; não foi impresso o "
                          "Duplicado 1: Erro de impressora (a impressora \"Uma\" recusou o trabalho"),
              std::string::npos)
        << result;
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(CupsPrintTest, AMissingQueueIsAnErrorNamingIt) {
    // Never there.
    EXPECT_EQ(print::FindDevice("Nenhuma"), nullptr);
    com::Error e = Raised([] { print::Printer::ForDevice("Nenhuma"); });
    EXPECT_EQ(e.number(), print::kErrPrinterInfo);
    EXPECT_NE(e.description().find("Nenhuma"), std::string::npos) << e.description();

    // Gone between choosing it and printing.
    ASSERT_TRUE(Scheduler::Run("lpadmin -p Removida -E -v file:///dev/null"));
    auto p = print::Printer::ForDevice("Removida");
    ASSERT_TRUE(Scheduler::Run("lpadmin -x Removida"));
    e = Raised([&] { PrintGuideJob(*p, 1); });
    EXPECT_TRUE(e.number() == print::kErrPrinterInfo || e.number() == print::kErrPrinter) << e.number();
    EXPECT_NE(e.description().find("Removida"), std::string::npos) << e.description();
}

TEST_F(CupsPrintTest, TheDefaultPrinterNeverChangesSilently) {
    ASSERT_TRUE(Scheduler::Run("lpadmin -d Aceita"));
    struct Case {
        const char* asked;  // QUILLAROS_PRINTER
        std::string chosen;
        std::string notice;
    } cases[] = {
        {"Aceita", "Aceita", ""},
        {"", "Aceita", ""},  // the user's default queue
        {"Nenhuma", "Aceita",
         "A impressora \"Nenhuma\" pedida em QUILLAROS_PRINTER não existe. A impressão vai para a impressora "
         "\"Aceita\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        testsupport::ScopedEnv env("QUILLAROS_PRINTER", c.asked);
        // The default is chosen anew when the printer it was goes away.
        auto rec = print::Recorder::Install("Recorder-default");
        print::SetDefaultPrinter(rec->Name());
        rec->Uninstall();
        messages_.clear();
        EXPECT_EQ(print::DefaultPrinterName(), c.chosen);
        EXPECT_EQ(print::DefaultPrinterNotice(), c.notice);
        if (c.notice.empty()) EXPECT_TRUE(messages_.empty());
        else EXPECT_EQ(messages_, std::vector<std::string>{"Impressão|48|" + c.notice});
    }

    // No scheduler at all: the PDF printer, and it is said, also when a
    // printer was asked for (which is not to blame), with the folder its
    // files go to.
    testsupport::TempDir pdfFolder;
    print::SetPdfFolder(pdfFolder.path().string());
    const std::string where =
        "\r\nNa impressora \"PDF\", cada impressão fica num ficheiro na pasta:\r\n" + pdfFolder.path().string();
    const struct {
        const char* asked;
        std::string notice;
    } noScheduler[] = {
        {"", "O serviço de impressão (CUPS) não está a funcionar. A impressão vai para a impressora \"PDF\"." + where},
        {"Aceita",
         "O serviço de impressão (CUPS) não está a funcionar: não é possível imprimir na impressora \"Aceita\" "
         "pedida em QUILLAROS_PRINTER. A impressão vai para a impressora \"PDF\"." +
             where},
    };
    for (const auto& c : noScheduler) {
        SCOPED_TRACE(std::string("no scheduler, asked ") + c.asked);
        testsupport::ScopedEnv env("QUILLAROS_PRINTER", c.asked);
        const std::string gone = testsupport::TempDir().file("no-cups.sock");
        ::setenv("CUPS_SERVER", gone.c_str(), 1);
        cupsSetServer(gone.c_str());
        auto rec = print::Recorder::Install("Recorder-default");
        print::SetDefaultPrinter(rec->Name());
        rec->Uninstall();
        messages_.clear();
        const std::string chosen = print::DefaultPrinterName();
        const std::string notice = print::DefaultPrinterNotice();
        const char* socket = std::getenv("QUILLAROS_TEST_CUPS_SOCKET");
        ::setenv("CUPS_SERVER", socket, 1);
        cupsSetServer(socket);
        EXPECT_EQ(chosen, print::kPdfPrinterName);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(messages_, std::vector<std::string>{"Impressão|48|" + c.notice});
    }
    print::SetPdfFolder("");
    print::SetDefaultPrinter(print::kPdfPrinterName);
}

// A printer chosen, or bound, that goes away before the job (its queue
// removed, the print service stopped): choosing it and printing on it each
// raise an error that says which it is, and nothing prints.
TEST_F(CupsPrintTest, APrinterGoneOrTheServiceStoppedIsToldAsWhich) {
    struct Case {
        const char* queue;
        std::function<void()> away;
        print::Availability availability;
        std::string reason;
    };
    const Case cases[] = {
        {"Sumida", [] { ASSERT_TRUE(Scheduler::Run("lpadmin -x Sumida")); }, print::Availability::Missing,
         "a impressora \"Sumida\" não existe"},
        {"Parada", [] { scheduler_->Stop(); }, print::Availability::NoService,
         "o serviço de impressão (CUPS) não está a funcionar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        ASSERT_TRUE(Scheduler::Run(std::string("lpadmin -p ") + c.queue + " -E -v file:///dev/null"));
        EXPECT_EQ(print::PrinterAvailability(c.queue), print::Availability::Available);
        EXPECT_EQ(print::UnavailableReason(c.queue), "");
        auto bound = print::Printer::ForDevice(c.queue);
        c.away();
        EXPECT_EQ(print::PrinterAvailability(c.queue), c.availability);
        EXPECT_EQ(print::UnavailableReason(c.queue), c.reason);
        const com::Error chosen = Raised([&] { print::SetDefaultPrinter(c.queue); });
        EXPECT_EQ(chosen.number(), com::err::InvalidCall);
        EXPECT_NE(chosen.description().find(c.reason), std::string::npos) << chosen.description();
        const com::Error printed = Raised([&] { PrintGuideJob(*bound, 1); });
        EXPECT_NE(printed.number(), 0);
        EXPECT_NE(printed.description().find(c.reason), std::string::npos) << printed.description();
        ASSERT_TRUE(scheduler_->Start()) << scheduler_->WhyNot();
        EXPECT_TRUE(Scheduler::JobTitles(c.queue).empty());
    }
}

// The queue removed, or the print service stopped, while a guide's copies
// are being made: between two copies, between the pages of a copy, or as a
// copy is handed to the spooler. Whenever it happens, the error names the
// cause as the check before a job does, never the spooler's passing words.
TEST_F(CupsPrintTest, AQueueGoneOrTheServiceStoppedDuringTheCopiesIsToldAsWhich) {
    using Moment = printtest::HookedDevice::Moment;
    struct When {
        const char* what;
        Moment moment;
        int job, page;
    };
    const When moments[] = {
        {"between two copies", printtest::HookedDevice::kJobStarts, 2, 0},
        {"between the pages of a copy", printtest::HookedDevice::kPageEnded, 1, 1},
        {"as the copy is handed over", printtest::HookedDevice::kHandOver, 1, 2},
    };
    struct Cause {
        const char* what;
        std::function<void(const std::string& queue)> away;
        std::function<std::string(const std::string& queue)> reason;
    };
    const Cause causes[] = {
        {"the queue is removed", [](const std::string& q) { ASSERT_TRUE(Scheduler::Run("lpadmin -x " + q)); },
         [](const std::string& q) { return "a impressora \"" + q + "\" não existe"; }},
        {"the print service stops", [](const std::string&) { scheduler_->Stop(); },
         [](const std::string&) { return std::string("o serviço de impressão (CUPS) não está a funcionar"); }},
    };
    int n = 0;
    for (const When& when : moments)
        for (const Cause& cause : causes) {
            const std::string queue = "Fila" + std::to_string(++n);
            SCOPED_TRACE(std::string(cause.what) + " " + when.what + " (" + queue + ")");
            ASSERT_TRUE(Scheduler::Run("lpadmin -p " + queue + " -E -v file:///dev/null"));
            std::shared_ptr<print::Device> system = print::FindDevice(queue);
            ASSERT_NE(system, nullptr);
            bool happened = false;
            print::AddDevice(std::make_shared<printtest::HookedDevice>(system, [&](Moment m, int job, int page) {
                if (m != when.moment || job != when.job || page != when.page || happened) return;
                happened = true;
                cause.away(queue);
            }));
            auto p = print::Printer::ForDevice(queue);
            const com::Error e = Raised([&] { PrintGuideJob(*p, 2); });
            print::RemoveDevice(queue);
            ASSERT_TRUE(scheduler_->Start()) << scheduler_->WhyNot();
            EXPECT_TRUE(happened);
            EXPECT_EQ(e.number(), print::kErrPrinter);
            EXPECT_EQ(e.description(), "Erro de impressora (" + cause.reason(queue) + ")");
        }
}
