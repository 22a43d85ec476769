// A recorder made the default printer for the length of a test, and the PDF
// printer's folder in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "com/hooks.h"
#include "print/printer.h"
#include "print/printers.h"
#include "print/recorder.h"
#include "test_support.h"
#include "vb/datetime.h"

namespace printtest {

using print::RecordedOp;
using Kind = print::RecordedOp::Kind;

using testsupport::Raised;

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        rec_ = print::Recorder::Install("Recorder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        print::SetDefaultPrinter(rec_->Name());
        print::SetPdfFolder(dir_.path().string());
        com::hooks::SetClock([] { return com::Date{vb::DateSerial(2026, 2, 14).value + vb::TimeSerial(9, 30, 5).value}; });
        printer_ = print::Printer::New();
    }
    void TearDown() override {
        printer_ = nullptr;
        print::SetDefaultPrinter(print::kPdfPrinterName);
        rec_->Uninstall();
        print::SetPdfFolder("");
        com::hooks::ResetAll();
    }

    // The only page of the only job.
    const print::RecordedPage& OnlyPage() {
        EXPECT_EQ(rec_->Jobs().size(), 1u);
        EXPECT_EQ(rec_->Jobs().at(0).pages.size(), 1u);
        return rec_->Jobs().at(0).pages.at(0);
    }

    testsupport::TempDir dir_;
    std::shared_ptr<print::Recorder> rec_;
    com::Ref<print::Printer> printer_;
};

}  // namespace printtest
