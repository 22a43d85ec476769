// The program's tests: one application object for the whole run (offscreen),
// a temporary data folder with its settings file, a private runtime folder
// for the instance lock, and scripted dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "shell/dialogs.h"
#include "test_support.h"

// Creates the application object on first use.
void EnsureApp();
// Runs the events already posted, deferred deletions included.
void ProcessEvents();
// A database made by quillar-mkdb, once per run; tests take copies of it.
const std::string& TemplateDatabase();

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest();
    ~ProgramTest() override;

    void writeIni(const std::string& body);
    // The settings file naming dbPath() and the data folder (with a trailing
    // "/" when dirWithSeparator).
    void writeDatabaseIni(bool dirWithSeparator = false);
    std::string dbPath() const { return dir_.file("Tarvelas200_5_3_13.mdb"); }
    // A database with the default password and the settings file naming it.
    void makeDatabase();
    // Texts of the message boxes shown so far.
    QStringList messageTexts() const;

    testsupport::TempDir dir_;
    testsupport::TempDir runtime_;
    testsupport::ScopedEnv home_;
    testsupport::ScopedEnv runtimeEnv_;
    testsupport::ScopedEnv registry_;
    dialogs::ScopedScript script_;
};
