// A printer that passes every job to another printer (a CUPS queue's, say)
// and calls a test's hook at fixed moments of each job, so that a test can
// remove the queue or stop the scheduler at that very point, without racing:
//   - kJobStarts: before the job is started on the other printer (the check
//     of the queue made before each job, and so between two copies);
//   - kPageEnded: after each page of the job ended (while the job is being
//     made, between its pages);
//   - kHandOver: before the job is handed to the other printer's spooler.
// The hook gets the moment, the job's number (from 1) and, for kPageEnded,
// the page's number (from 1). It bears the other printer's name, so that
// it stands in for it in the printers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "print/device.h"

namespace printtest {

class HookedDevice : public print::Device {
public:
    enum Moment { kJobStarts, kPageEnded, kHandOver };
    using Hook = std::function<void(Moment moment, int job, int page)>;

    HookedDevice(std::shared_ptr<print::Device> inner, Hook hook) : inner_(std::move(inner)), hook_(std::move(hook)) {}

    std::string Name() const override { return inner_->Name(); }
    std::string Driver() const override { return inner_->Driver(); }
    std::string Port() const override { return inner_->Port(); }
    print::PageGeometry Geometry(const print::PageSetup& s) const override { return inner_->Geometry(s); }
    double TwipsPerPixel() const override { return inner_->TwipsPerPixel(); }
    std::unique_ptr<print::JobSink> StartJob(const print::JobSettings& settings) override {
        ++jobs_;
        hook_(kJobStarts, jobs_, 0);
        return std::make_unique<Sink>(inner_->StartJob(settings), hook_, jobs_);
    }

private:
    class Sink : public print::JobSink {
    public:
        Sink(std::unique_ptr<print::JobSink> inner, Hook hook, int job)
            : inner_(std::move(inner)), hook_(std::move(hook)), job_(job) {}
        void BeginPage(const print::PageSetup& s) override { inner_->BeginPage(s); }
        void EndPage() override {
            inner_->EndPage();
            hook_(kPageEnded, job_, ++pages_);
        }
        void Text(double x, double y, std::string_view t, const print::FontSpec& f, int32_t c, double w,
                  double h) override {
            inner_->Text(x, y, t, f, c, w, h);
        }
        void Line(double a, double b, double c, double d, const print::Pen& p) override { inner_->Line(a, b, c, d, p); }
        void Box(double a, double b, double c, double d, const print::Pen& p, const print::Fill& f) override {
            inner_->Box(a, b, c, d, p, f);
        }
        void Ellipse(double cx, double cy, double rx, double ry, bool arc, double s, double e, bool sc, bool ec,
                     const print::Pen& p, const print::Fill& f) override {
            inner_->Ellipse(cx, cy, rx, ry, arc, s, e, sc, ec, p, f);
        }
        void PaintPicture(double x, double y, double w, double h, const print::Picture& pic, double sx, double sy,
                          double sw, double sh) override {
            inner_->PaintPicture(x, y, w, h, pic, sx, sy, sw, sh);
        }
        std::string Finish() override {
            hook_(kHandOver, job_, pages_);
            return inner_->Finish();
        }
        void Abort() override { inner_->Abort(); }

    private:
        std::unique_ptr<print::JobSink> inner_;
        Hook hook_;
        int job_;
        int pages_ = 0;
    };

    std::shared_ptr<print::Device> inner_;
    Hook hook_;
    int jobs_ = 0;
};

}  // namespace printtest
