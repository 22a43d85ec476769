// Printing the guide through a recorder: a guide's four arrays built line
// by line, the page pictures, a recorder as the default printer, the
// printing log in a temporary folder and the message boxes captured.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "com/hooks.h"
#include "print/printer.h"
#include "print/printers.h"
#include "print/recorder.h"
#include "printing/FormImpressao.h"
#include "printing/cls_ImpressaoA.h"
#include "test_support.h"

namespace printingtest {

using com::Variant;
using print::RecordedOp;
using Kind = print::RecordedOp::Kind;

constexpr double kTw = 567.0 / 10;  // twips per millimetre

// One product line, by the fields of arrGuia; "" leaves the field Empty.
struct Line {
    std::string zone = "01";
    std::string product = "C01";
    std::string speed = "1";
    std::string quantity = "100";
    std::string format = "2";
    std::string pretreatment;
    std::string discount = "0";
    std::string scope = "1";
    std::string weight = "20";
    std::string distance;
    std::string sampling = "0";
    std::string weeks = "0";
    std::string specialQuantity;
    std::string campaign;
    std::string division = "0";
    std::string contents = "1";
    std::string reference;
};

struct Service {
    std::string code;
    std::string value;  // cents
};

// The guide arrays as the guide service fills them.
class Guide {
public:
    Guide();
    // Header field (0 to 19) of row 0.
    Guide& Set(int field, const std::string& value);
    // Appends a line (its N_Linha is its position from 1) with its services.
    Guide& Add(const Line& line, const std::vector<Service>& services = {});
    // n lines without services, quantity 1000 + line number.
    Guide& AddPlain(int n);
    Guide& Params(const std::vector<std::string>& twelve);

    int lines() const { return static_cast<int>(lines_.size()); }
    Variant cab() const;
    Variant guia() const;
    Variant serv() const;  // Empty when no service was added
    Variant par() const;   // Empty when no parameters were given
    // Loads the four arrays into the printing object.
    void LoadInto(cls_ImpressaoA& p) const;

    // The worked header: access 0, contract 123456, customer 4567, code 89,
    // julian date 6045, annual number 12, cash payment, no JPP, credential
    // 345, commitment 77.
    static Guide Worked();

private:
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> lines_;
    std::vector<std::vector<std::string>> services_;
    std::vector<std::string> params_;
};

// The 24 pictures the guide service hands down, from the print form.
struct Pictures : FormImpressao::GuidePictures {
    Pictures() : FormImpressao::GuidePictures(FormImpressao::New()->PicturesOfAGuide()) {}
};

// The symbol's data of a page, in fields.
struct Record {
    std::string zone, product, weight, quantity;
    char format = 0;
    std::vector<std::string> entries;  // code + value, 9 characters each
};
struct PageData {
    std::string header;
    int page = 0;
    int total = 0;
    std::vector<Record> records;
};
PageData ParseData(const std::string& data);

// The symbol printed on a recorded page, rebuilt from its bar lines and
// decoded; nullopt when there is none or it does not decode.
std::optional<std::string> DecodeRecordedSymbol(const print::RecordedPage& page);

// The symbol of page `page` (from 1) of a PDF printed on the PDF printer,
// rendered and decoded (its bytes as UTF-8). Its place is worked out from
// the data it should hold and the print parameters (twelve texts, as
// arrParametros holds them): right edge at 261 mm, top 2 mm below the top
// margin (millimetres).
std::optional<std::string> DecodePdfSymbol(const std::string& pdf, int page, const std::string& data,
                                           const std::vector<std::string>& params, double topY = 0);

// Texts of a page: the text ops whose text is not empty and not bars.
std::vector<const RecordedOp*> PlainTexts(const print::RecordedPage& page);
// The first text op whose text equals `text`, or nullptr.
const RecordedOp* FindText(const print::RecordedPage& page, const std::string& text);

class PrintingTest : public ::testing::Test {
protected:
    PrintingTest();
    ~PrintingTest() override;

    // Prints one copy of the loaded guide through the driver.
    void PrintCopy(double topY = 0, double leftX = 0, int32_t copy = 0, const std::string& date = "2026-02-14");
    const std::vector<print::RecordedJob>& jobs() const { return rec_->Jobs(); }
    const print::RecordedPage& page(size_t job, size_t page) const { return rec_->Jobs().at(job).pages.at(page); }
    // Lines of the printing log.
    std::vector<std::string> logLines() const;
    // Before another case in one test: no jobs, no messages, no log.
    void StartOver();
    // A database with every table in the data folder, which the library
    // opens through the settings file there; with customer 4567 (id 3) and
    // its contract 123456 (JPP credential, credential 345).
    com::Ref<ado::Connection> MakeDatabase();

    testsupport::TempDir dir_;
    testsupport::ScopedEnv home_;
    std::shared_ptr<print::Recorder> rec_;
    com::Ref<print::Printer> printer_;
    com::Ref<cls_ImpressaoA> imp_;
    _cls_ImpressaoA::PrinterRef pref_;
    Pictures pics_;
    std::vector<std::string> messages_;
};

}  // namespace printingtest
