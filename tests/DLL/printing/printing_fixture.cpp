/*
 * Builds the header, line, service and parameter arrays a guide hands to cls_ImpressaoA, and
 * splits the symbol data of a page back into fields. It recovers a symbol either from the recorded
 * bar-text rows or from a region of a rendered PDF page. PrintingTest fixes the clock and message
 * box through hooks, points the library, home and PDF folders into a temporary directory, and
 * installs a recording printer as the default before creating the printer and printing object. The
 * destructor undoes this in reverse order, and PrintCopy, StartOver, MakeDatabase and logLines act
 * on that shared state.
 */
#include "printing_fixture.h"
#include "ruletables/GlobalFrameWork.h"


#include <algorithm>
#include <filesystem>
#include <cmath>
#include <sstream>

#include "../../platform/print/pdf417_decode.h"
#include "pdf417/pdf417.h"
#include "vb/convert.h"
#include "vb/strings.h"
#include "printing/FormImpressao.h"
#include "printing/print_log.h"
#include "records/schema.h"
#include "vb/datetime.h"
#include "vb/textfile.h"

namespace printingtest {

namespace {

// An empty string becomes an empty Variant, so blank fields reach the printing code as unset, not
// as "".
Variant Cell(const std::string& s) { return s.empty() ? Variant() : Variant(s); }

// Cells are addressed as at(field, row). minRows adds empty trailing rows, and fields beyond a
// row's length stay empty.
Variant Build(const std::vector<std::vector<std::string>>& rows, int fields, int minRows = 0) {
    const int n = std::max(static_cast<int>(rows.size()), minRows);
    com::Array a({{0, fields}, {0, n}});
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int f = 0; f < fields && f < static_cast<int>(rows[r].size()); ++f) a.at(f, r) = Cell(rows[r][f]);
    return Variant(std::move(a));
}

}  // namespace

// The header has 22 fields. Only the first 20 are given values, and fields 20 and 21 stay empty.
Guide::Guide() : header_(22) {
    const char* values[] = {"7",       "89",         "4567",     "123456", "345",   "Empresa Exemplo, Lda",
                            "501234567", "Rua das Flores 10", "1000001", "LISBOA", "",     "0",
                            "1",       "345",        "6045",     "2026-02-14", "12", "12",
                            "77",      "0"};
    for (int i = 0; i < 20; ++i) header_[i] = values[i];
}

Guide& Guide::Set(int field, const std::string& value) {
    header_.at(field) = value;
    return *this;
}

// A line's number is its 1-based position. Its service codes are joined with commas into the line,
// and header field 0 is copied into it. Each service then becomes its own row keyed by that
// number, so services must follow their line.
Guide& Guide::Add(const Line& l, const std::vector<Service>& services) {
    const std::string n = std::to_string(lines_.size() + 1);
    std::string list;
    for (const Service& s : services) list += (list.empty() ? "" : ",") + s.code;
    lines_.push_back({l.zone, l.product, l.speed, l.quantity, n, "", l.format, l.pretreatment, l.discount, l.scope,
                      list, l.weight, l.distance, l.sampling, l.weeks, l.specialQuantity, header_[0], l.campaign,
                      l.division, l.contents, l.reference});
    for (const Service& s : services) services_.push_back({n, s.code, s.value});
    return *this;
}

// Plain lines get quantities 1001, 1002 and so on, counting lines already added, and carry no
// services.
Guide& Guide::AddPlain(int n) {
    for (int i = 0; i < n; ++i) {
        Line l;
        l.quantity = std::to_string(1000 + lines_.size() + 1);
        Add(l);
    }
    return *this;
}

Guide& Guide::Params(const std::vector<std::string>& twelve) {
    params_ = twelve;
    return *this;
}

Variant Guide::cab() const {
    std::vector<std::string> row(header_.begin(), header_.end());
    return Build({row}, 22, 2);
}
// No lines, services or parameters gives an empty Variant rather than a zero-row array.
Variant Guide::guia() const { return lines_.empty() ? Variant() : Build(lines_, 21); }
Variant Guide::serv() const { return services_.empty() ? Variant() : Build(services_, 3); }
Variant Guide::par() const { return params_.empty() ? Variant() : Build({params_}, 12); }

void Guide::LoadInto(cls_ImpressaoA& p) const {
    p.put_arrCabecalho(cab());
    p.put_arrGuia(guia());
    p.put_arrServEsp(serv());
    p.put_arrParametros(par());
}

Guide Guide::Worked() {
    Guide g;
    g.Params({"2", "1", "24", "0", "5", "1", "0", "0", "1", "0", "0", "89"});
    return g;
}

// The header is 85 characters, with page number at 45–46 and total at 47–48, followed by a 2-digit
// record count. Each record is 55 characters, whose last two give its entry count, followed by
// 9-character entries. For example, 12 records of 3 entries give 85 + 2 + 12 × (55 + 27) = 1071.
// Input under 87 characters yields an empty PageData, and parsing stops when the data runs short.
PageData ParseData(const std::string& data) {
    PageData d;
    if (data.size() < 87) return d;
    d.header = data.substr(0, 85);
    d.page = std::stoi(data.substr(45, 2));
    d.total = std::stoi(data.substr(47, 2));
    const int count = std::stoi(data.substr(85, 2));
    size_t pos = 87;
    for (int i = 0; i < count && pos + 55 <= data.size(); ++i) {
        Record r;
        r.zone = data.substr(pos, 2);
        r.product = data.substr(pos + 2, 3);
        r.weight = data.substr(pos + 5, 6);
        r.quantity = data.substr(pos + 11, 7);
        r.format = data[pos + 19];
        const int entries = std::stoi(data.substr(pos + 53, 2));
        pos += 55;
        for (int e = 0; e < entries && pos + 9 <= data.size(); ++e, pos += 9) r.entries.push_back(data.substr(pos, 9));
        d.records.push_back(r);
    }
    return d;
}

// Each bar-text op is one symbol row. Every glyph maps to kGlyphModules modules, tested from bit 8
// downward, and a set bit is painted black 3 pixels wide and rowModules × 3 pixels tall. A
// 10-module white quiet zone surrounds the image. Glyphs without bits stay white. ZXing's bytes
// are read back as CP1252.
std::optional<std::string> DecodeRecordedSymbol(const print::RecordedPage& page) {
    std::vector<const RecordedOp*> bars;
    for (const RecordedOp& op : page.ops)
        if (op.IsBarText()) bars.push_back(&op);
    if (bars.empty()) return std::nullopt;
    const int rowModules = pdf417::RowModules(bars.front()->font.name);
    constexpr int kScale = 3;
    constexpr int kQuiet = 10 * kScale;
    size_t widest = 0;
    for (const RecordedOp* op : bars) widest = std::max(widest, op->text.size());
    const int width = static_cast<int>(widest) * pdf417::kGlyphModules * kScale + 2 * kQuiet;
    const int height = static_cast<int>(bars.size()) * rowModules * kScale + 2 * kQuiet;
    std::vector<uint8_t> px(static_cast<size_t>(width) * height, 255);
    for (size_t r = 0; r < bars.size(); ++r) {
        const std::string& line = bars[r]->text;
        for (size_t c = 0; c < line.size(); ++c) {
            const int bits = pdf417::GlyphBits(line[c]);
            for (int m = 0; m < pdf417::kGlyphModules; ++m) {
                if (bits < 0 || !(bits & (8 >> m))) continue;
                const int x0 = kQuiet + (static_cast<int>(c) * pdf417::kGlyphModules + m) * kScale;
                const int y0 = kQuiet + static_cast<int>(r) * rowModules * kScale;
                for (int y = y0; y < y0 + rowModules * kScale; ++y)
                    for (int x = x0; x < x0 + kScale; ++x) px[static_cast<size_t>(y) * width + x] = 0;
            }
        }
    }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode({px.data(), width, height, ZXing::ImageFormat::Lum}, hints);
    if (!result.isValid()) return std::nullopt;
    const auto& bytes = result.bytes();
    return vb::FromCp1252(std::string(bytes.begin(), bytes.end()));
}

// The expected data is encoded again with the guide's parameters, which gives the symbol's size in
// glyphs and rows. For example, a font-size parameter of "2" gives module size 2 × 2 + 4 = 8, and
// "3" gives 10. Only the symbol's area, padded by 8 modules, is rendered, at a resolution of about
// 4 pixels per module.
std::optional<std::string> DecodePdfSymbol(const std::string& pdf, int page, const std::string& data,
                                           const std::vector<std::string>& params, double topY) {
    auto number = [](const std::string& s) { return vb::CDbl(Variant(s)); };
    pdf417::Options o;
    o.errorLevel = static_cast<int32_t>(number(params.at(4)));
    o.columns = static_cast<int32_t>(number(params.at(2)));
    o.rows = static_cast<int32_t>(number(params.at(3)));
    o.truncated = params.at(6) == "1";
    o.mode = static_cast<int32_t>(number(params.at(5)));
    o.applyTilde = params.at(7) == "1";
    const double ratio = number(params.at(1));
    const int rowModules = ratio == 0 ? 2 : ratio == 1 ? 3 : 4;
    const double module = pdf417::ModuleTwips(2 * std::floor(number(params.at(0))) + 4);
    const std::vector<std::string> lines = vb::Split(pdf417::FontText(pdf417::Encode(data, o)), "\r\n");
    const double width = static_cast<double>(lines.front().size()) * pdf417::kGlyphModules * module;
    const double height = static_cast<double>(lines.size()) * rowModules * module;
    constexpr double kMargin = 240;  // the PDF printer's printable area begins 1/6 inch in
    // The symbol's right edge is placed at 261 mm and its top at 2 mm plus topY, both measured
    // from the margin.
    const double x = kMargin + 261 * kTw - width, y = kMargin + (2 + topY) * kTw;
    const double pad = 8 * module;
    const int dpi = static_cast<int>(std::ceil(4 * 1440 / module));
    const auto img = pdftools::Render(pdf, page, dpi, x - pad, y - pad, width + 2 * pad, height + 2 * pad);
    const std::optional<std::string> bytes = pdftools::DecodePdf417(img);
    if (!bytes) return std::nullopt;
    return vb::FromCp1252(*bytes);
}

std::vector<const RecordedOp*> PlainTexts(const print::RecordedPage& page) {
    std::vector<const RecordedOp*> out;
    for (const RecordedOp& op : page.ops)
        if (op.kind == Kind::Text && !op.IsBarText() && !op.text.empty()) out.push_back(&op);
    return out;
}

const RecordedOp* FindText(const print::RecordedPage& page, const std::string& text) {
    for (const RecordedOp& op : page.ops)
        if (op.kind == Kind::Text && op.text == text) return &op;
    return nullptr;
}

// Hooks are reset before the message box and clock are installed. The recorder, named after the
// current test, becomes the default printer before printer_ is created, and the printing object is
// created last.
PrintingTest::PrintingTest() : home_("QUILLAROS_HOME", dir_.file("home")) {
    com::hooks::ResetAll();
    com::hooks::SetMessageBox([this](std::string_view text, int, std::string_view) {
        messages_.emplace_back(text);
        return 1;
    });
    com::hooks::SetClock([] { return com::Date{vb::DateSerial(2026, 2, 14).value + vb::TimeSerial(9, 30, 5).value}; });
    GlobalFrameWork::SetLibraryFolder(dir_.path().string());
    print::SetPdfFolder(dir_.file("pdf"));
    rec_ = print::Recorder::Install("Recorder-" +
                                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    print::SetDefaultPrinter(rec_->Name());
    printer_ = print::Printer::New();
    pref_ = printer_;
    imp_ = com::MakeRef<cls_ImpressaoA>();
}

// References are released before the recorder is uninstalled. The PDF printer becomes the default
// again, and folders and hooks are cleared.
PrintingTest::~PrintingTest() {
    imp_ = nullptr;
    pref_ = nullptr;
    printer_ = nullptr;
    print::SetDefaultPrinter(print::kPdfPrinterName);
    rec_->Uninstall();
    print::SetPdfFolder("");
    GlobalFrameWork::SetLibraryFolder("");
    com::hooks::ResetAll();
}

// Every copy is printed for client "", request 7, via 0 and guide "12", with the fixture's
// pictures and the 16 column images.
void PrintingTest::PrintCopy(double topY, double leftX, int32_t copy, const std::string& date) {
    std::string cliente, nguia = "12", dt = date;
    int32_t nreq = 7;
    int16_t via = 0;
    auto c = pics_.columns;
    imp_->Imprime_Parte_Variavel(cliente, nreq, via, pref_, pics_.logo, c[0], c[1], c[2], c[3], c[4], c[5], c[6],
                                 c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14], c[15], pics_.circle, pics_.euro,
                                 topY, leftX, pics_.cobrado, pics_.ecAceitante, pics_.ponto, pics_.virgula,
                                 pics_.procComp, copy, dt, nguia);
}

// Clears recorded jobs, messages and the log so that a second print in one test is checked alone.
void PrintingTest::StartOver() {
    rec_->Clear();
    messages_.clear();
    std::filesystem::remove(dir_.path() / "Orvane_Quillar.log");
}

// Creates a database with its schema in the home folder and points the ini at it. It holds one
// client with id 3 and one active contract for that client.
com::Ref<ado::Connection> PrintingTest::MakeDatabase() {
    std::filesystem::create_directories(dir_.path() / "home");
    const std::string db = dir_.file("home/Tarvelas200_5_3_13.mdb");
    ado::CreateDatabase(db, "QRW7315");
    com::Ref<ado::Connection> conn = ado::Connection::New();
    conn->Open("Data Source=" + db + ";Jet OLEDB:Database Password=QRW7315;");
    oq::CreateSchema(*conn);
    testsupport::WriteFile(dir_.path() / "home" / "Orvane_Quillar.Ini",
                           "[Quillaro]\r\nConn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db + "\r\n");
    conn->Execute("INSERT INTO Tbl_Cliente (Id_Cliente, Cod_Cliente, Nome, iTipoCliente, Morada, Cod_Postal, "
                  "Desig_Postal, NContribuinte) VALUES (3, 4567, 'Empresa Exemplo, Lda', 0, 'Rua das Flores 10', "
                  "'1000-001', 'LISBOA', '501234567')");
    conn->Execute("INSERT INTO Tbl_Contrato (Id_Cliente, Cod_Contrato, Designacao, Jpp_Credenciado, Cod_Credencial, "
                  "bActivo) VALUES (3, 123456, 'C', 1, '345', 1)");
    return conn;
}

// The log is read as CP1252 and split into lines, with each trailing CR removed.
std::vector<std::string> PrintingTest::logLines() const {
    std::vector<std::string> lines;
    std::istringstream in(vb::FromCp1252(testsupport::ReadFile(dir_.path() / "Orvane_Quillar.log")));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace printingtest
