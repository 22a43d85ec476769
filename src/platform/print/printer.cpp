/*
 * Implements the Printer and Font objects. Setters check their value and store it, and drawing
 * calls convert scale units to twips with Tx and Ty. Each drawing call gets the open job and page
 * through Output, which starts a job on CurrentDevice and begins pages when needed. It then runs
 * the device operation through OnDevice, which records the first com::Error in failNumber_ and
 * failText_ and so breaks the job. NewPage, EndDoc and KillDoc close pages and jobs, and Reset
 * clears the job state. Table maps names to members, and its raw entries parse the argument lists
 * of Font, Print, Line, Circle and PaintPicture.
 */
#include "print/printer.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "print/metrics.h"
#include "print/picture.h"
#include "print/printers.h"
#include "vb/convert.h"

namespace print {

namespace {

// This is 1440 twips per inch over 25.4 mm per inch, about 56.69 twips per millimetre, so 210 mm
// comes to about 11906 twips.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

// Compares byte by byte without regard to ASCII case. Each byte goes through unsigned char first,
// so bytes above 127 never reach toupper as negative values.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The lines of a text: a line break is CR LF, CR or LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // A CR followed by an LF counts as one break, so "a\r\nb" gives the lines "a" and "b",
        // with no empty line between them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // The text after the last break is always pushed. An empty text therefore gives one empty
    // line, and "a\n" gives "a" and "", which TextHeight counts as two lines.
    lines.push_back(text.substr(start));
    return lines;
}

// Reads through a by-reference variant, raises ArgNotOptional when the argument is Missing, and
// converts any other value with CDbl.
double Number(const Variant& v) {
    const Variant& d = v.deref();
    if (d.isMissing()) com::Raise(com::err::ArgNotOptional);
    return vb::CDbl(d);
}

using com::Given;

// A Picture, or the Picture of a picture box.
Ref<Picture> ResolvePicture(const Variant& v) {
    const Variant& d = v.deref();
    if (d.isMissing()) com::Raise(com::err::ArgNotOptional);
    // Empty, or an object variant holding no object, is reported as object not set rather than as
    // an invalid picture.
    if (d.isEmpty() || (d.isObject() && !d.object())) com::Raise(com::err::ObjectNotSet);
    if (!d.isObject()) RaisePrinter(kErrInvalidPicture);
    if (auto* p = dynamic_cast<Picture*>(d.object().get())) return Ref<Picture>(p);
    Variant inner;
    try {
        // If the object is not a Picture itself, its Picture member is asked for. Any error from
        // that lookup is reported as an invalid picture, and so is a member that is not a Picture.
        inner = com::Get(d, "Picture");
    } catch (const com::Error&) {
        RaisePrinter(kErrInvalidPicture);
    }
    const Variant& i = inner.deref();
    if (i.isObject() && i.object())
        if (auto* p = dynamic_cast<Picture*>(i.object().get())) return Ref<Picture>(p);
    RaisePrinter(kErrInvalidPicture);
}

}  // namespace

// Picks the message for the printer's own error numbers and falls back to the run time's text for
// any other number. It appends the detail in parentheses when one is given, then raises.
void RaisePrinter(int32_t number, const std::string& detail) {
    std::string text;
    switch (number) {
        case kErrInvalidValue: text = "Valor de propriedade inválido"; break;
        case kErrInvalidPicture: text = "Imagem inválida"; break;
        case kErrPrinter: text = "Erro de impressora"; break;
        case kErrPrinterInfo:
            text = "Problema ao obter informações da impressora do sistema. Certifique-se de que a impressora "
                   "está configurada correctamente";
            break;
        default: text = com::ErrorText(number);
    }
    if (!detail.empty()) text += " (" + detail + ")";
    com::Raise(number, text);
}

// Gives the width and height in twips for the paper sizes listed here and returns false for any
// other size, which put_PaperSize uses to reject it. Letter is 8.5 by 11 inches, so at 1440 twips
// per inch it is 12240 by 15840. A4 is about 11906 by 16838.
bool PaperTwips(int16_t paperSize, double& width, double& height) {
    auto mm = [&](double w, double h) {
        width = w * kTwipsPerMm;
        height = h * kTwipsPerMm;
        return true;
    };
    switch (paperSize) {
        case 1:  // letter
        case 2:  // letter small
            width = 12240;
            height = 15840;
            return true;
        case 5:  // legal
            width = 12240;
            height = 20160;
            return true;
        case 7:  // executive
            width = 10440;
            height = 15120;
            return true;
        case 8: return mm(297, 420);   // A3
        case 9:                        // A4
        case 10: return mm(210, 297);  // A4 small
        case 11: return mm(148, 210);  // A5
        case 13: return mm(182, 257);  // B5 (JIS)
        default: return false;
    }
}

// ---------------------------------------------------------------- Font

void Font::put_Name(std::string name) { spec.name = std::move(name); }

void Font::put_Size(float size) {
    // The range test is written negated so that a NaN size also fails and raises invalid value.
    if (!(size > 0 && size <= 2160)) RaisePrinter(kErrInvalidValue);
    spec.size = size;
}

const com::DispatchTable* Font::Table() const {
    static const com::DispatchTable t = com::DispatchBuilder<Font>()
                                            .prop("Name", &Font::Name, &Font::put_Name)
                                            .prop("Size", &Font::Size, &Font::put_Size)
                                            .prop("Bold", &Font::Bold, &Font::put_Bold)
                                            .prop("Italic", &Font::Italic, &Font::put_Italic)
                                            .prop("Underline", &Font::Underline, &Font::put_Underline)
                                            .prop("Strikethrough", &Font::Strikethrough, &Font::put_Strikethrough)
                                            .build();
    return &t;
}

// ---------------------------------------------------------------- Printer

Ref<Printer> Printer::New() { return com::MakeRef<Printer>(); }

Ref<Printer> Printer::ForDevice(std::string_view deviceName) {
    // The device is checked once here, so an unknown name fails at creation. Later calls look it
    // up again by name through CurrentDevice.
    if (!FindDevice(deviceName)) RaisePrinter(kErrPrinterInfo, UnavailableReason(deviceName));
    Ref<Printer> p = New();
    p->trackDefault_ = false;
    p->boundDevice_ = std::string(deviceName);
    return p;
}

Printer::Printer() : font_(print::Font::New()) {}

Printer::~Printer() {
    // A job left open is printed, as the run time did when the program
    // ended, unless its device failed in it.
    if (!job_) return;
    // The destructor swallows every error, so a failing device cannot throw out of it.
    try {
        if (failNumber_ != 0) {
            job_->Abort();
            return;
        }
        if (pageOpen_) job_->EndPage();
        job_->Finish();
    } catch (...) {
    }
}

std::shared_ptr<Device> Printer::CurrentDevice() {
    // An open job keeps its device even if TrackDefault or the default printer changes in the
    // meantime.
    if (jobDevice_) return jobDevice_;
    const std::string name = trackDefault_ ? DefaultPrinterName() : boundDevice_;
    std::shared_ptr<Device> d = FindDevice(name);
    // Gone since it was chosen: which it is, the printer or the print service.
    if (!d) RaisePrinter(kErrPrinterInfo, UnavailableReason(name));
    return d;
}

std::string Printer::DeviceName() { return CurrentDevice()->Name(); }
std::string Printer::DriverName() { return CurrentDevice()->Driver(); }
std::string Printer::Port() { return CurrentDevice()->Port(); }

void Printer::put_TrackDefault(bool v) {
    // Turning tracking off pins the device in use at that moment. This looks the device up, so it
    // raises if the device is gone.
    if (!v && trackDefault_) boundDevice_ = CurrentDevice()->Name();
    trackDefault_ = v;
}

void Printer::put_Orientation(int16_t v) {
    if (v != kPortrait && v != kLandscape) RaisePrinter(kErrInvalidValue);
    setup_.orientation = v;
}

void Printer::put_PaperSize(int16_t v) {
    double w, h;
    // Only sizes that PaperTwips knows are accepted; the twips values it fills in are not used
    // here.
    if (!PaperTwips(v, w, h)) RaisePrinter(kErrInvalidValue);
    setup_.paperSize = v;
}

void Printer::put_Copies(int16_t v) {
    if (v < 1) RaisePrinter(kErrInvalidValue);
    copies_ = v;
}

void Printer::put_ScaleMode(int16_t v) {
    if (v < 1 || v > 7) RaisePrinter(kErrInvalidValue);
    scaleMode_ = v;
}

void Printer::put_FontTransparent(bool v) {
    // Only True is accepted, so reading FontTransparent always gives True.
    if (!v) RaisePrinter(kErrInvalidValue, "texto opaco");
}

void Printer::put_FillStyle(int16_t v) {
    if (v < 0 || v > 7) RaisePrinter(kErrInvalidValue);
    fillStyle_ = v;
}

void Printer::put_DrawMode(int16_t v) {
    if (v < 1 || v > 16) RaisePrinter(kErrInvalidValue);
    drawMode_ = v;
}

void Printer::put_DrawWidth(int16_t v) {
    if (v < 1) RaisePrinter(kErrInvalidValue);
    drawWidth_ = v;
}

void Printer::put_DrawStyle(int16_t v) {
    if (v < 0 || v > 6) RaisePrinter(kErrInvalidValue);
    drawStyle_ = v;
}

void Printer::putref_Font(const Ref<print::Font>& font) {
    if (!font) com::Raise(com::err::ObjectNotSet);
    // Copies the settings instead of keeping the given object, so font_ stays this printer's own.
    // Later changes to the passed font do not reach it.
    font_->spec = font->spec;
}

// Scale units to twips: points times 20, pixels by the device's twips per pixel, characters 120
// wide, inches 1440, and millimetres and centimetres by kTwipsPerMm. Mode 1 and any other value
// return v unchanged. At ScaleMode 5, 0.5 gives 720.
double Printer::Tx(double v) const {
    switch (scaleMode_) {
        case 2: return v * 20;
        // CurrentDevice is not const and looks the device up, so this mode can raise when the
        // device is gone.
        case 3: return v * const_cast<Printer*>(this)->CurrentDevice()->TwipsPerPixel();
        case 4: return v * 120;
        case 5: return v * 1440;
        case 6: return v * kTwipsPerMm;
        case 7: return v * kTwipsPerMm * 10;
        default: return v;
    }
}

double Printer::Ty(double v) const {
    // Characters are 240 twips tall but 120 wide, so mode 4 is the only mode in which Ty differs
    // from Tx.
    if (scaleMode_ == 4) return v * 240;
    return Tx(v);
}

// Divides the printable size in twips by one scale unit in twips. For example, 11000 twips at
// ScaleMode 5 gives about 7.64 inches.
float Printer::ScaleWidth() { return static_cast<float>(CurrentDevice()->Geometry(setup_).width / Tx(1)); }
float Printer::ScaleHeight() { return static_cast<float>(CurrentDevice()->Geometry(setup_).height / Ty(1)); }
float Printer::Width() { return static_cast<float>(CurrentDevice()->Geometry(setup_).paperWidth); }
float Printer::Height() { return static_cast<float>(CurrentDevice()->Geometry(setup_).paperHeight); }
float Printer::TwipsPerPixelX() { return static_cast<float>(CurrentDevice()->TwipsPerPixel()); }
float Printer::TwipsPerPixelY() { return static_cast<float>(CurrentDevice()->TwipsPerPixel()); }

JobSink& Printer::Output() {
    // A job whose device failed takes nothing more, and no new job starts
    // in its place: EndDoc or KillDoc ends it first.
    if (failNumber_ != 0) com::Raise(failNumber_, failText_);
    if (!job_) {
        std::shared_ptr<Device> device = CurrentDevice();
        JobSettings settings;
        settings.name = jobName_;
        settings.copies = copies_;
        // The job's name and copy count are read only when the job starts, so changing them
        // afterwards affects the next job, not this one.
        job_ = device->StartJob(settings);
        // Holding the device keeps the job on it: CurrentDevice returns jobDevice_ until Reset.
        jobDevice_ = std::move(device);
        pageOpen_ = false;
    }
    if (!pageOpen_) {
        try {
            // setup_ is read when each page begins, which is why Orientation and PaperSize changes
            // apply from the next page.
            job_->BeginPage(setup_);
        } catch (const com::Error& e) {
            job_->Abort();
            if (page_ == 1) {
                // Nothing was printed: the next output starts afresh.
                Reset();
                throw;
            }
            // Pages were drawn already: the job is broken, not restarted.
            job_.reset();
            pageOpen_ = false;
            RecordFailure(e);
            throw;
        } catch (...) {
            // A failure that is not a com::Error always restarts afresh, whatever the page, and is
            // not recorded as a device failure.
            job_->Abort();
            Reset();
            throw;
        }
        pageOpen_ = true;
    }
    return *job_;
}

template <class Op>
void Printer::OnDevice(Op&& op) {
    try {
        // Only a com::Error is recorded. Any other exception passes through without marking the
        // job as failed.
        op();
    } catch (const com::Error& e) {
        RecordFailure(e);
        throw;
    }
}

void Printer::RecordFailure(const com::Error& e) {
    // Only the first failure is kept, so EndDoc raises the error that broke the job. A number of 0
    // becomes kErrPrinter, which keeps failNumber_ 0 meaning no failure.
    if (failNumber_ != 0) return;
    failNumber_ = e.number() != 0 ? e.number() : kErrPrinter;
    failText_ = e.description();
}

void Printer::AbandonJob() {
    try {
        // Errors from Abort are ignored so the reset below always happens.
        if (job_) job_->Abort();
    } catch (...) {
    }
    Reset();
    // OutputFile then reads as empty, because the abandoned job produced no file.
    lastFile_.clear();
}

Pen Printer::CurrentPen(int32_t color) const {
    Pen pen;
    pen.color = color;
    pen.drawWidth = drawWidth_;
    pen.drawStyle = drawStyle_;
    pen.drawMode = drawMode_;
    // The width in twips uses the job device's pixel size. With no job open it counts 1 twip per
    // pixel, but Line and Circle call Output before building a pen.
    pen.widthTwips = drawWidth_ * (jobDevice_ ? jobDevice_->TwipsPerPixel() : 1.0);
    return pen;
}

void Printer::Reset() {
    job_.reset();
    jobDevice_.reset();
    pageOpen_ = false;
    // The page count and the current position start over for the next job.
    page_ = 1;
    curX_ = curY_ = 0;
    failNumber_ = 0;
    failText_.clear();
}

std::string Printer::PrintText(const Variant& value) {
    const Variant& d = value.deref();
    switch (d.type()) {
        case com::VarType::Empty: return {};
        case com::VarType::Null: return "Null";
        case com::VarType::Integer:
        case com::VarType::Long:
        case com::VarType::Single:
        case com::VarType::Double:
        case com::VarType::Currency: {
            // The place of the sign, the digits, and a blank after.
            std::string s = vb::CStr(d);
            // A negative number takes its minus sign in place of the leading blank, so -3 gives
            // "-3 " and 12 gives " 12 ".
            return (!s.empty() && s[0] == '-') ? s + " " : " " + s + " ";
        }
        case com::VarType::Array: com::Raise(com::err::TypeMismatch);
        default: return vb::CStr(d);
    }
}

// Works in twips. CurrentX and CurrentY are converted with Tx and Ty at the start, each further
// line returns to x 0 and moves down one line height, and the final position is converted back to
// scale units.
void Printer::Print(std::string_view text, bool newline) {
    JobSink& out = Output();
    const FontSpec& font = font_->spec;
    const double lineHeight = LineHeightTwips(font);
    const double fx = Tx(1), fy = Ty(1);
    double x = curX_ * fx, y = curY_ * fy, width = 0;
    bool first = true;
    for (std::string_view line : SplitLines(text)) {
        if (!first) {
            x = 0;
            y += lineHeight;
        }
        first = false;
        width = TextWidthTwips(font, line);
        // Each line is one device call. A failure records it and stops the remaining lines,
        // leaving CurrentX and CurrentY as they were.
        OnDevice([&] { out.Text(x, y, line, font, foreColor_, width, lineHeight); });
    }
    if (newline) {
        curX_ = 0;
        // The position goes to the line below the last one printed. For example, at ScaleMode 1
        // with y 0 and a line height of 240, CurrentY becomes 240.
        curY_ = static_cast<float>((y + lineHeight) / fy);
    } else {
        // The position goes to the end of the last line printed, so the next Print continues on
        // that line.
        curX_ = static_cast<float>((x + width) / fx);
        curY_ = static_cast<float>(y / fy);
    }
}

void Printer::PrintValues(const std::vector<Variant>& values, bool newline) {
    std::string text;
    // The values are joined into one Print call, so they share a line unless their text holds a
    // line break.
    for (const Variant& v : values) text += PrintText(v);
    Print(text, newline);
}

float Printer::TextWidth(const std::string& text) {
    double widest = 0;
    // Takes the widest line, so a text with several lines measures its longest row.
    for (std::string_view line : SplitLines(text)) widest = std::max(widest, TextWidthTwips(font_->spec, line));
    return static_cast<float>(widest / Tx(1));
}

float Printer::TextHeight(const std::string& text) {
    // Counts lines the way SplitLines splits them, so "" measures one line and a trailing break
    // adds one more.
    const double lines = static_cast<double>(SplitLines(text).size());
    return static_cast<float>(lines * LineHeightTwips(font_->spec) / Ty(1));
}

void Printer::Line(double x1, double y1, double x2, double y2, const Variant& color, LineKind kind) {
    // The colour is converted before Output, so a bad colour raises before any job or page begins.
    const int32_t c = Given(color) ? vb::CLng(color.deref()) : foreColor_;
    JobSink& out = Output();
    const Pen pen = CurrentPen(c);
    const double X1 = Tx(x1), Y1 = Ty(y1), X2 = Tx(x2), Y2 = Ty(y2);
    OnDevice([&] {
        switch (kind) {
            case LineKind::Line: out.Line(X1, Y1, X2, Y2, pen); break;
            // With the box option, the inside uses FillStyle and FillColor. With the filled-box
            // option, it is filled solid (style 0) in the line's colour.
            case LineKind::Box: out.Box(X1, Y1, X2, Y2, pen, Fill{fillStyle_, fillColor_}); break;
            case LineKind::FilledBox: out.Box(X1, Y1, X2, Y2, pen, Fill{0, c}); break;
        }
    });
    // The current position is left at the end point, in scale units as given.
    curX_ = static_cast<float>(x2);
    curY_ = static_cast<float>(y2);
}

void Printer::Circle(double x, double y, double radius, const Variant& color, const Variant& start,
                     const Variant& end, const Variant& aspect) {
    const int32_t c = Given(color) ? vb::CLng(color.deref()) : foreColor_;
    const double a = Given(aspect) ? vb::CDbl(aspect.deref()) : 1.0;
    // The negated test also rejects a NaN aspect.
    if (!(a > 0)) com::Raise(com::err::InvalidCall);
    // Giving either angle makes the shape an arc. A missing start defaults to 0 and a missing end
    // to 2π.
    const bool arc = Given(start) || Given(end);
    double s = Given(start) ? vb::CDbl(start.deref()) : 0.0;
    double e = Given(end) ? vb::CDbl(end.deref()) : 2 * std::numbers::pi;
    // The small tolerance keeps an angle of 2π, as computed by the caller, from being rejected for
    // rounding.
    const double limit = 2 * std::numbers::pi + 1e-9;
    if (std::fabs(s) > limit || std::fabs(e) > limit) com::Raise(com::err::InvalidCall);
    // A negative angle draws a radius from that end to the centre, making a pie, and its magnitude
    // is used as the angle. A start of -0.5 becomes 0.5 with a line to the centre.
    const bool startToCentre = s < 0, endToCentre = e < 0;
    s = std::fabs(s);
    e = std::fabs(e);
    JobSink& out = Output();
    // The radius is measured along the longer axis, horizontally when the
    // aspect is 1 or less.
    const double r = std::fabs(Tx(radius));
    // With a radius of 1000 twips, an aspect of 0.5 gives rx 1000 and ry 500, and an aspect of 2
    // gives rx 500 and ry 1000.
    const double rx = a <= 1 ? r : r / a;
    const double ry = a <= 1 ? r * a : r;
    OnDevice([&] {
        out.Ellipse(Tx(x), Ty(y), rx, ry, arc, s, e, startToCentre, endToCentre, CurrentPen(c),
                    Fill{fillStyle_, fillColor_});
    });
    curX_ = static_cast<float>(x);
    curY_ = static_cast<float>(y);
}

void Printer::PaintPicture(const Variant& picture, double x, double y, const Variant& width, const Variant& height,
                           const Variant& srcX, const Variant& srcY, const Variant& srcWidth,
                           const Variant& srcHeight, const Variant& opcode) {
    (void)opcode;  // painting always copies the picture
    // The picture is resolved before Output, so a bad picture raises before a job starts.
    Ref<Picture> pic = ResolvePicture(picture);
    const double pw = pic->PixelWidth(), ph = pic->PixelHeight();
    // A missing width or height gives the picture's own size: its pixels times
    // kPictureTwipsPerPixel.
    const double w = Given(width) ? Tx(vb::CDbl(width.deref())) : pw * kPictureTwipsPerPixel;
    const double h = Given(height) ? Ty(vb::CDbl(height.deref())) : ph * kPictureTwipsPerPixel;
    // Source values go from scale units to twips to picture pixels. A missing source width or
    // height takes the rest of the picture past sx or sy.
    const double sx = Given(srcX) ? Tx(vb::CDbl(srcX.deref())) / kPictureTwipsPerPixel : 0.0;
    const double sy = Given(srcY) ? Ty(vb::CDbl(srcY.deref())) / kPictureTwipsPerPixel : 0.0;
    const double sw = Given(srcWidth) ? Tx(vb::CDbl(srcWidth.deref())) / kPictureTwipsPerPixel : pw - sx;
    const double sh = Given(srcHeight) ? Ty(vb::CDbl(srcHeight.deref())) / kPictureTwipsPerPixel : ph - sy;
    JobSink& out = Output();
    OnDevice([&] { out.PaintPicture(Tx(x), Ty(y), w, h, *pic, sx, sy, sw, sh); });
}

void Printer::NewPage() {
    JobSink& out = Output();  // an untouched page prints blank
    OnDevice([&] { out.EndPage(); });
    // Clearing pageOpen_ makes the next output begin a new page, with the setup in force at that
    // moment.
    pageOpen_ = false;
    ++page_;
    curX_ = curY_ = 0;
}

void Printer::EndDoc() {
    if (failNumber_ != 0) {
        // The device failed in the job: none of it comes out.
        const int32_t number = failNumber_;
        const std::string text = failText_;
        // The job is abandoned before raising, so the object is reset and the next output starts a
        // new job.
        AbandonJob();
        com::Raise(number, text);
    }
    // With no job open nothing was printed. Reset still clears the page count and the current
    // position.
    if (!job_) {
        Reset();
        return;
    }
    std::string file;
    try {
        if (pageOpen_) job_->EndPage();
        pageOpen_ = false;
        // Finish gives the written file's path, which is kept only when the whole job succeeds.
        file = job_->Finish();
    } catch (...) {
        // Any failure while ending the page or finishing abandons the job and clears OutputFile
        // before the error is rethrown.
        AbandonJob();
        throw;
    }
    lastFile_ = file;
    Reset();
}

void Printer::KillDoc() {
    // Unlike EndDoc, this raises no recorded failure. Reset after Abort clears the job, the page
    // count, the position and any recorded failure.
    if (job_) job_->Abort();
    Reset();
}

// ---------------------------------------------------------------- by name

namespace {

Printer& P(com::Object& o) { return static_cast<Printer&>(o); }

// Missing or Empty means a plain line. Otherwise the flag is compared with "B" and "BF" without
// regard to case, and any other value raises InvalidCall.
LineKind LineKindOf(const Variant& flags) {
    const Variant& f = flags.deref();
    if (f.isMissing() || f.isEmpty()) return LineKind::Line;
    const std::string s = vb::CStr(f);
    if (EqualsNoCase(s, "B")) return LineKind::Box;
    if (EqualsNoCase(s, "BF")) return LineKind::FilledBox;
    com::Raise(com::err::InvalidCall);
}

}  // namespace

const com::DispatchTable* Printer::Table() const {
    static const com::DispatchTable t =
        com::DispatchBuilder<Printer>()
            .propGet("DeviceName", &Printer::DeviceName)
            .propGet("DriverName", &Printer::DriverName)
            .propGet("Port", &Printer::Port)
            .prop("TrackDefault", &Printer::TrackDefault, &Printer::put_TrackDefault)
            .prop("Orientation", &Printer::Orientation, &Printer::put_Orientation)
            .prop("PaperSize", &Printer::PaperSize, &Printer::put_PaperSize)
            .prop("Copies", &Printer::Copies, &Printer::put_Copies)
            .prop("JobName", &Printer::JobName, &Printer::put_JobName)
            .propGet("OutputFile", &Printer::OutputFile)
            .prop("ScaleMode", &Printer::ScaleMode, &Printer::put_ScaleMode)
            .propGet("ScaleWidth", &Printer::ScaleWidth)
            .propGet("ScaleHeight", &Printer::ScaleHeight)
            .propGet("Width", &Printer::Width)
            .propGet("Height", &Printer::Height)
            .propGet("TwipsPerPixelX", &Printer::TwipsPerPixelX)
            .propGet("TwipsPerPixelY", &Printer::TwipsPerPixelY)
            .propGet("Page", &Printer::Page)
            .prop("CurrentX", &Printer::CurrentX, &Printer::put_CurrentX)
            .prop("CurrentY", &Printer::CurrentY, &Printer::put_CurrentY)
            .propRef("Font", &Printer::Font, &Printer::putref_Font)
            .raw(
                "Font",
                [](com::Object& o, com::Args& a) -> Variant {
                    // Reading Font by name takes no arguments.
                    com::FitArgs(a, 0, "");
                    return Variant(P(o).Font());
                },
                [](com::Object& o, com::Args& a, Variant& v) {
                    if (!a.empty()) com::Raise(com::err::WrongArgCount);
                    const Variant& d = v.deref();
                    // An object replaces the font's settings through putref_Font. Any other value
                    // is converted to a string and set as the font's name.
                    if (d.isObject()) P(o).putref_Font(com::QueryRef<print::Font>(d));
                    else P(o).Font()->put_Name(vb::CStr(d));  // the font's default member
                })
            .prop("FontName", &Printer::FontName, &Printer::put_FontName)
            .prop("FontSize", &Printer::FontSize, &Printer::put_FontSize)
            .prop("FontBold", &Printer::FontBold, &Printer::put_FontBold)
            .prop("FontItalic", &Printer::FontItalic, &Printer::put_FontItalic)
            .prop("FontUnderline", &Printer::FontUnderline, &Printer::put_FontUnderline)
            .prop("FontStrikethru", &Printer::FontStrikethru, &Printer::put_FontStrikethru)
            .prop("FontTransparent", &Printer::FontTransparent, &Printer::put_FontTransparent)
            .prop("ForeColor", &Printer::ForeColor, &Printer::put_ForeColor)
            .prop("FillColor", &Printer::FillColor, &Printer::put_FillColor)
            .prop("FillStyle", &Printer::FillStyle, &Printer::put_FillStyle)
            .prop("DrawMode", &Printer::DrawMode, &Printer::put_DrawMode)
            .prop("DrawWidth", &Printer::DrawWidth, &Printer::put_DrawWidth)
            .prop("DrawStyle", &Printer::DrawStyle, &Printer::put_DrawStyle)
            .method("TextWidth", &Printer::TextWidth)
            .method("TextHeight", &Printer::TextHeight)
            .method("NewPage", &Printer::NewPage)
            .method("EndDoc", &Printer::EndDoc)
            .method("KillDoc", &Printer::KillDoc)
            .raw("Print",
                 [](com::Object& o, com::Args& a) -> Variant {
                     std::vector<Variant> values;
                     for (const Variant& v : a)
                         if (!v.deref().isMissing()) values.push_back(v.deref());
                     P(o).PrintValues(values, true);
                     return Variant();
                 })
            .raw("Line",
                 [](com::Object& o, com::Args& a) -> Variant {
                     // FitArgs pads the list to six arguments. The four coordinates are required
                     // through Number, while the colour and the flags may be Missing.
                     com::FitArgs(a, 6, "");
                     P(o).Line(Number(a[0]), Number(a[1]), Number(a[2]), Number(a[3]), a[4].deref(),
                               LineKindOf(a[5]));
                     return Variant();
                 })
            .raw("Circle",
                 [](com::Object& o, com::Args& a) -> Variant {
                     com::FitArgs(a, 7, "");
                     P(o).Circle(Number(a[0]), Number(a[1]), Number(a[2]), a[3].deref(), a[4].deref(),
                                 a[5].deref(), a[6].deref());
                     return Variant();
                 })
            .raw("PaintPicture",
                 [](com::Object& o, com::Args& a) -> Variant {
                     com::FitArgs(a, 10, "");
                     // The picture argument is passed as given, because ResolvePicture reads
                     // through the reference itself.
                     P(o).PaintPicture(a[0], Number(a[1]), Number(a[2]), a[3].deref(), a[4].deref(), a[5].deref(),
                                       a[6].deref(), a[7].deref(), a[8].deref(), a[9].deref());
                     return Variant();
                 })
            .build();
    return &t;
}

}  // namespace print
