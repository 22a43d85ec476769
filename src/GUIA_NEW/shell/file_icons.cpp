#include "shell/file_icons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace shell {

namespace {

// Qt's widgets provider for its icons of folders, drives and plain files:
// the icon theme's, else the style's own, so a desktop without an icon theme
// still shows folders apart from files. What a file is, is ours to tell.
class NameOnly : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }

    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return icon(Drive);
        if (info.isDir()) return icon(Folder);
        // The theme's icon of the kind the name tells, else a plain file's.
        const QIcon named = QIcon::fromTheme(Kind(info).iconName());
        return named.isNull() ? icon(File) : named;
    }

    QString type(const QFileInfo& info) const override {
        if (info.isRoot() || info.isDir()) return QFileIconProvider::type(info);
        const QMimeType kind = Kind(info);
        return kind.comment().isEmpty() ? kind.name() : kind.comment();
    }

private:
    static QMimeType Kind(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

}  // namespace

QAbstractFileIconProvider* NameOnlyIcons() {
    // Never destroyed: models and dialogs may ask it until the program ends.
    static auto* provider = new NameOnly;
    return provider;
}

}  // namespace shell
