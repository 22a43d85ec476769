#include "shell/file_icons.h"

#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace shell {

namespace {

class NameOnly : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }

    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return icon(Drive);
        if (info.isDir()) return icon(Folder);
        // The theme's icon of the kind the name tells, else a plain file's.
        const QIcon named = QIcon::fromTheme(Kind(info).iconName());
        return named.isNull() ? icon(File) : named;
    }

    QString type(const QFileInfo& info) const override {
        if (info.isRoot() || info.isDir()) return QAbstractFileIconProvider::type(info);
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
