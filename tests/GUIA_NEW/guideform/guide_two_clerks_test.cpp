// Two clerks on one stored guide: each works at a desk of its own (a thread
// with its own SQLite connection to the database file, as a second program
// would), opens the guide in the guide form's draft, changes it and saves,
// in some order. A save that meets the guide changed or removed since it was
// opened stores nothing and says so; the other clerk's work stays as it was
// stored. Also a save while another program holds the database.
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../desk.h"
#include "another_programs_lock.h"
#include "ado/ado_internal.h"
#include "fake_facade.h"
#include "guide_fixture.h"
#include "guideform/guide_draft.h"
#include "core/Module1_core.h"
#include "vb/convert.h"

using namespace guideform;
using guidetest::Cliente;
using guidetest::Linha;

namespace {

const char* const kAlterada =
    "A Doro foi alterada por outro utilizador depois de ter sido aberta. Nada foi gravado: saia e volte a abrir "
    "a Doro.";
const char* const kRemovida =
    "Não foi possível gravar a Doro: já não existe, foi removida entretanto. Nada foi gravado.";

Linha C01(int16_t n, int32_t qtd) { return Linha{n, "01", "C01", 20, qtd, "1", "0", {{"04", 150}}}; }

class GuideTwoClerksTest : public GuideFormTest {
protected:
    // A clerk's desk where a guide is opened in the form's draft.
    class GuideDesk : public Desk {
    public:
        ~GuideDesk() override {
            Run([this] { draft_.reset(); });
        }
        void Open(int32_t nReq) {
            Run([this, nReq] {
                draft_ = std::make_unique<GuiaDraft>();
                draft_->RequestParam(nReq, 1);
                draft_->Load();
            });
        }
        // Appends a line of that quantity, as the line dialog does.
        void AddLine(int32_t quantidade) {
            Run([this, quantidade] {
                addLinha(*draft_->Guia(), C01(static_cast<int16_t>(draft_->ProximaLinha()), quantidade));
                draft_->LinhaGravada();
            });
        }
        void RemoveFirstLine() {
            Run([this] {
                draft_->lstLinha_ItemClick(0);
                draft_->RemoveLinha();
            });
        }
        void Observe(const std::string& text) {
            Run([this, text] { draft_->EditaCab().observacoes = QString::fromStdString(text); });
        }
        bool Save() {
            bool saved = false;
            Run([&] { saved = draft_->Grava(); });
            return saved;
        }
        void RemoveGuide(int32_t nReq) {
            Run([nReq] {
                auto g = core::NewGuia();
                g->SelectMe(nReq);
                g->DoDelete();
            });
        }

    private:
        std::unique_ptr<GuiaDraft> draft_;
    };

    // The stored guide: its observations, then each line's number and
    // quantity with its number of special services.
    std::string stored(int32_t nReq) {
        std::string s = core::Texto(scalar("SELECT Observacoes FROM Tbl_Cab WHERE N_Req = ?", {nReq})).toStdString();
        auto rs = conn()->Query(
            "SELECT N_Linha, D_Quantidade, (SELECT COUNT(*) FROM Tbl_Linha_ServicoEspecial s WHERE s.N_Req = l.N_Req "
            "AND s.N_Linha = l.N_Linha) FROM Tbl_Linha l WHERE N_Req = ? ORDER BY N_Linha",
            {nReq});
        for (; !rs->Eof(); rs->MoveNext())
            s += " | " + vb::CStr(rs->Value(0)) + ":" + vb::CStr(rs->Value(1)) + "+" + vb::CStr(rs->Value(2));
        return s;
    }
};

// The database in a network folder (NetworkFolder), where it keeps the
// rollback journal: an idle connection holds no lock there, so another
// program may hold the file while the guide is open.
class GuideOnANetworkFolderTest : private NetworkFolder, public GuideTwoClerksTest {};

}  // namespace

TEST_F(GuideTwoClerksTest, ASaveThatMeetsTheGuideChangedMeanwhileStoresNothingAndSaysSo) {
    enum Op { Open, AddLine, RemoveFirstLine, Observe, Save, Remove };
    struct Step {
        char desk;  // 'A' or 'B'
        Op op;
        int32_t quantidade = 0;
        std::string text{};
        bool saved = true;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string stored;
        const char* says;  // the refused save's message; nullptr when every save stores
    };
    const std::vector<Case> cases = {
        {"B adds two lines and changes the observations, then A adds a line",
         {{'A', Open},
          {'B', Open},
          {'B', AddLine, 20},
          {'B', AddLine, 21},
          {'B', Observe, 0, "de B"},
          {'B', Save},
          {'A', AddLine, 30},
          {'A', Save, 0, "", false}},
         "de B | 1:10+1 | 2:20+1 | 3:21+1",
         kAlterada},
        {"B changes only the observations, A only the lines",
         {{'A', Open}, {'B', Open}, {'B', Observe, 0, "de B"}, {'B', Save}, {'A', AddLine, 30},
          {'A', Save, 0, "", false}},
         "de B | 1:10+1",
         kAlterada},
        {"B removes a line, A changes the observations",
         {{'A', Open}, {'B', Open}, {'B', RemoveFirstLine}, {'B', AddLine, 20}, {'B', Save},
          {'A', Observe, 0, "de A"}, {'A', Save, 0, "", false}},
         " | 2:20+1",
         kAlterada},
        {"B removes the guide",
         {{'A', Open}, {'B', Remove}, {'A', AddLine, 30}, {'A', Save, 0, "", false}},
         "",
         kRemovida},
        {"B saves what it opened unchanged: A's save stores",
         {{'A', Open}, {'B', Open}, {'B', Save}, {'A', AddLine, 30}, {'A', Save}},
         " | 1:10+1 | 2:30+1",
         nullptr},
        {"A opens after B's save: both saves store",
         {{'B', Open}, {'B', AddLine, 20}, {'B', Save}, {'A', Open}, {'A', AddLine, 30}, {'A', Save}},
         " | 1:10+1 | 2:20+1 | 3:30+1",
         nullptr},
        {"A saves twice: its own save is no change of another",
         {{'A', Open}, {'A', AddLine, 30}, {'A', Save}, {'A', Observe, 0, "de A"}, {'A', Save}},
         "de A | 1:10+1 | 2:30+1",
         nullptr},
    };
    const int32_t id = addCliente(Cliente{"1001", "Papelaria Central"});
    guidetest::ScopedFakeFacade fake;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"Tbl_Linha_ServicoEspecial", "Tbl_Linha", "Tbl_Cab"}) exec(std::string("DELETE FROM ") + t);
        const int32_t n = addGuia(id, "1001", "55", {C01(1, 10)});
        {
            // Stored as the guide form stores it, so that saving it unchanged
            // changes nothing.
            GuiaDraft d;
            abre(d, n, 1);
            ASSERT_TRUE(d.Grava());
        }
        script_->messages.clear();
        {
            GuideDesk a, b;
            for (const Step& s : c.steps) {
                GuideDesk& desk = s.desk == 'A' ? a : b;
                switch (s.op) {
                case Open: desk.Open(n); break;
                case AddLine: desk.AddLine(s.quantidade); break;
                case RemoveFirstLine: desk.RemoveFirstLine(); break;
                case Observe: desk.Observe(s.text); break;
                case Save: EXPECT_EQ(desk.Save(), s.saved) << s.desk; break;
                case Remove: desk.RemoveGuide(n); break;
                }
            }
        }
        EXPECT_EQ(stored(n), c.stored);
        if (c.says) {
            ASSERT_EQ(script_->messages.size(), 1);
            EXPECT_EQ(script_->messages[0].text, QString::fromUtf8(c.says));
        } else {
            EXPECT_TRUE(script_->messages.isEmpty()) << script_->messages.value(0).text.toStdString();
        }
    }
}

// Another program holds the database (it has begun writing and not ended):
// the save waits for it as long as the database lets it, then tells the
// clerk that the database is in use, as every save does, and stores
// nothing; once the other program is done, the same save stores.
TEST_F(GuideTwoClerksTest, ASaveWhileAnotherProgramHoldsTheDatabaseSaysItIsInUse) {
    const int32_t id = addCliente(Cliente{"1001", "Papelaria Central"});
    const int32_t n = addGuia(id, "1001", "55", {C01(1, 10)});
    guidetest::ScopedFakeFacade fake;
    for (int32_t nReq : {0, n}) {
        SCOPED_TRACE(nReq ? "a stored guide" : "a new guide");
        script_->messages.clear();
        const std::string before = stored(n);
        const int64_t guias = count("SELECT COUNT(*) FROM Tbl_Cab");
        GuiaDraft d;
        abre(d, nReq, nReq ? 1 : 0);
        addLinha(*d.Guia(), C01(static_cast<int16_t>(d.ProximaLinha()), 30));
        d.LinhaGravada();

        Desk other;
        com::Ref<ado::Connection> held;
        other.Run([&] {
            Module1::OpenConnection(held);
            held->BeginTrans();
            held->Execute("UPDATE Tbl_Cab SET N_Req = N_Req WHERE 0");
        });
        EXPECT_FALSE(d.Grava());
        other.Run([&] {
            held->RollbackTrans();
            Module1::CloseConnection(held);
        });
        ASSERT_EQ(script_->messages.size(), 1);
        EXPECT_EQ(script_->messages[0].text,
                  QStringLiteral("Não foi possível gravar a Doro.\r\nA base de dados está a ser usada por outro "
                                 "programa.\r\nAguarde um momento e tente de novo."));
        EXPECT_EQ(stored(n), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Cab"), guias);

        EXPECT_TRUE(d.Grava()) << script_->messages.value(1).text.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Tbl_Cab"), 2);
    EXPECT_EQ(stored(n), " | 1:10+1 | 2:30+1");
}

// A database that refuses a stored guide's save: the clerk reads its cause
// (another program holds it so firmly that it cannot even be read; the file
// cannot be written), never that the guide's lines could not be read, and
// nothing is stored; once the fault is gone, the same save stores.
TEST_F(GuideOnANetworkFolderTest, ASaveTheDatabaseRefusesTellsItsCauseAndStoresNothing) {
    const int32_t id = addCliente(Cliente{"1001", "Papelaria Central"});
    const int32_t n = addGuia(id, "1001", "55", {C01(1, 10)});
    guidetest::ScopedFakeFacade fake;
    std::optional<AnotherProgramsLock> other;
    auto own = [&](const char* sql) { sqlite3_exec(conn()->handle()->db(), sql, nullptr, nullptr, nullptr); };
    struct Case {
        const char* what;
        std::function<void()> hold, release;
        ado::Cause cause;
    };
    const std::vector<Case> cases = {
        {"another program in exclusive locking mode",
         [&] { other.emplace(dbPath()); }, [&] { other.reset(); }, ado::Cause::InUse},
        // SQLite's read-only connection answers as it does for a
        // write-protected file (which a test run as root could still write).
        {"a read-only file", [&] { own("PRAGMA query_only = 1"); }, [&] { own("PRAGMA query_only = 0"); },
         ado::Cause::ReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script_->messages.clear();
        const std::string before = stored(n);
        GuiaDraft d;
        abre(d, n, 1);
        addLinha(*d.Guia(), C01(static_cast<int16_t>(d.ProximaLinha()), 30));
        d.LinhaGravada();

        c.hold();
        const bool saved = d.Grava();
        c.release();
        EXPECT_FALSE(saved);
        ASSERT_EQ(script_->messages.size(), 1);
        EXPECT_EQ(script_->messages[0].text.toStdString(),
                  "Não foi possível gravar a Doro.\r\n" + std::string(ado::CauseText(c.cause)));
        EXPECT_EQ(stored(n), before);

        EXPECT_TRUE(d.Grava()) << script_->messages.value(1).text.toStdString();
        EXPECT_NE(stored(n), before);
        exec("DELETE FROM Tbl_Linha_ServicoEspecial WHERE N_Req = ? AND N_Linha > 1", {n});
        exec("DELETE FROM Tbl_Linha WHERE N_Req = ? AND N_Linha > 1", {n});
    }
}
