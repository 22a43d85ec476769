/*
 * Builds the main toolbar as a list of QActions, numbered from 1 in the order they were added.
 * Each action carries its key, style and image as dynamic properties, which the static readers
 * use. Only command buttons are connected to the ButtonClick signal.
 */
#include "shell/button_bar.h"

#include <QAction>
#include <QIcon>
#include <QWidget>

namespace shell {

// The bar is fixed in place, cannot float, shows 32-pixel icons without text, and offers no
// context menu.
ButtonBar::ButtonBar(const QString& name, QWidget* parent) : QToolBar(parent) {
    setObjectName(name);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

QIcon ButtonBar::Image(int index) {
    // The index is padded to two digits, so 3 gives ":/icons/image03.png".
    return QIcon(QStringLiteral(":/icons/image%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

QAction* ButtonBar::AddButton(const Def& def, int gap) {
    QAction* button = nullptr;
    switch (def.style) {
        case Separator: button = addSeparator(); break;
        case Placeholder: {
            // A placeholder is an empty widget of fixed width that takes up space in the bar.
            auto* space = new QWidget(this);
            space->setFixedWidth(gap);
            button = addWidget(space);
            break;
        }
        case Default: {
            button = addAction(Image(def.image), def.toolTip);
            button->setToolTip(def.toolTip);
            button->setObjectName(def.key);
            // Only command buttons emit ButtonClick; separators and placeholders never do.
            connect(button, &QAction::triggered, this, [this, button] { emit ButtonClick(button); });
            break;
        }
    }
    // The properties are set on every kind of button, so Key, StyleOf and ImageOf also work for
    // separators and placeholders.
    button->setProperty("key", def.key);
    button->setProperty("style", static_cast<int>(def.style));
    button->setProperty("image", def.image);
    button->setVisible(def.visible);
    buttons_.push_back(button);
    return button;
}

QAction* ButtonBar::Button(int index) const {
    // Index 1 maps to buttons_[0]; 0 or anything past the count gives nullptr.
    return index >= 1 && index <= buttons_.size() ? buttons_[index - 1] : nullptr;
}

QAction* ButtonBar::ButtonByKey(const QString& key) const {
    // An empty key never matches, even when a button was added without a key.
    for (QAction* b : buttons_)
        if (!key.isEmpty() && Key(b) == key) return b;
    return nullptr;
}

QString ButtonBar::Key(const QAction* button) { return button ? button->property("key").toString() : QString(); }

ButtonBar::Style ButtonBar::StyleOf(const QAction* button) {
    // A null button reads as style 0, Default.
    return static_cast<Style>(button ? button->property("style").toInt() : 0);
}

int ButtonBar::ImageOf(const QAction* button) { return button ? button->property("image").toInt() : 0; }

}  // namespace shell
