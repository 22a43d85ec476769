// The main window's toolbar as a list of numbered buttons (from 1), each a
// command button with a key, an image and a tool tip, a separator, or a
// placeholder (an empty gap). Only command buttons can be clicked.
#pragma once

#include <QList>
#include <QString>
#include <QToolBar>

class QAction;

namespace shell {

class ButtonBar : public QToolBar {
    Q_OBJECT

public:
    // Button styles, numbered as the toolbar control numbered them.
    enum Style { Default = 0, Separator = 3, Placeholder = 4 };

    struct Def {
        Style style = Default;
        QString key;
        int image = 0;  // picture of the image list, from 1; 0 for none
        QString toolTip;
        bool visible = true;
    };

    explicit ButtonBar(const QString& name, QWidget* parent = nullptr);

    // Adds a button at the end; a placeholder is `gap` pixels wide.
    QAction* AddButton(const Def& def, int gap = 10);

    int ButtonCount() const { return buttons_.size(); }
    // Button `index` (1 to ButtonCount()); nullptr outside.
    QAction* Button(int index) const;
    // The first button with that key (exact, case-sensitive), or nullptr.
    QAction* ButtonByKey(const QString& key) const;

    static QString Key(const QAction* button);
    static Style StyleOf(const QAction* button);
    static int ImageOf(const QAction* button);

    // The picture of image-list entry `index` (1 to 12).
    static QIcon Image(int index);

signals:
    // A command button was clicked (or triggered from code).
    void ButtonClick(QAction* button);

private:
    QList<QAction*> buttons_;
};

}  // namespace shell
