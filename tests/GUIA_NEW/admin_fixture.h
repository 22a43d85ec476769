// Tests of the administration windows (report, exports, settings,
// maintenance, import, About): the database and the registered library of
// DatabaseTest, DirBD written with its trailing "/", and helpers that store
// customers, guides, lines and services.
#pragma once

#include <string>

#include "program_fixture.h"

class LibraryTest : public DatabaseTest {
protected:
    // dirWithSeparator: whether DirBD in the settings file ends with "/".
    explicit LibraryTest(bool dirWithSeparator = true) : DatabaseTest(dirWithSeparator) {}

    // A customer (id, code, name) with one active contract (code).
    void addCustomer(int id, int code, const std::string& name, int contract);
    // A guide of that customer; date "YYYY-MM-DD".
    void addGuide(int nReq, int customerId, const std::string& date, int doro, const std::string& obs = "",
                  const std::string& compromisso = "");
    // A product line with codes that the reference tables hold.
    void addLine(int nReq, int nLinha, int peso = 20, int quantidade = 5, const std::string& campanha = "CAMP");
    void addService(int nReq, int nLinha, const std::string& code, const std::string& cents);
};
