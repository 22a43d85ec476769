// A live database in a temporary data folder, with the settings file the
// library reads and a private class registry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvane_Quillar.h"
#include "ado/ado.h"
#include "com/hooks.h"
#include "test_support.h"

extern "C" int32_t DllRegisterServer();

class RecordsTest : public ::testing::Test {
protected:
    RecordsTest();
    ~RecordsTest() override;

    std::string dbPath() const { return dir_.file("Tarvelas200_5_3_13.mdb"); }
    // A connection of the test's own, for setting up and checking rows.
    ado::Connection& db() { return *conn_; }
    void exec(const std::string& sql, const std::vector<com::Variant>& params = {}) { conn_->Execute(sql, params); }
    com::Variant scalar(const std::string& sql, const std::vector<com::Variant>& params = {});
    // Every row of the data tables, as text, to compare states.
    std::string dump();
    void writeIni(const std::string& body);

    // Customer with its contract, as the guide list needs them.
    void addCustomer(int id, int code, const std::string& name, int contract);

    testsupport::TempDir dir_;
    testsupport::ScopedEnv home_;
    testsupport::ScopedEnv registry_;
    com::Ref<ado::Connection> conn_;
    std::vector<std::string> messages_;
};

// Date helper: an OLE date for a calendar day.
com::Date Day(int y, int m, int d);
