// Reading the settings file and opening connections.
#include <gtest/gtest.h>

#include <functional>

#include "another_programs_lock.h"
#include "lock_waits.h"
#include "records/cls_Cliente.h"
#include "records/cls_Contrato.h"
#include "records/cls_Guia_Cabecalho.h"
#include "records/cls_Guia_Linha.h"
#include "records/cls_Parametro.h"
#include "records/mdl_Biz.h"
#include "records_fixture.h"
#include "statement_trace.h"
#include "unwritable_folder.h"
#include "vb/convert.h"
#include "vb/datetime.h"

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

// A record keeps the connection it could not open (its constructor reports
// nothing), and its first use that needs the database tells why the open
// failed: here the data folder of another account, where the write-ahead
// log cannot be made, so that the database can be neither read nor
// written. Every record alike, its reads and its saves, and the parts of a
// guide, which open theirs beside it.
TEST_F(RecordsTest, ARecordWhoseConnectionCouldNotOpenTellsWhyAtItsFirstUse) {
    addCustomer(1, 10, "Primeiro", 100);
    exec("INSERT INTO Tbl_Cab (N_Req, N_Req2, Id_Req_Anual, Id_Cliente, Cod_Cliente, Cod_Contrato, D_Req) "
         "VALUES (1, 1, 1, 1, 10, 100, '2026-01-05')");
    conn_->Close();  // nothing of the folder stays open
    struct Use {
        const char* what;
        std::function<void()> use;
    };
    const std::vector<Use> uses = {
        {"a customer's list",
         [] {
             com::Ref<ado::Recordset> rs;
             com::MakeRef<cls_Cliente>()->SelectAll(rs);
         }},
        {"a customer's load", [] { com::MakeRef<cls_Cliente>()->SelectMe(1); }},
        {"a customer's save",
         [] {
             auto c = com::MakeRef<cls_Cliente>();
             c->iId_Cliente = 2;
             c->vCod_Cliente = "20";
             c->vNome = "Segundo";
             c->DoSave();
         }},
        {"a customer's contracts",
         [] {
             com::Ref<ado::Recordset> rs;
             com::MakeRef<cls_Contrato>()->SelectAll(rs, "1");
         }},
        {"the guide list",
         [] {
             com::Ref<ado::Recordset> rs;
             com::MakeRef<cls_Guia_Cabecalho>()->SelectLista(rs);
         }},
        {"a guide's load", [] { com::MakeRef<cls_Guia_Cabecalho>()->SelectMe(1); }},
        {"a guide's save", [] { com::MakeRef<cls_Guia_Cabecalho>()->DoSave(); }},
        {"a guide's line, opened beside its guide",
         [] {
             auto guide = com::MakeRef<cls_Guia_Cabecalho>();
             std::string divisao;
             com::Ref<_cls_Guia_Linha> line = guide->AddLinha(1, "01", "C01", 150, 3, "1", "2", "0", "0", "0", 0, 0, "0", divisao,
                                                              "", "", "", com::Variant(true));
             com::Ref<ado::Recordset> rs;
             line->SelectAll(rs, 1);
         }},
        {"the print parameters",
         [] {
             com::Ref<ado::Recordset> rs;
             com::MakeRef<cls_Parametro>()->SelectAll(rs);
         }},
        {"the print parameters' save", [] { com::MakeRef<cls_Parametro>()->DoSave(); }},
    };
    com::Ref<cls_Cliente> kept;  // a record a window keeps, made while the folder cannot be written
    {
        testsupport::UnwritableFolder folder(dir_.path());
        kept = com::MakeRef<cls_Cliente>();
        for (const Use& u : uses) {
            const com::Error e = testsupport::Raised(u.use);
            EXPECT_EQ(ado::CauseOf(e), ado::Cause::FolderReadOnly)
                << u.what << ": " << e.number() << " " << e.description();
        }
        EXPECT_TRUE(messages_.empty());
    }
    // Once the folder can be written again, the record kept recovers. Its
    // save with a contract is one transaction: the contract's save, on a
    // connection of its own to the same file, takes part in the customer's
    // rather than opening one of its own inside it.
    conn_->Open("Data Source=" + dbPath() + ";Jet OLEDB:Database Password=QRW7315;");
    int savepoints = 0;
    const testsupport::StatementTrace trace(*conn_, [&](const std::string& sql) {
        if (sql.rfind("SAVEPOINT", 0) == 0) ++savepoints;
    });
    kept->iId_Cliente = 3;
    kept->vCod_Cliente = "30";
    kept->vNome = "Terceiro";
    kept->AddContrato(3, "300", "C", false, com::Variant(""), "", "", true, vb::Today(), com::Variant(true));
    kept->DoSave();
    EXPECT_EQ(savepoints, 1);
    EXPECT_EQ(vb::CLng(scalar("SELECT COUNT(*) FROM Tbl_Contrato WHERE Id_Cliente = 3")), 1);
    com::Ref<ado::Recordset> rs;
    kept->SelectAll(rs);
    EXPECT_GE(rs->RecordCount(), 2);
}

namespace {
class LibraryOnANetworkFolderTest : protected NetworkFolder, protected testsupport::LockWaits, public RecordsTest {};
}  // namespace

// The library adds a missing index the first time it opens a file (see
// TheLibraryAddsTheIndexOfGuideDatesToAnOlderDatabase). Under another
// program's lock that work, optional as it is, waits for nothing: the read
// the library opened the file for waits once, as every read does, and
// fails; closing the file's last connection, which refreshes the planner's
// statistics, waits for nothing either. The index is added the next time
// the file is opened, once the lock is gone.
TEST_F(LibraryOnANetworkFolderTest, UnderAnotherProgramsLockOpeningForAReadWaitsOnce) {
    const std::string count = "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'Idx_Tbl_Cab_D_Req'";
    struct Case {
        const char* what;
        bool indexMissing;
        std::function<com::Ref<ado::Connection>()> open;  // as the library opens the file
    };
    const Case cases[] = {
        {"an object's own connection, an index missing", true,
         [] {
             com::Ref<ado::Connection> c;
             mdl_Biz::OpenConnection(c);
             return c;
         }},
        {"an object's own connection, every index there", false,
         [] {
             com::Ref<ado::Connection> c;
             mdl_Biz::OpenConnection(c);
             return c;
         }},
        {"the shared connection, an index missing", true,
         [] {
             mdl_Biz::OpenConnection();
             return mdl_Biz::gConn();
         }},
    };
    const std::string connString = conn_->ConnectionString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.indexMissing) exec("DROP INDEX Idx_Tbl_Cab_D_Req");
        // The test's own connection stands for the program's, opened before
        // the lock: the library's connections share its handle of the file,
        // which the library has not opened yet.
        conn_->Close();
        conn_->Open(connString);
        {
            AnotherProgramsLock lock(dbPath());
            Reset();
            com::Ref<ado::Connection> library = c.open();
            ASSERT_TRUE(library);
            ASSERT_EQ(library->State(), ado::adStateOpen);
            EXPECT_EQ(WaitedMs(), 0) << "opening waits for nothing";
            EXPECT_EQ(vb::CLng(library->Query("PRAGMA busy_timeout")->Value(0)), 5000) << "its reads still wait";
            const com::Error e = testsupport::Raised([&] { library->Query("SELECT count(*) FROM Tbl_Cab"); });
            EXPECT_EQ(ado::CauseOf(e), ado::Cause::InUse) << e.description();
            EXPECT_EQ(WaitedMs(), 5000) << "one wait of five seconds";
            // The file's last connection goes (a window closes).
            Reset();
            mdl_Biz::CloseConnection(library);
            mdl_Biz::gConn().reset();
            conn_->Close();
            EXPECT_EQ(WaitedMs(), 0) << "closing waits for nothing";
        }
        conn_->Open(connString);
        EXPECT_EQ(vb::CLng(scalar(count)), c.indexMissing ? 0 : 1) << "the index was not added under the lock";
        com::Ref<ado::Connection> again;
        mdl_Biz::OpenConnection(again);
        EXPECT_EQ(vb::CLng(scalar(count)), 1) << "opened again, the file gets its index";
        mdl_Biz::CloseConnection(again);
    }
}
