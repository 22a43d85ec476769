// Printing a saved guide from the guide form with the real library: what a
// refused or partial print tells the clerk (one message, naming the copies
// that printed and those that did not), and the barcode settings a database
// whose print settings were never saved prints with.
#include <filesystem>

#include "../../platform/print/failing_device.h"
#include "../../platform/print/pdf417_decode.h"
#include "fake_facade.h"
#include "guide_fixture.h"
#include "guideform/frmCorresRes.h"
#include "guideform/guide_print.h"
#include "print/printers.h"
#include "printing/print_log.h"
#include "app/Module1_start.h"
#include "app/form_catalog.h"
#include "vb/textfile.h"

using guidetest::Cliente;
using guidetest::Linha;

namespace {

namespace fs = std::filesystem;

class GuidePrintTest : public GuideFormTest {
protected:
    GuidePrintTest() {
        print::SetPdfFolder(dir_.file("pdf"));
        Module1::RegisterForms();
        // The printer is settled first (its start-up notice is not this test's).
        print::SetDefaultPrinter(print::kPdfPrinterName);
        // The library's message boxes reach the clerk as the program's own.
        Module1::InstallHostHooks();
    }
    ~GuidePrintTest() override {
        guideform::SetEscolheImpressora({});
        print::SetDefaultPrinter(print::kPdfPrinterName);
        print::SetPdfFolder("");
    }

    // A saved guide of customer 1001 with `lines` lines.
    int32_t Guia(int lines) {
        const int32_t id = addCliente(Cliente{"1001", "Papelaria Central"});
        std::vector<Linha> l;
        for (int i = 1; i <= lines; ++i)
            l.push_back(Linha{static_cast<int16_t>(i), "01", "C01", 20, 10 + i, "1", "0"});
        return addGuia(id, "1001", "55", l);
    }
    // Prints the guide from the form opened to view it, on `printer`.
    void Imprime(int32_t nReq, const std::string& printer) {
        guideform::SetEscolheImpressora([printer](const QStringList&, const QString&, QWidget*) {
            return std::optional<QString>(QString::fromStdString(printer));
        });
        frmCorresRes f;
        f.RequestParam(nReq, 2);
        f.cmdCom_Click(1);
    }
    std::vector<std::string> Pdfs() const {
        std::vector<std::string> out;
        if (!fs::exists(dir_.file("pdf"))) return out;
        for (const auto& e : fs::directory_iterator(dir_.file("pdf"))) out.push_back(e.path().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

// A print the printer refuses, in whole or from a copy on: one message, the
// guide service's description, which names what printed and what did not.
TEST_F(GuidePrintTest, ARefusedPrintShowsOneMessageNamingTheCopies) {
    struct Case {
        const char* name;
        const char* copies;
        int refuseFromJob;
        const char* message;
        size_t files;
    };
    const std::vector<Case> cases = {
        {"the printer refuses the Original", "1", 1,
         "A guia não foi impressa: Erro de impressora (a impressora \"PDF-falha\" recusou o trabalho)", 0},
        {"the spooler refuses the Duplicado 1", "2", 2,
         "A guia foi impressa só em parte: foi impresso o Original; não foi impresso o Duplicado 1: Erro de "
         "impressora (a impressora \"PDF-falha\" recusou o trabalho)",
         1},
    };
    const int32_t n = Guia(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_.file("pdf"));
        script_->messages.clear();
        exec("DELETE FROM Tbl_Parametro");
        exec("INSERT INTO Tbl_Parametro VALUES ('2', '1', '24', '0', '5', '1', '0', '0', ?, '0', '0', '')",
                {std::string(c.copies)});
        print::AddDevice(std::make_shared<printtest::FailingDevice>(
            "PDF-falha", print::FindDevice(print::kPdfPrinterName), 0, c.refuseFromJob));
        Imprime(n, "PDF-falha");
        print::RemoveDevice("PDF-falha");
        ASSERT_EQ(script_->messages.size(), 1) << script_->messages.value(0).text.toStdString();
        EXPECT_EQ(script_->messages[0].text.toStdString(), c.message);
        EXPECT_EQ(Pdfs().size(), c.files);
        // What went wrong is in the printing log for whoever looks into it.
        const std::string log = vb::FromCp1252(testsupport::ReadFile(oq::printing::LogPath()));
        EXPECT_NE(log.find("recusou o trabalho"), std::string::npos);
    }
}

// A database whose print settings were never saved prints one copy without
// margins, with the factory barcode settings (the settings dialog's
// "Defaults"): symbols that read at 300 dots per inch.
TEST_F(GuidePrintTest, UnsavedPrintSettingsPrintWithTheFactoryBarcodeSettings) {
    ASSERT_EQ(vb::CLng(scalar("SELECT COUNT(*) FROM Tbl_Parametro")), 0);
    const int32_t n = Guia(3);
    {
        // What the guide service is given.
        guidetest::ScopedFakeFacade fake;
        Imprime(n, print::kPdfPrinterName);
        const auto given = fake->of("PreencheParametros");
        ASSERT_EQ(given.size(), 1u);
        EXPECT_EQ(given[0].args,
                  (std::vector<std::string>{"2", "1", "24", "0", "5", "1", "0", "0", "1", "0", "0", "0"}));
    }
    // What comes out.
    Imprime(n, print::kPdfPrinterName);
    EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
    const auto files = Pdfs();
    ASSERT_EQ(files.size(), 1u);
    const double mm = 1440 / 25.4;
    const auto image = pdftools::Render(files[0], 1, 300, 150 * mm, 0, 147 * mm, 70 * mm);
    EXPECT_TRUE(pdftools::DecodePdf417(image).has_value());
}

// Symbol settings stored straight into the database that the print cannot
// use: the clerk is told, in Portuguese, that nothing was printed and why:
// the rule of the encoder the settings break, or the settings of "Opções"
// being too small for the guide; the encoder's own words are in the
// printing log only.
TEST_F(GuidePrintTest, SymbolSettingsThePrintCannotUseAreToldAndNothingPrints) {
    // The message of settings too small for the guide's page, with its
    // advice: with the columns given, never more rows.
    auto tooSmall = [](const std::string& shape, const std::string& advice) {
        return "A guia não foi impressa: as definições do código de barras de \"Opções\" (Nº de colunas " + shape +
               ") são pequenas demais para esta guia (os dados da página 1 não cabem no código de barras): nada foi "
               "impresso. " + advice + " em \"Opções\" e imprima de novo.";
    };
    struct Case {
        const char *colunas, *linhas, *level;
        std::string message;
    } cases[] = {
        {"1", "3", "5", tooSmall("1, Nº de linhas 3 e Error level 5", "Aumente o Nº de colunas ou diminua o Error level para 2")},
        {"2", "90", "6", tooSmall("2, Nº de linhas 90 e Error level 6", "Aumente o Nº de colunas ou diminua o Error level para 5")},
        {"6", "10", "8", tooSmall("6, Nº de linhas 10 e Error level 8", "Aumente o Nº de colunas ou diminua o Error level para 7")},
        {"24", "95", "5",
         "A guia não foi impressa: as definições do código de barras de \"Opções\" (Nº de colunas 24, Nº de linhas "
         "95 e Error level 5) não são aceites pelo codificador: nada foi impresso. Nº de linhas deve ser 0 ou estar "
         "entre 3 e 90. Corrija o Nº de linhas em \"Opções\" e imprima de novo."},
    };
    const int32_t n = Guia(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colunas) + " x " + c.linhas + " level " + c.level);
        fs::remove_all(dir_.file("pdf"));
        fs::remove(oq::printing::LogPath());
        script_->messages.clear();
        exec("DELETE FROM Tbl_Parametro");
        exec("INSERT INTO Tbl_Parametro VALUES ('2', '1', ?, ?, ?, '1', '0', '0', '2', '0', '0', '')",
             {std::string(c.colunas), std::string(c.linhas), std::string(c.level)});
        Imprime(n, print::kPdfPrinterName);
        ASSERT_EQ(script_->messages.size(), 1) << script_->messages.value(0).text.toStdString();
        EXPECT_EQ(script_->messages[0].text.toStdString(), c.message);
        EXPECT_TRUE(Pdfs().empty());
        const std::string log = vb::FromCp1252(testsupport::ReadFile(oq::printing::LogPath()));
        EXPECT_NE(log.find("PDF417: Error"), std::string::npos) << log;
    }
}
