// The line dialog's tests: the real library registered for the test, a
// database made by quillar-mkdb (its seeded rules), the program's settings
// read, and a small guide form standing in as the dialog's host.
#pragma once

#include <QString>

#include "Orvane_Quillar.h"
#include "com/registry.h"
#include "linedialog/line_draft.h"
#include "linedialog/line_host.h"
#include "../program_fixture.h"

// The guide form as the line dialog sees it, holding a real guide.
class FakeHost : public guideentry::LineHost {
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

class LineTest : public ProgramTest {
protected:
    LineTest();
    ~LineTest() override;

    // A draft for the host, loaded from a new blank line (Inserir) or from
    // `linha` (Alterar).
    guideentry::LineDraft& Draft();
    void Novo();
    // Selects the entry whose code is `code` (fails the test when absent).
    void Escolhe(guideentry::Lista lista, const QString& code);
    QStringList Codigos(guideentry::Lista lista) const;

    FakeHost host_;
    guideentry::LineDraft draft_;
};

// The clerk in the dialog's window: picks the entry of a code in a combo,
// types into a box and leaves it.
class frmInCon;
class QWidget;
void EscolheNaJanela(QWidget* form, const char* combo, const QString& code);
void EscreveNaJanela(frmInCon* form, const char* box, guideentry::Campo campo, const QString& text);

// Rows of an SQL query over the test database, first column as text.
QStringList Coluna(const std::string& sql, const std::vector<com::Variant>& params = {});
