// A form's buttons act after the box the clerk is in has been left, whether
// they are clicked or pressed by their access key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "../program_fixture.h"
#include "shell/forms.h"

namespace {

// A form with a box that takes "1" when it is left empty, and a button that
// notes what the box holds when it acts.
class LeaveForm : public shell::QuillarForm {
public:
    LeaveForm() {
        auto* layout = new QVBoxLayout(this);
        box = new QLineEdit(QStringLiteral("5"), this);
        gravar = new QPushButton(QStringLiteral("&Gravar"), this);
        layout->addWidget(box);
        layout->addWidget(gravar);
        box->installEventFilter(this);
        connect(gravar, &QPushButton::clicked, this, [this] { seen << box->text(); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box && event->type() == QEvent::FocusOut && box->text().isEmpty())
            box->setText(QStringLiteral("1"));
        return shell::QuillarForm::eventFilter(watched, event);
    }
    QLineEdit* box;
    QPushButton* gravar;
    QStringList seen;
};

using LeaveBeforeButtonsTest = ProgramTest;

TEST_F(LeaveBeforeButtonsTest, TheBoxIsLeftBeforeTheButtonActs) {
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Alt+G" : "click");
        QPointer<LeaveForm> f = new LeaveForm;
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, 60000));
        f->box->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return f->box->hasFocus(); }));
        f->box->selectAll();
        QTest::keyClick(f->box, Qt::Key_Backspace);
        ASSERT_TRUE(f->box->text().isEmpty());
        if (byKey)
            QTest::keyClick(f->box, Qt::Key_G, Qt::AltModifier);
        else
            QTest::mouseClick(f->gravar, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return f->seen.size() == 1; }));
        EXPECT_EQ(f->seen.front(), QStringLiteral("1"));
        EXPECT_TRUE(f->gravar->hasFocus());
        f->Unload();
        ProcessEvents();
    }
}

}  // namespace
