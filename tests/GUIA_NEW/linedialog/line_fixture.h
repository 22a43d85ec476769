// The line dialog's tests: the database (its seeded rules) and the
// registered library of DatabaseTest, and a small guide form standing in as
// the dialog's host.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "linedialog/frmInCon.h"
#include "linedialog/line_draft.h"
#include "linedialog/line_host.h"
#include "../program_fixture.h"

// The guide form as the line dialog sees it, holding a real guide.
class FakeHost : public linedialog::LineHost {
public:
    FakeHost();

    com::Ref<_cls_Guia_Cabecalho> Guia() override { return guia; }
    int Operacao() const override { return operacao; }
    QString TipoContrato() const override { return tipo; }
    QString CodCredencial() const override { return QStringLiteral("CRED1"); }
    bool JppCredenciado() const override { return jpp; }
    bool PagamentoPreAtivo() const override { return preAtivo; }
    QString QuantidadeTotal() const override;
    void LinhaGravada() override { ++gravadas; }
    QWidget* Janela() override { return nullptr; }

    // Appends a blank line (as "&Inserir" does) and returns it.
    com::Ref<_cls_Guia_Linha> NovaLinha();

    com::Ref<_cls_Guia_Cabecalho> guia;
    int operacao = 1;
    QString tipo = QStringLiteral("0");
    bool jpp = false;
    bool preAtivo = false;
    QString total;  // empty: the sum of the guide's live lines
    int gravadas = 0;
};

class LineTest : public DatabaseTest {
protected:
    LineTest();
    ~LineTest() override;

    // A draft for the host, loaded from a new blank line (Inserir) or from
    // `linha` (Alterar).
    linedialog::LineDraft& Draft();
    void Novo();
    // Selects the entry whose code is `code` (fails the test when absent).
    void Escolhe(linedialog::Lista lista, const QString& code);
    QStringList Codigos(linedialog::Lista lista) const;
    // The dialog's window shown for the host on `linha` (a new blank line
    // when none) in the host's operation `operacao` (1 new, 2 change).
    frmInCon* AbreJanela(int operacao, com::Ref<_cls_Guia_Linha> linha = {});

    FakeHost host_;
    linedialog::LineDraft draft_;
};

// The clerk in the dialog's window: picks the entry of a code in a combo;
// puts a text over a box's text (as pasted) and leaves the box; adds a
// special service with its amount.
void EscolheNaJanela(QWidget* form, const char* combo, const QString& code);
void EscreveNaJanela(QWidget* form, const char* box, const QString& text);
void ServicoNaJanela(QWidget* form, const QString& code, const QString& valor);

// Plays one action on each line dialog as it opens (the guide form opens
// it modally, so the actions run from the dialog's own event loop).
class Clerk {
public:
    Clerk();

    std::deque<std::function<void(frmInCon*)>> actions;
    int opened = 0;

private:
    QTimer timer_;
    QPointer<frmInCon> last_;
};

// Rows of an SQL query over the test database, first column as text.
QStringList Coluna(const std::string& sql, const std::vector<com::Variant>& params = {});
