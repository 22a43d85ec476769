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

#include "passing_device.h"

namespace printtest {

class FailingDevice : public PassingDevice {
public:
    FailingDevice(std::string name, std::shared_ptr<print::Device> inner, int failFromPage, int refuseFromJob)
        : PassingDevice(std::move(inner)), name_(std::move(name)), failFromPage_(failFromPage),
          refuseFromJob_(refuseFromJob) {}

    std::string Name() const override { return name_; }
    std::unique_ptr<print::JobSink> StartJob(const print::JobSettings& settings) override {
        ++jobs_;
        return std::make_unique<Sink>(PassingDevice::StartJob(settings), failFromPage_,
                                      refuseFromJob_ > 0 && jobs_ >= refuseFromJob_, name_);
    }
    int jobs() const { return jobs_; }

private:
    class Sink : public PassingSink {
    public:
        Sink(std::unique_ptr<print::JobSink> inner, int failFromPage, bool refuse, std::string name)
            : PassingSink(std::move(inner)), failFromPage_(failFromPage), refuse_(refuse), name_(std::move(name)) {}
        void BeginPage(const print::PageSetup& s) override {
            ++page_;
            PassingSink::BeginPage(s);
        }
        void Text(double x, double y, std::string_view t, const print::FontSpec& f, int32_t c, double w,
                  double h) override {
            Check();
            PassingSink::Text(x, y, t, f, c, w, h);
        }
        void Line(double a, double b, double c, double d, const print::Pen& p) override {
            Check();
            PassingSink::Line(a, b, c, d, p);
        }
        void Box(double a, double b, double c, double d, const print::Pen& p, const print::Fill& f) override {
            Check();
            PassingSink::Box(a, b, c, d, p, f);
        }
        void Ellipse(double cx, double cy, double rx, double ry, bool arc, double s, double e, bool sc, bool ec,
                     const print::Pen& p, const print::Fill& f) override {
            Check();
            PassingSink::Ellipse(cx, cy, rx, ry, arc, s, e, sc, ec, p, f);
        }
        void PaintPicture(double x, double y, double w, double h, const print::Picture& pic, double sx, double sy,
                          double sw, double sh) override {
            Check();
            PassingSink::PaintPicture(x, y, w, h, pic, sx, sy, sw, sh);
        }
        std::string Finish() override {
            if (refuse_) {
                Abort();
                print::RaisePrinter(print::kErrPrinter, "a impressora \"" + name_ + "\" recusou o trabalho");
            }
            return PassingSink::Finish();
        }

    private:
        void Check() const {
            if (failFromPage_ > 0 && page_ >= failFromPage_)
                print::RaisePrinter(print::kErrPrinter, "não foi possível escrever a página " + std::to_string(page_));
        }
        int failFromPage_;
        bool refuse_;
        std::string name_;
        int page_ = 0;
    };

    std::string name_;
    int failFromPage_;
    int refuseFromJob_;
    int jobs_ = 0;
};

}  // namespace printtest
