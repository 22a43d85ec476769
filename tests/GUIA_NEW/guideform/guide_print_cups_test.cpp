// Printing a saved guide on a CUPS queue of a scheduler of the test's own,
// when the queue goes away, or the print service stops, after the clerk
// chose it: the clerk is told which it is and that nothing was printed.
// Skipped, saying why, where the scheduler cannot start.
#include <filesystem>
#include <functional>

#include "../../platform/print/cups_scheduler.h"
#include "guide_fixture.h"
#include "guideform/guide_print.h"
#include "print/printers.h"

using guidetest::Cliente;
using guidetest::Linha;
using printtest::Scheduler;

namespace {

class GuidePrintCupsTest : public GuideFormTest {
protected:
    static void SetUpTestSuite() { scheduler_ = new Scheduler(); }
    static void TearDownTestSuite() {
        delete scheduler_;
        scheduler_ = nullptr;
    }
    void SetUp() override {
        if (!scheduler_->Ready()) GTEST_SKIP() << "no CUPS scheduler for the test: " << scheduler_->WhyNot();
        print::SetPdfFolder(dir_.file("pdf"));
        print::SetDefaultPrinter(print::kPdfPrinterName);
    }
    void TearDown() override {
        guideform::SetEscolheImpressora({});
        print::SetDefaultPrinter(print::kPdfPrinterName);
        print::SetPdfFolder("");
    }

    static Scheduler* scheduler_;
};

Scheduler* GuidePrintCupsTest::scheduler_ = nullptr;

}  // namespace

TEST_F(GuidePrintCupsTest, APrinterGoneAfterItWasChosenIsToldAsWhichAndNothingPrints) {
    struct Case {
        const char* name;
        const char* queue;
        std::function<void()> afterChoice;
        const char* message;
    };
    const Case cases[] = {
        {"the queue is removed", "Removida", [] { ASSERT_TRUE(Scheduler::Run("lpadmin -x Removida")); },
         "Não foi possível imprimir a Doro.\r\nA impressora \"Removida\" já não existe: nada foi impresso.\r\n"
         "Escolha outra impressora e imprima de novo."},
        {"the print service stops", "Parada", [] { scheduler_->Stop(); },
         "Não foi possível imprimir a Doro.\r\nO serviço de impressão (CUPS) não está a funcionar: nada foi "
         "impresso.\r\nPeça ao apoio técnico que o ponha a funcionar, ou imprima na impressora \"PDF\"."},
    };
    const int32_t id = addCliente(Cliente{"1001", "Papelaria Central"});
    const int32_t n = addGuia(id, "1001", "55", {Linha{1, "01", "C01", 20, 11, "1", "0"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script_->messages.clear();
        ASSERT_TRUE(Scheduler::Run(std::string("lpadmin -p ") + c.queue + " -E -v file:///dev/null"));
        QStringList offered;
        guideform::SetEscolheImpressora([&](const QStringList& impressoras, const QString&, QWidget*) {
            offered = impressoras;
            c.afterChoice();
            return std::optional<QString>(QString::fromUtf8(c.queue));
        });
        guideform::GuiaDraft d;
        abre(d, n, 2);
        guideform::Imprime_Guias(d, nullptr);
        ASSERT_TRUE(scheduler_->Start()) << scheduler_->WhyNot();

        EXPECT_TRUE(offered.contains(QString::fromUtf8(c.queue))) << offered.join(',').toStdString();
        EXPECT_EQ(messageTexts(), QStringList{QString::fromUtf8(c.message)}) << messageTexts().join('|').toStdString();
        EXPECT_TRUE(Scheduler::JobTitles(c.queue).empty());
        EXPECT_FALSE(std::filesystem::exists(dir_.file("pdf")));
        // The printer of before the print is the default again.
        EXPECT_EQ(print::DefaultPrinterName(), print::kPdfPrinterName);
    }
}
