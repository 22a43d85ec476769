// A printer that keeps every operation instead of printing it, for tests:
// each job with its pages, each page with its operations in order, in
// twips from the printable area's top-left corner, with the drawing state
// that applied to them. Its pages are those of the PDF printer (A4 less
// 240 twips on every side, 2.4 twips per device pixel).
//
//   auto rec = print::Recorder::Install("Recorder");   // joins the printers
//   print::SetDefaultPrinter("Recorder");
//   ... print ...
//   rec->Jobs()[0].pages[0].Texts()                     // what was printed
//   rec->Uninstall();                                  // leaves the printers as they were
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/device.h"

namespace print {

struct RecordedOp {
    enum class Kind { Text, Line, Box, Ellipse, Picture };
    Kind kind = Kind::Text;
    // Text and Picture: top-left (x1, y1) and bottom-right (x2, y2).
    // Line and Box: the two corners as given. Ellipse: the centre (x1, y1)
    // and the radii (x2, y2).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string text;  // Text: the line; Picture: the picture's name
    FontSpec font;     // Text
    int32_t color = 0;  // Text: ForeColor; others: the outline's colour
    Pen pen;
    Fill fill;
    bool arc = false;  // Ellipse
    double start = 0, end = 0;
    bool startToCentre = false, endToCentre = false;
    int pixelWidth = 0, pixelHeight = 0;  // Picture: its own size
    double srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;  // Picture: the pixels painted
    bool IsBarText() const;
};

struct RecordedPage {
    PageSetup setup;
    std::vector<RecordedOp> ops;
    size_t Count(RecordedOp::Kind kind) const;
    std::vector<const RecordedOp*> Of(RecordedOp::Kind kind) const;
    // The Text operations whose text equals `text`.
    std::vector<const RecordedOp*> TextsEqual(const std::string& text) const;
};

struct RecordedJob {
    JobSettings settings;
    std::vector<RecordedPage> pages;
    bool finished = false;  // EndDoc
    bool aborted = false;   // KillDoc
};

class Recorder : public Device, public std::enable_shared_from_this<Recorder> {
public:
    // Makes a recorder and adds it to the printers under that name.
    static std::shared_ptr<Recorder> Install(std::string name = "Recorder");
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    // Takes it out of the printers again.
    void Uninstall();

    const std::vector<RecordedJob>& Jobs() const { return jobs_; }
    void Clear() { jobs_.clear(); }

    std::string Name() const override { return name_; }
    std::string Driver() const override { return "Recorder"; }
    std::string Port() const override { return "memory"; }
    PageGeometry Geometry(const PageSetup& setup) const override;
    double TwipsPerPixel() const override;
    std::unique_ptr<JobSink> StartJob(const JobSettings& settings) override;

private:
    std::string name_;
    std::vector<RecordedJob> jobs_;
};

}  // namespace print
