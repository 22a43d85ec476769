/*
 * Records each print job's drawing calls in memory instead of printing them. Recorder::StartJob
 * appends a RecordedJob to the recorder's jobs_ and returns a RecorderSink that finds that job by
 * its index in the vector, since a reference to the element would be left dangling when later jobs
 * make the vector reallocate. BeginPage appends a page, and every drawing call after it appends
 * one RecordedOp to the job's last page, so a page must be begun before anything is drawn. The
 * RecordedPage helpers then filter a page's operations by kind or by text.
 */
#include "print/recorder.h"

#include "pdf417/pdf417.h"
#include "print/picture.h"
#include "print/printers.h"
#include "print/qt_devices.h"

namespace print {

namespace {

class RecorderSink : public JobSink {
public:
    RecorderSink(std::shared_ptr<Recorder> owner, std::vector<RecordedJob>& jobs, size_t index)
        : owner_(std::move(owner)), jobs_(jobs), index_(index) {}

    // Later drawing calls land on this page, which stays the job's last until the next BeginPage.
    void BeginPage(const PageSetup& setup) override {
        RecordedPage page;
        page.setup = setup;
        Job().pages.push_back(std::move(page));
    }
    void EndPage() override {}

    // The box is stored as corners: x=100 and width=300 give x1=100 and x2=400.
    void Text(double x, double y, std::string_view text, const FontSpec& font, int32_t color, double width,
              double height) override {
        RecordedOp op;
        op.kind = RecordedOp::Kind::Text;
        op.x1 = x;
        op.y1 = y;
        op.x2 = x + width;
        op.y2 = y + height;
        op.text = std::string(text);
        op.font = font;
        op.color = color;
        Add(std::move(op));
    }

    void Line(double x1, double y1, double x2, double y2, const Pen& pen) override {
        Add(Shape(RecordedOp::Kind::Line, x1, y1, x2, y2, pen, Fill{}));
    }

    void Box(double x1, double y1, double x2, double y2, const Pen& pen, const Fill& fill) override {
        Add(Shape(RecordedOp::Kind::Box, x1, y1, x2, y2, pen, fill));
    }

    // Through Shape, the centre goes into x1,y1 and the radii into x2,y2. The arc fields are then
    // set on top.
    void Ellipse(double cx, double cy, double rx, double ry, bool arc, double start, double end, bool startToCentre,
                 bool endToCentre, const Pen& pen, const Fill& fill) override {
        RecordedOp op = Shape(RecordedOp::Kind::Ellipse, cx, cy, rx, ry, pen, fill);
        op.arc = arc;
        op.start = start;
        op.end = end;
        op.startToCentre = startToCentre;
        op.endToCentre = endToCentre;
        Add(std::move(op));
    }

    // The picture itself is not kept. Only its name, its pixel size and the source rectangle
    // painted are recorded.
    void PaintPicture(double x, double y, double w, double h, const Picture& picture, double sx, double sy,
                      double sw, double sh) override {
        RecordedOp op;
        op.kind = RecordedOp::Kind::Picture;
        op.x1 = x;
        op.y1 = y;
        op.x2 = x + w;
        op.y2 = y + h;
        op.text = picture.Name();
        op.pixelWidth = picture.PixelWidth();
        op.pixelHeight = picture.PixelHeight();
        op.srcX = sx;
        op.srcY = sy;
        op.srcWidth = sw;
        op.srcHeight = sh;
        Add(std::move(op));
    }

    // The job only gets its flag. Nothing is written, and the empty string is returned.
    std::string Finish() override {
        Job().finished = true;
        return {};
    }
    void Abort() override { Job().aborted = true; }

private:
    // The pen's colour is copied into color, so Line, Box and Ellipse ops expose their outline
    // colour in the same field as Text ops.
    static RecordedOp Shape(RecordedOp::Kind kind, double x1, double y1, double x2, double y2, const Pen& pen,
                            const Fill& fill) {
        RecordedOp op;
        op.kind = kind;
        op.x1 = x1;
        op.y1 = y1;
        op.x2 = x2;
        op.y2 = y2;
        op.color = pen.color;
        op.pen = pen;
        op.fill = fill;
        return op;
    }
    // Each call looks the job up again by index, because jobs_ may have grown, and been moved,
    // since the sink was made.
    RecordedJob& Job() { return jobs_[index_]; }
    void Add(RecordedOp op) { Job().pages.back().ops.push_back(std::move(op)); }

    std::shared_ptr<Recorder> owner_;  // keeps the jobs alive while the job runs
    std::vector<RecordedJob>& jobs_;
    size_t index_;
};

}  // namespace

// True for a Text op drawn in a font that pdf417::IsBarFont accepts.
bool RecordedOp::IsBarText() const { return kind == Kind::Text && pdf417::IsBarFont(font.name); }

size_t RecordedPage::Count(RecordedOp::Kind kind) const {
    size_t n = 0;
    // The comparison adds 1 for each match and 0 otherwise.
    for (const RecordedOp& op : ops) n += op.kind == kind;
    return n;
}

// The pointers point into ops and stay valid only while this page's ops vector is not changed.
std::vector<const RecordedOp*> RecordedPage::Of(RecordedOp::Kind kind) const {
    std::vector<const RecordedOp*> r;
    for (const RecordedOp& op : ops)
        if (op.kind == kind) r.push_back(&op);
    return r;
}

std::vector<const RecordedOp*> RecordedPage::TextsEqual(const std::string& text) const {
    std::vector<const RecordedOp*> r;
    for (const RecordedOp& op : ops)
        if (op.kind == RecordedOp::Kind::Text && op.text == text) r.push_back(&op);
    return r;
}

// The device is registered through AddDevice. The returned pointer is the way to read the recorded
// jobs afterwards.
std::shared_ptr<Recorder> Recorder::Install(std::string name) {
    auto r = std::make_shared<Recorder>(std::move(name));
    AddDevice(r);
    return r;
}

void Recorder::Uninstall() { RemoveDevice(name_); }

PageGeometry Recorder::Geometry(const PageSetup& setup) const { return detail::StandardGeometry(setup); }

double Recorder::TwipsPerPixel() const { return detail::kStandardTwipsPerPixel; }

std::unique_ptr<JobSink> Recorder::StartJob(const JobSettings& settings) {
    RecordedJob job;
    job.settings = settings;
    jobs_.push_back(std::move(job));
    // shared_from_this needs the recorder to be owned by a shared_ptr, as Install makes it. size()
    // - 1 is the index of the job just pushed.
    return std::make_unique<RecorderSink>(shared_from_this(), jobs_, jobs_.size() - 1);
}

}  // namespace print
