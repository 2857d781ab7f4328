#include "ui/FileDialog.h"

#include "analysis/Wording.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QTranslator>

using namespace Analizator;

namespace {

// Qt's own provider asks the type database of a file's contents wherever its name leaves
// any doubt: it opens the file and reads it. This one goes by the name alone.
class TNameIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir()) {
            return icon(Folder);
        }
        if (info.isFile()) {
            const QIcon themed = QIcon::fromTheme(TypeOf(info).iconName());
            if (!themed.isNull()) {
                return themed;
            }
        }
        return icon(File);
    }

    QString type(const QFileInfo& info) const override {
        // Folders, links and special files are named by what the system says of them.
        if (!info.isFile()) {
            return QFileIconProvider::type(info);
        }
        const QMimeType type = TypeOf(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeType TypeOf(const QFileInfo& info) const {
        return Types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase Types;
};

// Qt writes sizes and dates in the system's locale, which is English in the POSIX one, and
// in Polish a size in bytes as "88 bajty": here they are Polish, the bytes counted as
// Polish counts them.
class TPolishFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files == nullptr || role != Qt::DisplayRole ||
            (index.column() != SizeColumn && index.column() != DateColumn)) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        if (index.column() == DateColumn) {
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        if (files->isDir(source)) {
            return QIdentityProxyModel::data(index, role);
        }
        const qint64 size = files->size(source);
        if (size < 1024) {
            const std::string text =
                CountText(static_cast<std::uint64_t>(size), "bajt", "bajty", "bajtów");
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        return QLocale().formattedDataSize(size);
    }

private:
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;
};

} // namespace

void UsePolishForQt() {
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    QLocale::setDefault(polish);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(polish, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
}

QString AskTableFileName(QWidget* parent, const QString& start, const QString& filters,
                         QString& selectedFilter) {
    return AskSaveFileName(parent, QStringLiteral("Zapisz tabelę"), start, filters, selectedFilter);
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start,
                        const QString& filters, QString& selectedFilter) {
    // Outlives the dialog, whose thread asks it for the files' types until the dialog ends.
    TNameIconProvider icons;
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title, start, filters);
    // A platform's own dialog would look at the files as it likes.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(&icons);
    dialog->setProxyModel(new TPolishFileColumns(dialog));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!selectedFilter.isEmpty()) {
        dialog->selectNameFilter(selectedFilter);
    }
    QString name;
    if (dialog->exec() == QDialog::Accepted && dialog != nullptr) {
        selectedFilter = dialog->selectedNameFilter();
        name = dialog->selectedFiles().value(0);
    }
    // Now, while the provider is there: the window may outlive many dialogs.
    delete dialog.data();
    return name;
}
