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
#include <utility>

#include "passing_device.h"

namespace printtest {

class HookedDevice : public PassingDevice {
public:
    enum Moment { kJobStarts, kPageEnded, kHandOver };
    using Hook = std::function<void(Moment moment, int job, int page)>;

    HookedDevice(std::shared_ptr<print::Device> inner, Hook hook) : PassingDevice(std::move(inner)), hook_(std::move(hook)) {}

    std::unique_ptr<print::JobSink> StartJob(const print::JobSettings& settings) override {
        ++jobs_;
        hook_(kJobStarts, jobs_, 0);
        return std::make_unique<Sink>(PassingDevice::StartJob(settings), hook_, jobs_);
    }

private:
    class Sink : public PassingSink {
    public:
        Sink(std::unique_ptr<print::JobSink> inner, Hook hook, int job)
            : PassingSink(std::move(inner)), hook_(std::move(hook)), job_(job) {}
        void EndPage() override {
            PassingSink::EndPage();
            hook_(kPageEnded, job_, ++pages_);
        }
        std::string Finish() override {
            hook_(kHandOver, job_, pages_);
            return PassingSink::Finish();
        }

    private:
        Hook hook_;
        int job_;
        int pages_ = 0;
    };

    Hook hook_;
    int jobs_ = 0;
};

}  // namespace printtest
