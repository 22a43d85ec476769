// Two clerks on one customer: each works at a desk of its own (a thread with
// its own SQLite connection to the database file, as a second program
// would), opens the customer, and saves or removes it in some order. After
// every save the customer has exactly one active contract, and a save that
// meets a customer changed or removed since it was opened stores nothing.
// Also the editor itself on a customer that is gone.
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

#include "customers/customer_rules.h"
#include "customers/frmCliente.h"
#include "core/library_objects.h"
#include "../desk.h"
#include "lists_fixture.h"
#include "core/Module1_core.h"
#include "vb/convert.h"
#include "vb/datetime.h"

using core::NewCliente;

using namespace customers;

namespace {

// A clerk's desk where a customer is opened and saved.
class CustomerDesk : public Desk {
public:
    // Resetting through Run empties opened_ on the desk's thread before ~Desk posts its empty task
    // and joins, so the member's own destruction afterwards has nothing left to release on the
    // test thread.
    ~CustomerDesk() override {
        // What the desk opened is let go where it was made.
        Run([this] { opened_.reset(); });
    }

    // OpenCustomer runs on the desk's thread, so it reads through that thread's own connection; a
    // second Open replaces what the first kept, and the test passes -1 for a customer not yet
    // stored (OpenNew).
    void Open(int32_t id) {
        Run([this, id] { opened_ = OpenCustomer(id); });
    }
    // Expects Open to have run on this desk, since it dereferences opened_; outcome can be
    // captured by reference because Run waits until the work is done, and vb::Today() is taken on
    // the desk's thread.
    SaveOutcome Save(const EditorFields& f, Mode mode) {
        SaveOutcome outcome{};
        Run([&] { outcome = SaveCustomer(*opened_, f, mode, vb::Today()); });
        return outcome;
    }
    // Deletes through a fresh NewCliente on the desk's thread and leaves opened_ alone, so what
    // this or the other desk opened earlier still holds the customer as it was read.
    void Remove(int32_t id) {
        Run([id] { NewCliente()->DeleteRegs(std::to_string(id)); });
    }

private:
    // Empty until Open; filled and reset only on the desk's thread.
    std::optional<OpenedCustomer> opened_;
};

// The defaults match the stored customer 1 (code 55, "Empresa"), so only the contract differs
// unless asked; the description is "D" plus the contract, e.g. "200" gives "D200".
EditorFields Form(const std::string& contract, const std::string& name = "Empresa", int tipo = kCredito,
                  const std::string& code = "55") {
    EditorFields f;
    f.codCliente = code;
    f.nome = name;
    f.nif = "501234567";
    f.tipoCliente = tipo;
    f.codContrato = contract;
    f.descContrato = "D" + contract;
    return f;
}

class TwoClerksTest : public ListsTest {
protected:
    // Every customer with its contracts, by id and code: "1 Empresa: 100 off
    // 200 on", customers separated by "; "; contracts of no stored customer
    // at the end as "| sem cliente: n".
    std::string stored() {
        std::string s;
        auto customers = ado::Recordset::New();
        customers->Open("SELECT Id_Cliente, Nome FROM Tbl_Cliente ORDER BY Id_Cliente", conn());
        while (!customers->Eof()) {
            if (!s.empty()) s += "; ";
            const int32_t id = vb::CLng(customers->Value(0));
            s += std::to_string(id) + " " + vb::CStr(customers->Value(1)) + ":";
            auto contracts = ado::Recordset::New();
            contracts->Open("SELECT Cod_Contrato, bActivo FROM Tbl_Contrato WHERE Id_Cliente = ? ORDER BY 1", conn(),
                            {id});
            while (!contracts->Eof()) {
                s += " " + vb::CStr(contracts->Value(0)) + (vb::CBool(contracts->Value(1)) ? " on" : " off");
                contracts->MoveNext();
            }
            customers->MoveNext();
        }
        // The count of contracts without a customer is appended only when it is nonzero, so with
        // both tables empty stored() returns "".
        if (const int64_t n = count("SELECT Count(*) FROM Tbl_Contrato WHERE Id_Cliente NOT IN "
                                    "(SELECT Id_Cliente FROM Tbl_Cliente)"))
            s += " | sem cliente: " + std::to_string(n);
        return s;
    }
};

}  // namespace

// Each case starts again from customer 1, code 55, "Empresa", with active contract 100, and checks
// both each save's outcome and what is stored once both desks are gone.
TEST_F(TwoClerksTest, InterleavedSavesLeaveOneActiveContractAndRefuseWhatChangedMeanwhile) {
    // Open opens customer 1 and OpenNew opens -1; Save saves in Mode::Alterar, Insert in
    // Mode::Inserir, and Remove deletes customer 1.
    enum Op { Open, OpenNew, Save, Insert, Remove };
    struct Step {
        char desk;  // 'A' or 'B'
        Op op;
        EditorFields form{};
        SaveOutcome expected = SaveOutcome::Saved;
    };
    struct Case {
        const char* what;
        std::vector<int32_t> alsoActive;  // further active contracts stored beside 100
        std::vector<Step> steps;
        std::string stored;
    };
    // In "two new customers with one code", "0077" and "77" are one code: A's insert stores id 2
    // "Primeiro", and B's is refused with CodeTaken, leaving nothing of "Segundo" stored.
    const std::vector<Case> cases = {
        {"one clerk alone replaces the active contract",
         {},
         {{'A', Open}, {'A', Save, Form("200")}},
         "1 Empresa: 100 off 200 on"},
        {"both change the contract: the later save is refused",
         {},
         {{'A', Open}, {'B', Open}, {'A', Save, Form("200")}, {'B', Save, Form("300"), SaveOutcome::Changed}},
         "1 Empresa: 100 off 200 on"},
        {"a name changed meanwhile also refuses a contract change",
         {},
         {{'A', Open},
          {'B', Open},
          {'B', Save, Form("100", "Outro Nome")},
          {'A', Save, Form("200"), SaveOutcome::Changed}},
         "1 Outro Nome: 100 on"},
        {"back to an earlier contract the other clerk replaced meanwhile",
         {},
         {{'A', Open},
          {'B', Open},
          {'B', Save, Form("", "Empresa", kAPronto)},
          {'A', Save, Form("100"), SaveOutcome::Changed}},
         "1 Empresa: 100 off 777777777 on"},
        {"the customer removed while the other had it open",
         {},
         {{'A', Open}, {'B', Remove}, {'A', Save, Form("200"), SaveOutcome::Gone}},
         ""},
        {"the customer removed and stored again by someone else under the same id",
         {},
         {{'A', Open},
          {'B', Remove},
          {'B', OpenNew},
          {'B', Insert, Form("300", "Nova", kCredito, "56")},
          {'A', Save, Form("200"), SaveOutcome::Changed}},
         "1 Nova: 300 on"},
        {"opened after the other's save: both saves count",
         {},
         {{'A', Open}, {'A', Save, Form("200")}, {'B', Open}, {'B', Save, Form("300")}},
         "1 Empresa: 100 off 200 off 300 on"},
        {"two active contracts stored: keeping one de-activates the other",
         {150},
         {{'A', Open}, {'A', Save, Form("100")}},
         "1 Empresa: 100 on 150 off"},
        {"two active contracts stored: a new one de-activates both",
         {150},
         {{'A', Open}, {'A', Save, Form("200")}},
         "1 Empresa: 100 off 150 off 200 on"},
        {"two new customers with one code: the later is refused",
         {},
         {{'A', OpenNew},
          {'B', OpenNew},
          {'A', Insert, Form("10", "Primeiro", kCredito, "0077")},
          {'B', Insert, Form("20", "Segundo", kCredito, "77"), SaveOutcome::CodeTaken}},
         "1 Empresa: 100 on; 2 Primeiro: 10 on"},
        {"two new customers with their own codes take their own ids",
         {},
         {{'A', OpenNew},
          {'B', OpenNew},
          {'A', Insert, Form("10", "Primeiro", kCredito, "77")},
          {'B', Insert, Form("20", "Segundo", kCredito, "78")}},
         "1 Empresa: 100 on; 2 Primeiro: 10 on; 3 Segundo: 20 on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied first so that no row of an earlier case reaches this one.
        exec("DELETE FROM Tbl_Contrato");
        exec("DELETE FROM Tbl_Cliente");
        addCustomerWithContract(1, 55, "Empresa", 100);
        // Each extra contract is stored active under designation "Mais", so the case starts with
        // more than one active contract beside 100.
        for (int32_t code : c.alsoActive) addContract(1, code, "Mais", true);
        {
            // The desks live in an inner scope so their threads end, and with them their
            // connections, before stored() reads through the fixture's own connection.
            CustomerDesk a, b;
            for (const Step& s : c.steps) {
                // Any desk letter other than 'A' goes to desk b.
                CustomerDesk& desk = s.desk == 'A' ? a : b;
                switch (s.op) {
                case Open: desk.Open(1); break;
                case OpenNew: desk.Open(-1); break;
                // Streaming s.desk names the desk whose outcome differed.
                case Save: EXPECT_EQ(desk.Save(s.form, Mode::Alterar), s.expected) << s.desk; break;
                case Insert: EXPECT_EQ(desk.Save(s.form, Mode::Inserir), s.expected) << s.desk; break;
                case Remove: desk.Remove(1); break;
                }
            }
        }
        EXPECT_EQ(stored(), c.stored);
    }
}

TEST_F(TwoClerksTest, AnEditorOnACustomerThatIsGoneCannotSave) {
    addCustomerWithContract(1, 55, "Empresa", 100);
    const std::string before = stored();
    // The editor is exercised in the "Alterar" operation, held in a global that must be set before
    // RequestParam.
    Module1::gOperacao = "Alterar";
    auto* e = shell::Instance<frmCliente>();
    // Only customer 1 is stored, so asking for customer 9 raises; Raised captures that error for
    // the checks that follow.
    const com::Error error = testsupport::Raised([&] { e->RequestParam({9}); });
    EXPECT_EQ(error.number(), ado::adErrNoCurrentRecord);
    EXPECT_NE(error.description().find("já não existe"), std::string::npos) << error.description();

    // Whatever is typed, nothing can be stored from it.
    EXPECT_FALSE(Named<QPushButton>(e, "cmdCom_0")->isEnabled());
    const auto set = [&](const char* name, const char* text) {
        Named<QLineEdit>(e, name)->setText(QString::fromUtf8(text));
    };
    set("txtCodCliente", "56");
    set("txtNome", "Fantasma");
    set("txtNif", "501234567");
    set("txtCodContrato", "200");
    set("txtDescContrato", "Outro");
    // Even with every field typed, Gravar returns false and stored() is unchanged.
    EXPECT_FALSE(e->Gravar());
    EXPECT_EQ(stored(), before);
    // Nothing was stored under Id_Cliente 0 either.
    EXPECT_EQ(count("SELECT Count(*) FROM Tbl_Contrato WHERE Id_Cliente = 0"), 0);
}

TEST_F(TwoClerksTest, TheEditorSaysWhenTheCustomerChangedOrWentAwayAndStoresNothing) {
    struct Case {
        const char* what;
        std::function<void(CustomerDesk&)> meanwhile;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"removed", [](CustomerDesk& d) { d.Remove(1); }, "já não existe"},
        {"its contract changed",
         [](CustomerDesk& d) {
             // The other desk opens and saves contract 300, so the stored customer no longer
             // matches what the editor read.
             d.Open(1);
             d.Save(Form("300"), Mode::Alterar);
         },
         "foi alterado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Tbl_Contrato");
        exec("DELETE FROM Tbl_Cliente");
        addCustomerWithContract(1, 55, "Empresa", 100);
        // Cleared so that the size check below counts only this case's message.
        script_->messages.clear();

        Module1::gOperacao = "Alterar";
        auto* e = shell::Instance<frmCliente>();
        // The QPointer becomes null if the editor is deleted, which the check after Gravar relies
        // on.
        QPointer<frmCliente> alive(e);
        e->RequestParam({1});
        Named<QLineEdit>(e, "txtCodContrato")->setText(QStringLiteral("200"));
        Named<QLineEdit>(e, "txtDescContrato")->setText(QStringLiteral("Outro"));
        {
            // The other desk's scope ends here so its thread has finished before stored() is read.
            CustomerDesk other;
            c.meanwhile(other);
        }
        // before is taken after the other clerk's change, so the check below shows only that
        // Gravar adds nothing on top of it.
        const std::string before = stored();

        EXPECT_FALSE(e->Gravar());
        // Lets queued events run, such as a deferred close, before alive is checked.
        ProcessEvents();
        EXPECT_EQ(stored(), before);
        ASSERT_EQ(script_->messages.size(), 1);
        EXPECT_TRUE(script_->messages[0].text.contains(QString::fromUtf8(c.says)))
            << script_->messages[0].text.toStdString();
        ASSERT_TRUE(alive) << "the editor stays open with what was typed";
        EXPECT_EQ(Named<QLineEdit>(e, "txtCodContrato")->text(), QStringLiteral("200"));
        // Unload and the following ProcessEvents carry out the close before the next case opens
        // the editor again.
        e->Unload();
        ProcessEvents();
    }
}
