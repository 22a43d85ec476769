// Tests of the administration windows (report, exports, settings,
// maintenance, import, About): a database made by quillar-mkdb, the real
// library registered in the test's class registry, the settings file naming
// both, and helpers that store customers, guides, lines and services.
#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "ado/ado.h"
#include "program_fixture.h"

class QWidget;

// Keystrokes as the user types them, through the application (so that
// event filters see them and unused keys reach the parent form).
void TypeText(QWidget* w, const QString& text);
void PressKey(QWidget* w, int key);
// The names of the controls that Tab reaches from `first` on, `count` of
// them (controls that take no focus by Tab are passed over).
QStringList TabOrder(QWidget* first, int count);

class LibraryTest : public ProgramTest {
protected:
    // dirWithSeparator: whether DirBD in the settings file ends with "/".
    explicit LibraryTest(bool dirWithSeparator = true);

    // A connection of the test's own to the live database.
    com::Ref<ado::Connection> conn();
    int64_t exec(const std::string& sql, const std::vector<com::Variant>& params = {});
    com::Variant scalar(const std::string& sql, const std::vector<com::Variant>& params = {});

    // A customer (id, code, name) with one active contract (code).
    void addCustomer(int id, int code, const std::string& name, int contract);
    // A guide of that customer; date "YYYY-MM-DD".
    void addGuide(int nReq, int customerId, const std::string& date, int doro, const std::string& obs = "",
                  const std::string& compromisso = "");
    // A product line with codes that the reference tables hold.
    void addLine(int nReq, int nLinha, int peso = 20, int quantidade = 5, const std::string& campanha = "CAMP");
    void addService(int nReq, int nLinha, const std::string& code, const std::string& cents);

    com::Ref<ado::Connection> conn_;
};
