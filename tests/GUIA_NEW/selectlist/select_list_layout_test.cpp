// The selection list's layout: the window, lists and buttons at their sizes
// in twips, every column 1440 twips or wider where a value needs it, and the
// customer list's "Id" practically hidden.
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "../guideform/guide_fixture.h"
#include "selectlist/frmDoSelect.h"
#include "guideform/guide_draft.h"

// Each list type is checked in turn; the same two lists and two buttons are expected in one
// window, with rows only in the list for that type.
TEST_F(GuideFormTest, SelectionListKeepsItsSizes) {
    addCliente(guidetest::Cliente{"1001", "Papelaria Central"});
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        guideform::Selecao sel;
        auto* f = new frmDoSelect();
        f->RequestParam(tipo, QStringLiteral("0"), &sel);
        f->show();
        // The sizes are written in twips and passed through shell::Px, so the pixel values
        // expected follow that conversion.
        EXPECT_EQ(f->size(), QSize(shell::Px(4860), shell::Px(5400)));
        EXPECT_EQ(Named<QTreeWidget>(f, "lstSelect")->geometry(), QRect(8, 8, shell::Px(4575), shell::Px(3855)));
        // Both lists sit at the same origin (8, 8); lstSelect2 is taller (4695 against 3855
        // twips), and the list test checks that only one of them is visible per type.
        EXPECT_EQ(Named<QTreeWidget>(f, "lstSelect2")->geometry(), QRect(8, 8, shell::Px(4575), shell::Px(4695)));
        const auto* seleccionar = Named<QPushButton>(f, "cmdCom_0");
        const auto* sair = Named<QPushButton>(f, "cmdCom_1");
        EXPECT_EQ(seleccionar->geometry(), QRect(shell::Px(2280), shell::Px(4920), shell::Px(1155), shell::Px(375)));
        EXPECT_EQ(sair->geometry(), QRect(shell::Px(3600), shell::Px(4920), shell::Px(1155), shell::Px(375)));
        QTreeWidget* lista = Named<QTreeWidget>(f, tipo == 1 ? "lstSelect2" : "lstSelect");
        ASSERT_EQ(lista->columnCount(), 6);
        for (int c = 0; c < 6; ++c) {
            if (tipo == 0 && c == 5) {
                // The extra pixel allows for rounding in shell::Px.
                EXPECT_LE(lista->columnWidth(c), shell::Px(23) + 1) << "Id practically hidden";
            } else {
                EXPECT_GE(lista->columnWidth(c), shell::Px(1440)) << c;
            }
        }
        // Unload, then ProcessEvents, so what the unload leaves queued is handled before the next
        // type opens a new form.
        f->Unload();
        ProcessEvents();
    }
}
