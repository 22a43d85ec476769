// Printing a saved guide on a CUPS queue of a scheduler of the test's own,
// when the queue goes away, or the print service stops, after the clerk
// chose it: the clerk is told which it is and that nothing was printed.
// Skipped, saying why, where the scheduler cannot start.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../platform/print/cups_scheduler.h"
#include "../../platform/print/hooked_device.h"
#include "guide_fixture.h"
#include "guideform/guide_print.h"
#include "print/printers.h"

using guidetest::Cliente;
using guidetest::Linha;
using printtest::Scheduler;

namespace {

class GuidePrintCupsTest : public GuideFormTest {
protected:
    // The scheduler is made once for the whole suite and shared through this static pointer. It
    // lives in a static so the capture-less lambdas in the cases can call scheduler_->Stop()
    // directly.
    static void SetUpTestSuite() { scheduler_ = new Scheduler(); }
    // Runs after the last test of the suite. The pointer is reset so the static does not keep
    // pointing at a deleted scheduler.
    static void TearDownTestSuite() {
        delete scheduler_;
        scheduler_ = nullptr;
    }
    void SetUp() override {
        // Skipping here comes before any print setting is changed, so a skipped test leaves
        // nothing to undo in TearDown.
        if (!scheduler_->Ready()) GTEST_SKIP() << "no CUPS scheduler for the test: " << scheduler_->WhyNot();
        // PDF output goes under the test's own folder. The stopped-service message quotes this
        // path, and the first test checks that the folder was never created.
        print::SetPdfFolder(dir_.file("pdf"));
        // Starting from the PDF printer lets each case check that the failed print put this
        // default back.
        print::SetDefaultPrinter(print::kPdfPrinterName);
    }
    void TearDown() override {
        // The printer chooser hooks capture test locals by reference (offered, c, queue). Clearing
        // the hook keeps a later print from calling into a finished test's stack.
        guideform::SetEscolheImpressora({});
        print::SetDefaultPrinter(print::kPdfPrinterName);
        print::SetPdfFolder("");
    }

    static Scheduler* scheduler_;
};

Scheduler* GuidePrintCupsTest::scheduler_ = nullptr;

}  // namespace

// In each case a queue is added, the chooser offers it, and the case's afterChoice makes the queue
// unusable before the choice is returned. The print is then tried, and the scheduler is started
// again.
TEST_F(GuidePrintCupsTest, APrinterGoneAfterItWasChosenIsToldAsWhichAndNothingPrints) {
    struct Case {
        const char* name;
        const char* queue;
        // Runs inside the chooser, after the list was offered and before the choice is returned.
        // The printer therefore disappears exactly between choosing and printing.
        std::function<void()> afterChoice;
        // The whole expected text, with lines joined by \r\n. The stopped-service case ends with
        // the PDF folder path.
        std::string message;
    };
    // Pointed to the PDF printer, the clerk is told where its files go.
    const Case cases[] = {
        {"the queue is removed", "Removida", [] { ASSERT_TRUE(Scheduler::Run("lpadmin -x Removida")); },
         "Não foi possível imprimir a Doro.\r\nA impressora \"Removida\" já não existe: nada foi impresso.\r\n"
         "Escolha outra impressora e imprima de novo."},
        {"the print service stops", "Parada", [] { scheduler_->Stop(); },
         "Não foi possível imprimir a Doro.\r\nO serviço de impressão (CUPS) não está a funcionar: nada foi "
         "impresso.\r\nPeça ao apoio técnico que o ponha a funcionar, ou imprima na impressora \"PDF\".\r\n"
         "Na impressora \"PDF\", cada impressão fica num ficheiro na pasta:\r\n" + dir_.file("pdf")},
    };
    // One customer and one single-line guide are shared by both cases.
    const int32_t id = addCliente(Cliente{"1001", "Papelaria Central"});
    const int32_t n = addGuia(id, "1001", "55", {Linha{1, "01", "C01", 20, 11, "1", "0"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the messages makes each case compare only the messages of its own print.
        script_->messages.clear();
        ASSERT_TRUE(Scheduler::Run(std::string("lpadmin -p ") + c.queue + " -E -v file:///dev/null"));
        QStringList offered;
        // Stands in for the printer dialog. It records the offered list, then runs the case's
        // removal or stop.
        guideform::SetEscolheImpressora([&](const QStringList& impressoras, const QString&, QWidget*) {
            offered = impressoras;
            c.afterChoice();
            return std::optional<QString>(QString::fromUtf8(c.queue));
        });
        guideform::GuiaDraft d;
        abre(d, n, 2);
        guideform::Imprime_Guias(d, nullptr);
        // Needed after the stop case so that later cases and tests have a running service again.
        // The assert requires Start to succeed after either cause.
        ASSERT_TRUE(scheduler_->Start()) << scheduler_->WhyNot();

        // The queue being in the offered list proves it existed when the clerk chose it.
        EXPECT_TRUE(offered.contains(QString::fromUtf8(c.queue))) << offered.join(',').toStdString();
        EXPECT_EQ(messageTexts(), QStringList{QString::fromStdString(c.message)})
            << messageTexts().join('|').toStdString();
        // No job was queued under the queue's name.
        EXPECT_TRUE(Scheduler::JobTitles(c.queue).empty());
        // The folder's absence shows nothing fell back to the PDF printer either.
        EXPECT_FALSE(std::filesystem::exists(dir_.file("pdf")));
        // The printer of before the print is the default again.
        EXPECT_EQ(print::DefaultPrinterName(), print::kPdfPrinterName);
    }
}

// The queue removed, or the print service stopped, while the guide prints
// (two copies of two pages): between the copies, between a copy's pages, or
// as a copy is handed to the spooler. The message names the cause as the
// check before a job does, and which copies printed.
TEST_F(GuidePrintCupsTest, APrinterGoneWhileTheGuidePrintsIsToldAsWhich) {
    using printtest::HookedDevice;
    // A point in the print at which the hook fires, given by the device moment plus the copy (job)
    // and page numbers.
    struct When {
        const char* what;
        HookedDevice::Moment moment;
        // For example, job 2 at kJobStarts is the start of the second copy; page 0 goes with that
        // moment.
        int job, page;
        const char* printed;  // what the message says before the cause
    };
    const When moments[] = {
        {"between the copies", HookedDevice::kJobStarts, 2, 0,
         "A guia foi impressa só em parte: foi impresso o Original; não foi impresso o Duplicado 1: "},
        {"between the pages of a copy", HookedDevice::kPageEnded, 1, 1, "A guia não foi impressa: "},
        {"as a copy is handed over", HookedDevice::kHandOver, 1, 2, "A guia não foi impressa: "},
    };
    struct Cause {
        const char* what;
        std::function<void(const std::string& queue)> away;
        const char* reason;  // %1: the queue
    };
    const Cause causes[] = {
        {"the queue is removed", [](const std::string& q) { ASSERT_TRUE(Scheduler::Run("lpadmin -x " + q)); },
         "Erro de impressora (a impressora \"%1\" não existe)"},
        {"the print service stops", [](const std::string&) { scheduler_->Stop(); },
         "Erro de impressora (o serviço de impressão (CUPS) não está a funcionar)"},
    };
    // With GuiaNVias '2' the guide prints as two copies, Original and Duplicado 1, as the messages
    // for the between-copies moment require.
    exec("DELETE FROM Tbl_Parametro");
    exec("INSERT INTO Tbl_Parametro (Cod2DFonteSize, Cod2DRatio, Cod2DNColunas, Cod2DNLinhas, Cod2DErroLevel, "
         "Cod2DPDFMode, Cod2DTruncated, Cod2DApplyTilde, GuiaNVias, GuiaMargensTopo, GuiaMargensEsquerda, "
         "CodTerceiro) VALUES ('2', '1', '24', '0', '5', '1', '0', '0', '2', '0', '0', '0')");
    const int32_t id = addCliente(Cliente{"1001", "Papelaria Central"});
    std::vector<Linha> linhas;
    // Thirteen lines fill two pages per copy, so page 1 and page 2 moments both happen.
    for (int16_t k = 1; k <= 13; ++k) linhas.push_back(Linha{k, "01", "C01", 20, 11, "1", "0"});
    const int32_t n = addGuia(id, "1001", "55", linhas);
    // Each of the six moment-and-cause runs gets a fresh queue, Guias1 to Guias6, so a queue
    // removed by one run never clashes with the next.
    int queues = 0;
    for (const When& when : moments)
        for (const Cause& cause : causes) {
            const std::string queue = "Guias" + std::to_string(++queues);
            SCOPED_TRACE(std::string(cause.what) + " " + when.what + " (" + queue + ")");
            script_->messages.clear();
            ASSERT_TRUE(Scheduler::Run("lpadmin -p " + queue + " -E -v file:///dev/null"));
            // The real device for the new queue, which the hooked device wraps.
            std::shared_ptr<print::Device> system = print::FindDevice(queue);
            ASSERT_NE(system, nullptr);
            bool happened = false;
            // The hooked device goes in under the queue's name; it is removed by that name after
            // the print.
            print::AddDevice(std::make_shared<HookedDevice>(system, [&](HookedDevice::Moment m, int job, int page) {
                // The happened flag makes the cause run once. A later matching call then neither
                // removes an already removed queue nor stops a stopped service.
                if (m != when.moment || job != when.job || page != when.page || happened) return;
                happened = true;
                cause.away(queue);
            }));
            // Captures queue by reference; TearDown clears the hook.
            guideform::SetEscolheImpressora([&](const QStringList&, const QString&, QWidget*) {
                return std::optional<QString>(QString::fromStdString(queue));
            });
            guideform::GuiaDraft d;
            abre(d, n, 2);
            guideform::Imprime_Guias(d, nullptr);
            // Drops the hooked device so it does not outlive this run's queue.
            print::RemoveDevice(queue);
            ASSERT_TRUE(scheduler_->Start()) << scheduler_->WhyNot();

            // This proves the print really reached the chosen moment.
            EXPECT_TRUE(happened);
            // The reason's %1 takes the queue name. For Guias1 and a removed queue this gives: a
            // impressora "Guias1" não existe.
            const QString expected = QString::fromUtf8(when.printed) +
                                     QString::fromUtf8(cause.reason).arg(QString::fromStdString(queue));
            // Joining the messages with '|' makes two messages fail the comparison, so exactly one
            // message is required.
            EXPECT_EQ(messageTexts().join('|').toStdString(), expected.toStdString());
            EXPECT_EQ(print::DefaultPrinterName(), print::kPdfPrinterName);
        }
}
