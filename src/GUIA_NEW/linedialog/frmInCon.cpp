#include "linedialog/frmInCon.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

#include <algorithm>

#include "linedialog/line_cascade.h"
#include "linedialog/line_confirm.h"
#include "linedialog/line_load.h"
#include "linedialog/line_services.h"
#include "shell/code_combo.h"
#include "shell/press_once.h"
#include "shell/key_filters.h"
#include "shell/leave_before_buttons.h"
#include "shell/stored_text.h"
#include "shell/whole_text_on_entry.h"
#include "ui_frmInCon.h"

using linedialog::Campo;
using linedialog::Lista;

namespace {

// The dialog's layout was drawn for an 11-pixel sans serif (MS Sans Serif
// 8): its lists and boxes take that size in the closest letter the machine
// has, so the entries fit the boxes as they were meant to.
QFont LetraDoDialogo(QFont letra) {
    // Installed families only: a missing one would be answered by the
    // system's default letter under that name.
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"Microsoft Sans Serif", "Arial", "Liberation Sans", "Arimo"}) {
        if (installed.contains(QString::fromLatin1(family), Qt::CaseInsensitive)) {
            letra.setFamily(QString::fromLatin1(family));
            break;
        }
    }
    letra.setPixelSize(11);
    letra.setStretch(QFont::Unstretched);
    return letra;
}

// A closed list shows its whole entry: one wider than the list's box is
// drawn condensed (to no less than 60% of its width) in the same height.
void AjustaAoEspaco(QComboBox* combo, const QFont& letra) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    // The style draws the entry a pixel in from each side of the box.
    const int room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width() - 2;
    const QString text = combo->currentText();
    QFont f = letra;
    const int whole = QFontMetrics(f).horizontalAdvance(text);
    if (whole > room && whole > 0) {
        constexpr int kNarrowest = 60;
        int stretch = std::max(kNarrowest, 100 * room / whole);
        for (;; --stretch) {
            f.setStretch(stretch);
            if (stretch <= kNarrowest || QFontMetrics(f).horizontalAdvance(text) <= room) break;
        }
    }
    if (combo->font() != f) combo->setFont(f);
}

}  // namespace

frmInCon::frmInCon() : ui_(std::make_unique<Ui::frmInCon>()) {
    ui_->setupUi(this);
    setFixedSize(size());
    setFont(LetraDoDialogo(font()));
    // The dialog sits at the left of the main window's client area, below the guide form's header.
    SetModalPosition(0, 3000);
    combos_ = {ui_->cmbProduto,  ui_->cmbZTax,     ui_->cmbVelocidade, ui_->cmbFormato,  ui_->cmbPTratamento,
               ui_->cmbDesconto, ui_->cbConteudo,  ui_->cmbSEspeciais, ui_->cmbSampling, ui_->cmbAmbito};
    boxes_ = {ui_->txtEscalao, ui_->txtQuantidade,     ui_->txtSemanas, ui_->txtEc,
              ui_->txtSEValor, ui_->txtCodigoCampanha, ui_->txtRefClie};
    // The scope list is filled and chosen like the others but never shown.
    ui_->cmbAmbito->hide();
    ui_->lblAmbito->hide();
    // The two columns share the list's width: the service, then its amount.
    ui_->lstLinhaSEspecial->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_->lstLinhaSEspecial->header()->setMinimumSectionSize(40);
    ui_->lstLinhaSEspecial->setColumnWidth(0, ui_->lstLinhaSEspecial->width() - 70);

    for (int i = 0; i < linedialog::kListas; ++i) {
        shell::CodeCombo* list = shell::CodeCombo::Attach(combos_[i]);
        // The open list keeps the dialog's letter, however the closed one
        // draws its entry.
        combos_[i]->view()->setFont(font());
        const auto lista = static_cast<Lista>(i);
        connect(list, &shell::CodeCombo::Click, this, [this, lista, list] {
            Acao([&] { linedialog::Seleciona(draft_, lista, list->ListIndex()); });
        });
    }
    // The weight and the quantity are selected whole as the clerk enters
    // them, so that the number typed replaces the one shown.
    for (QLineEdit* box : {ui_->txtEscalao, ui_->txtQuantidade}) shell::SelectWholeTextOnEntry(box);
    for (int i = 0; i < linedialog::kCampos; ++i) {
        QLineEdit* box = boxes_[i];
        const auto campo = static_cast<Campo>(i);
        connect(box, &QLineEdit::textEdited, this, [this, campo](const QString& t) { draft_.C(campo).text = t; });
        box->installEventFilter(this);
    }
    for (QLineEdit* box : {ui_->txtEscalao, ui_->txtQuantidade, ui_->txtSemanas, ui_->txtEc})
        shell::InstallKeyNumeric(box);
    shell::InstallKeyDecimal(ui_->txtSEValor);

    connect(ui_->chkDivisaoRemetente, &QCheckBox::toggled, this, [this](bool on) { draft_.divisaoMarcada = on; });
    connect(ui_->lstLinhaSEspecial, &QTreeWidget::currentItemChanged, this, [this] {
        if (!mostrando_) draft_.servicoSeleccionado = ui_->lstLinhaSEspecial->indexOfTopLevelItem(ui_->lstLinhaSEspecial->currentItem());
    });
    connect(ui_->Command1_0, &QPushButton::clicked, this, [this] { Acao([&] { linedialog::AdicionarServico(draft_); }); });
    connect(ui_->Command1_1, &QPushButton::clicked, this, [this] { Acao([&] { linedialog::RemoverServico(draft_); }); });
    connect(ui_->cmdCom_0, &QPushButton::clicked, this, &frmInCon::Confirmar);
    connect(ui_->cmdCom_1, &QPushButton::clicked, this, &frmInCon::Limpar);
    connect(ui_->cmdCom_2, &QPushButton::clicked, this, &frmInCon::Sair);

    // The tab order the clerk works in.
    QWidget* order[] = {ui_->cmbProduto,    ui_->cmbZTax,           ui_->txtEscalao,        ui_->txtQuantidade,
                        ui_->cmbVelocidade, ui_->cmbFormato,        ui_->cmbDesconto,       ui_->cmbSampling,
                        ui_->txtSemanas,    ui_->txtEc,             ui_->cmbSEspeciais,     ui_->txtSEValor,
                        ui_->Command1_0,    ui_->Command1_1,        ui_->lstLinhaSEspecial, ui_->txtCodigoCampanha,
                        ui_->cmdCom_0,      ui_->cmdCom_1,          ui_->cmdCom_2,          ui_->cmbAmbito,
                        ui_->chkDivisaoRemetente, ui_->cmbPTratamento, ui_->txtRefClie,     ui_->cbConteudo};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

frmInCon::~frmInCon() = default;

void frmInCon::Prepara(linedialog::LineHost& host, const com::Ref<_cls_Guia_Linha>& linha, int operacao) {
    (void)operacao;  // kept by the guide form; the dialog follows host.Operacao()
    draft_.host = &host;
    confirmado_ = false;
    // A line whose lists could not be read is not edited: the clerk has
    // been told why, and the dialog leaves before it is shown.
    if (!RunStep([&] { linedialog::RequestParam(draft_, linha); }, windowTitle())) {
        Sair();
        return;
    }
    Mostra();
    AplicaFoco();
}

void frmInCon::Acao(const std::function<void()>& f) {
    if (mostrando_ || fechando_) return;
    // An error of the records or the database ends the action; the clerk is
    // told and the dialog goes on.
    RunStep(f, windowTitle());
    if (fechando_) return;
    Mostra();
    AplicaFoco();
}

void frmInCon::Mostra() {
    mostrando_ = true;
    for (int i = 0; i < linedialog::kListas; ++i) {
        const linedialog::ListaState& s = draft_.listas[i];
        QComboBox* combo = combos_[i];
        shell::CodeCombo* list = shell::CodeCombo::Attach(combo);
        const QSignalBlocker block(combo);
        bool same = combo->count() == s.Count();
        for (int k = 0; same && k < s.Count(); ++k) same = combo->itemText(k) == s.items[k];
        if (!same) {
            list->Clear();
            for (const QString& item : s.items) list->AddItem(item);
            // The open list shows whole designations, however narrow the box.
            combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 24);
        }
        if (combo->currentIndex() != s.index) combo->setCurrentIndex(s.index);
        combo->setEnabled(s.enabled);
        AjustaAoEspaco(combo, font());
    }
    for (int i = 0; i < linedialog::kCampos; ++i) {
        QLineEdit* box = boxes_[i];
        // A stored value longer than its box (an earlier version's line) is
        // shown whole and kept while the clerk leaves the box alone: the
        // box's limit only limits what the clerk enters.
        if (box->text() != draft_.campos[i].text) shell::ShowStoredUntilEdited(box, draft_.campos[i].text);
        box->setEnabled(draft_.campos[i].enabled);
    }
    ui_->Label5->setText(draft_.rotuloPeso);
    {
        const QSignalBlocker block(ui_->chkDivisaoRemetente);
        ui_->chkDivisaoRemetente->setEnabled(draft_.divisaoEnabled);
        ui_->chkDivisaoRemetente->setChecked(draft_.divisaoMarcada);
    }
    ui_->Command1_0->setEnabled(draft_.adicionarEnabled);
    ui_->Command1_1->setEnabled(draft_.removerEnabled);
    QTreeWidget* lst = ui_->lstLinhaSEspecial;
    lst->setEnabled(draft_.servicosEnabled);
    {
        const QSignalBlocker block(lst);
        lst->clear();
        for (const linedialog::ServicoListado& s : draft_.servicos)
            lst->addTopLevelItem(new QTreeWidgetItem(QStringList{s.texto, s.valor}));
        if (draft_.servicoSeleccionado >= 0 && draft_.servicoSeleccionado < lst->topLevelItemCount())
            lst->setCurrentItem(lst->topLevelItem(draft_.servicoSeleccionado));
    }
    mostrando_ = false;
}

void frmInCon::AplicaFoco() {
    switch (draft_.foco) {
        case linedialog::Foco::Produto: ui_->cmbProduto->setFocus(); break;
        case linedialog::Foco::Escalao: ui_->txtEscalao->setFocus(); break;
        case linedialog::Foco::Quantidade: ui_->txtQuantidade->setFocus(); break;
        case linedialog::Foco::Semanas: ui_->txtSemanas->setFocus(); break;
        case linedialog::Foco::Ec: ui_->txtEc->setFocus(); break;
        case linedialog::Foco::SEValor: ui_->txtSEValor->setFocus(); break;
        case linedialog::Foco::Nenhum: break;
    }
    draft_.foco = linedialog::Foco::Nenhum;
}

void frmInCon::Confirmar() {
    if (mostrando_ || fechando_) return;
    linedialog::Desfecho desfecho = linedialog::Desfecho::FicaAberto;
    Acao([&] { desfecho = linedialog::Confirmar(draft_); });
    if (desfecho == linedialog::Desfecho::Fecha) {
        confirmado_ = true;
        Sair();
    }
}

void frmInCon::Limpar() {
    Acao([&] { linedialog::Limpar(draft_); });
}

void frmInCon::Sair() {
    if (fechando_) return;
    fechando_ = true;
    Unload();
}

bool frmInCon::eventFilter(QObject* watched, QEvent* event) {
    QLineEdit* box = qobject_cast<QLineEdit*>(watched);
    if (!box || mostrando_ || fechando_) return QuillarForm::eventFilter(watched, event);
    const auto campo = static_cast<Campo>(std::find(boxes_.begin(), boxes_.end(), box) - boxes_.begin());
    switch (event->type()) {
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (shell::ContinuesHeldKey(*key) || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) break;
            if (campo == Campo::Escalao || campo == Campo::Quantidade)
                Acao([&] { linedialog::TeclaLargada(draft_, campo); });
            else if (campo == Campo::CodigoCampanha)
                Acao([&] { linedialog::ValidaBotaoConfirmar(draft_); });
            break;
        }
        case QEvent::FocusOut:
            // Another window or a menu of the box taking the focus for a
            // while is no leaving of the box: an emptied box is not given
            // its "1" or "0" under the clerk's hands.
            if (shell::OnlyAwayAndBack(static_cast<QFocusEvent*>(event)->reason())) break;
            if (box->isEnabled() && isVisible()) Acao([&] { linedialog::SaidaDoCampo(draft_, campo); });
            break;
        default: break;
    }
    return QuillarForm::eventFilter(watched, event);
}

void frmInCon::keyPressEvent(QKeyEvent* e) {
    // Esc leaves as "&Sair" does: nothing is written.
    if (e->key() == Qt::Key_Escape) {
        Sair();
        return;
    }
    QuillarForm::keyPressEvent(e);
}

namespace linedialog {

bool AbreLinha(LineHost& host, com::Ref<_cls_Guia_Linha> linha, int operacao) {
    QPointer<frmInCon> form = shell::Instance<frmInCon>();
    if (!form) return false;
    form->Prepara(host, linha, operacao);
    if (!form || form->IsUnloaded()) return false;
    // The form may be gone when ShowModal returns: its answer is taken as it
    // hides.
    bool confirmado = false;
    frmInCon* f = form.data();
    const QMetaObject::Connection c =
        QObject::connect(f, &shell::QuillarForm::Hidden, f, [&confirmado, f] { confirmado = f->Confirmado(); });
    f->ShowModal();
    if (form) {
        confirmado = form->Confirmado();
        QObject::disconnect(c);
    }
    return confirmado;
}

}  // namespace linedialog
