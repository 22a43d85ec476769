// What the tests' stand-in printers share: a job sink that passes every
// operation to another printer's sink, and a printer that passes everything
// to another printer. A stand-in overrides only the operations it changes.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "print/device.h"

namespace printtest {

// Each operation goes unchanged to the owned inner sink. A subclass overrides only what it changes
// and calls the base method to keep forwarding; HookedDevice's sink, for instance, calls
// PassingSink::EndPage before running its hook.
class PassingSink : public print::JobSink {
public:
    // The sink owns inner from here on. No method checks it for null, so inner must not be null.
    explicit PassingSink(std::unique_ptr<print::JobSink> inner) : inner_(std::move(inner)) {}
    void BeginPage(const print::PageSetup& s) override { inner_->BeginPage(s); }
    void EndPage() override { inner_->EndPage(); }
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
    // Returns exactly what the inner sink's Finish returns. A subclass that acts before the
    // hand-over must do so before calling this.
    std::string Finish() override { return inner_->Finish(); }
    void Abort() override { inner_->Abort(); }

private:
    std::unique_ptr<print::JobSink> inner_;
};

// Reports the inner printer's name, driver, port, page geometry and twips per pixel as its own, so
// a wrapper reads the same as the printer it wraps.
class PassingDevice : public print::Device {
public:
    explicit PassingDevice(std::shared_ptr<print::Device> inner) : inner_(std::move(inner)) {}
    std::string Name() const override { return inner_->Name(); }
    std::string Driver() const override { return inner_->Driver(); }
    std::string Port() const override { return inner_->Port(); }
    print::PageGeometry Geometry(const print::PageSetup& s) const override { return inner_->Geometry(s); }
    double TwipsPerPixel() const override { return inner_->TwipsPerPixel(); }
    // Starts the job on the inner printer and returns its sink as is. A subclass wraps this sink,
    // as HookedDevice does, to see each page and the hand-over.
    std::unique_ptr<print::JobSink> StartJob(const print::JobSettings& settings) override {
        return inner_->StartJob(settings);
    }

private:
    // Shared ownership keeps the inner printer alive for at least as long as this wrapper exists.
    std::shared_ptr<print::Device> inner_;
};

}  // namespace printtest
