// A printer that fails part-way, standing in for a device or spooler that
// gives up in the middle of a print: it passes every job to another printer
// (the built-in "PDF", say) and
//   - from page `failFromPage` of a job on, raises 482 on every drawing
//     operation, as a device that can no longer write does;
//   - refuses at its end every job from the `refuseFromJob`-th on (jobs
//     counted from 1), as a spooler that rejects the job does.
// 0 turns either failure off.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "print/device.h"

namespace printtest {

class FailingDevice : public print::Device {
public:
    FailingDevice(std::string name, std::shared_ptr<print::Device> inner, int failFromPage, int refuseFromJob)
        : name_(std::move(name)), inner_(std::move(inner)), failFromPage_(failFromPage), refuseFromJob_(refuseFromJob) {}

    std::string Name() const override { return name_; }
    std::string Driver() const override { return inner_->Driver(); }
    std::string Port() const override { return inner_->Port(); }
    print::PageGeometry Geometry(const print::PageSetup& s) const override { return inner_->Geometry(s); }
    double TwipsPerPixel() const override { return inner_->TwipsPerPixel(); }
    std::unique_ptr<print::JobSink> StartJob(const print::JobSettings& settings) override {
        ++jobs_;
        return std::make_unique<Sink>(inner_->StartJob(settings), failFromPage_,
                                      refuseFromJob_ > 0 && jobs_ >= refuseFromJob_, name_);
    }
    int jobs() const { return jobs_; }

private:
    class Sink : public print::JobSink {
    public:
        Sink(std::unique_ptr<print::JobSink> inner, int failFromPage, bool refuse, std::string name)
            : inner_(std::move(inner)), failFromPage_(failFromPage), refuse_(refuse), name_(std::move(name)) {}
        void BeginPage(const print::PageSetup& s) override {
            ++page_;
            inner_->BeginPage(s);
        }
        void EndPage() override { inner_->EndPage(); }
        void Text(double x, double y, std::string_view t, const print::FontSpec& f, int32_t c, double w,
                  double h) override {
            Check();
            inner_->Text(x, y, t, f, c, w, h);
        }
        void Line(double a, double b, double c, double d, const print::Pen& p) override {
            Check();
            inner_->Line(a, b, c, d, p);
        }
        void Box(double a, double b, double c, double d, const print::Pen& p, const print::Fill& f) override {
            Check();
            inner_->Box(a, b, c, d, p, f);
        }
        void Ellipse(double cx, double cy, double rx, double ry, bool arc, double s, double e, bool sc, bool ec,
                     const print::Pen& p, const print::Fill& f) override {
            Check();
            inner_->Ellipse(cx, cy, rx, ry, arc, s, e, sc, ec, p, f);
        }
        void PaintPicture(double x, double y, double w, double h, const print::Picture& pic, double sx, double sy,
                          double sw, double sh) override {
            Check();
            inner_->PaintPicture(x, y, w, h, pic, sx, sy, sw, sh);
        }
        std::string Finish() override {
            if (refuse_) {
                inner_->Abort();
                print::RaisePrinter(print::kErrPrinter, "a impressora \"" + name_ + "\" recusou o trabalho");
            }
            return inner_->Finish();
        }
        void Abort() override { inner_->Abort(); }

    private:
        void Check() const {
            if (failFromPage_ > 0 && page_ >= failFromPage_)
                print::RaisePrinter(print::kErrPrinter, "não foi possível escrever a página " + std::to_string(page_));
        }
        std::unique_ptr<print::JobSink> inner_;
        int failFromPage_;
        bool refuse_;
        std::string name_;
        int page_ = 0;
    };

    std::string name_;
    std::shared_ptr<print::Device> inner_;
    int failFromPage_;
    int refuseFromJob_;
    int jobs_ = 0;
};

}  // namespace printtest
