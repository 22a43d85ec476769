// Reading the settings file and opening connections.
#include <gtest/gtest.h>

#include "records/mdl_Biz.h"
#include "records_fixture.h"

namespace {
const std::string kClause = ";Jet OLEDB:Database Password=QRW7315;";
}

TEST_F(RecordsTest, ConnectionStringIsConnFollowedByThePasswordClause) {
    struct Case {
        std::string ini;
        bool ok;
        std::string connString;
        std::string dirBD;
    };
    const std::string longConn(450, 'x');
    const std::vector<Case> cases = {
        {"[Quillaro]\nConn=X\n", true, "X" + kClause, ""},
        {"[Quillaro]\nConn=Data Source=a;\nDirBD=/d\n", true, "Data Source=a;" + kClause, "/d"},
        {"[Quillaro]\nConn=" + longConn + "\n", true, longConn.substr(0, 399) + kClause, ""},
        {"[QUILLARO]\nconn=Y\nDBPassword=Outra\n", true, "Y;Jet OLEDB:Database Password=Outra;", ""},
        {"[Quillaro]\nDirBD=/so/pasta\n", false, "", "/so/pasta"},
        {"[Outra]\nConn=Z\n", false, "", ""},
    };
    for (const Case& c : cases) {
        writeIni(c.ini);
        messages_.clear();
        EXPECT_EQ(mdl_Biz::Le_Ini(), c.ok) << c.ini;
        if (c.ok) {
            EXPECT_EQ(mdl_Biz::gConnString(), c.connString) << c.ini;
        }
        EXPECT_EQ(mdl_Biz::gDirBD(), c.dirBD) << c.ini;
        EXPECT_EQ(messages_.size(), c.ok ? 0u : 1u) << c.ini;
    }
}

TEST_F(RecordsTest, SharedAndPrivateConnections) {
    mdl_Biz::OpenConnection();
    com::Ref<ado::Connection> first = mdl_Biz::gConn();
    mdl_Biz::OpenConnection();
    EXPECT_NE(mdl_Biz::gConn().get(), first.get()) << "each shared open replaces gConn";
    EXPECT_EQ(mdl_Biz::gConn()->State(), ado::adStateOpen);
    mdl_Biz::CloseConnection();
    EXPECT_FALSE(mdl_Biz::gConn());
    mdl_Biz::CloseConnection();  // nothing left to close

    // A private connection to a missing database: no error, an unopened connection.
    writeIni("[Quillaro]\nConn=Data Source=" + dir_.file("nao_existe.mdb") + "\n");
    com::Ref<ado::Connection> mine;
    mdl_Biz::OpenConnection(mine);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->State(), ado::adStateClosed);
    mdl_Biz::CloseConnection(mine);
    EXPECT_FALSE(mine);
}
