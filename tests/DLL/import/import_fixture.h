// A live database in a temporary data folder with its settings file, copies
// of the Jet files of the earlier versions beside it, and recording hooks:
// message boxes, the mouse pointer and a progress bar set by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ado/ado.h"
#include "com/hooks.h"
#include "import/cls_Importacao.h"
#include "test_support.h"

// The caller's progress bar: an object with a "Value" property that keeps
// every value set, and the kind of each.
class RecordingBar : public com::Object {
public:
    std::string_view ClassName() const override { return "ProgressBar"; }
    std::vector<int> values;
    std::vector<std::string> kinds;

protected:
    const com::DispatchTable* Table() const override;
};

struct Message {
    std::string text;
    int style;
    std::string title;
    bool operator==(const Message&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Message& m);

class ImportTest : public ::testing::Test {
protected:
    ImportTest();
    ~ImportTest() override;

    std::string dbPath() const { return dir_.file("Tarvelas200_5_3_13.mdb"); }
    // The folder the source files are copied into.
    std::string sourceFolder() const { return dir_.file("origem"); }
    // Copies a Jet file of the earlier versions into the source folder.
    void copySource(const std::string& fixture, const std::string& as = "");

    void exec(const std::string& sql, const std::vector<com::Variant>& params = {}) { conn_->Execute(sql, params); }
    com::Ref<ado::Recordset> query(const std::string& sql, const std::vector<com::Variant>& params = {}) {
        return conn_->Query(sql, params);
    }
    // Every row of the five data tables, of the product table and of the
    // rule table, each value with its kind, rows sorted within each table.
    std::string dump();

    // Live data that an import replaces: customers, contracts, guides, lines
    // and services (with apostrophes and Nulls), product E03 and its rules.
    void seedLiveData();
    // Recreates the data tables with defaults of their own for the columns
    // that some layouts do not write, so that written and default values differ.
    void useDistinctDefaults();

    // Runs a copy procedure by name on sourceFolder()/file.
    com::Variant run(const std::string& procedure, const std::string& file);
    // ImportaDados with a version code.
    void importa(const std::string& file, std::string versao);

    testsupport::TempDir dir_;
    testsupport::ScopedEnv home_;
    testsupport::ScopedEnv registry_;
    com::Ref<ado::Connection> conn_;
    com::Ref<RecordingBar> bar_;
    std::vector<Message> messages_;
    std::vector<int> pointers_;
};

// Values of one column of a query, each described with its kind.
std::vector<std::string> Column(const com::Ref<ado::Recordset>& rs, int col);
std::string Describe(const com::Variant& v);
std::string Fixture(const std::string& name);
