#include "ui/TableFile.h"

#include "analysis/FileError.h"
#include "ui/QtText.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#if defined(_WIN32)
#include <windows.h>
#else
#include <climits>
#include <cstdio>
#include <unistd.h>
#endif

using namespace Analizator;

namespace {

// Text goes to the file in pieces of about this size: few system calls, little memory.
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;
// The most stored lines written between two looks at the cancel flag, however short they are.
constexpr std::uint64_t CancelInterval = 4096;

QString Extension(TTableFormat format) {
    std::string_view extension = TableFormatExtension(format);
    return QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
}

// Qt reports a failure in English words only; the system's own code says what it was.
void ClearSystemError() {
#if defined(_WIN32)
    SetLastError(0);
#endif
    // A call that succeeds need not reset errno, so an old value could pass for the cause of the
    // next failure.
    errno = 0;
}

QString CauseText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString CauseText(int error) {
    return CauseText(FileErrorText(error));
}

#if !defined(_WIN32)
// Qt replaces a file through a temporary name of the file's name and seven bytes more. Where
// that does not fit the directory, returns a short free name beside the file under which the
// table is saved and then renamed over it; else an empty text.
QString ShortNameBeside(const QString& fileName) {
    const QFileInfo target(fileName);
    if (!target.exists() || target.isSymLink()) {
        return {};
    }
    const QByteArray directory = QFile::encodeName(target.absolutePath());
    long limit = pathconf(directory.constData(), _PC_NAME_MAX);
    if (limit <= 0) {
        limit = NAME_MAX;
    }
    const QString name = target.fileName();
    if (QFile::encodeName(name).size() + 7 <= limit) {
        return {};
    }
    // "." and "." and six letters around as many characters as leave Qt its seven bytes.
    QString kept = name;
    while (QFile::encodeName(kept).size() + 8 + 7 > limit) {
        kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int i = 0; i < 6; ++i) {
            suffix += QLatin1Char(
                "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)]);
        }
        const QString candidate =
            target.absolutePath() + QStringLiteral("/.") + kept + QLatin1Char('.') + suffix;
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return {};
}
#endif

// Why `file` failed; `creating` names the file being made when it was its creation that
// failed, for a file system that refuses to make files in a directory that is there.
QString FailureCause(const QFileDevice& file, const QString& creating = {}) {
    int error = errno;
#if !defined(_WIN32)
    if (error == ENOENT && !creating.isEmpty()) {
        return CauseText(NewFileErrorText(error, QFileInfo(creating).absoluteDir().exists()));
    }
#endif
#if defined(_WIN32)
    switch (GetLastError()) {
    case ERROR_SUCCESS:
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        error = EACCES;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        error = ENOSPC;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        error = ENOENT;
        break;
    case ERROR_WRITE_PROTECT:
        error = EROFS;
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        error = ENAMETOOLONG;
        break;
    case ERROR_INVALID_NAME:
        error = EINVAL;
        break;
    default:
        return QStringFromUtf8(u8"błąd systemu Windows nr ") + QString::number(GetLastError());
    }
#endif
    if (error != 0) {
        const std::string text = FileErrorText(error);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    // Qt's own refusals, which set no system code.
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return QStringFromUtf8(u8"brak uprawnień");
    case QFileDevice::OpenError:
        return QStringFromUtf8(u8"nie można otworzyć pliku");
    case QFileDevice::WriteError:
        return QStringFromUtf8(u8"błąd zapisu");
    case QFileDevice::RenameError:
        return QStringFromUtf8(u8"nie można zastąpić pliku");
    default:
        return QStringFromUtf8(u8"nieznany błąd");
    }
}

// A file written beside `fileName` that takes its place only once committed: until then a
// failure, or its destruction, leaves no part of it and a file already there as it was.
class TReplacingFile {
public:
    explicit TReplacingFile(const QString& fileName)
        : Target(fileName),
#if !defined(_WIN32)
          ShortName(ShortNameBeside(fileName)),
#endif
          File(ShortName.isEmpty() ? fileName : ShortName) {
    }

    // Each sets `failure` to the cause and returns false when it fails.
    bool Open(QString& failure) {
        if (QFileInfo(Target).isDir()) {
            failure = CauseText(EISDIR);
            return false;
        }
        ClearSystemError();
        if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            failure = FailureCause(File, File.fileName());
            return false;
        }
        return true;
    }

    bool Write(std::string_view bytes, QString& failure) {
        ClearSystemError();
        const auto size = static_cast<qint64>(bytes.size());
        if (File.write(bytes.data(), size) != size) {
            failure = FailureCause(File);
            return false;
        }
        return true;
    }

    bool Commit(QString& failure) {
        ClearSystemError();
        if (!File.commit()) {
            failure = FailureCause(File);
            return false;
        }
#if !defined(_WIN32)
        if (!ShortName.isEmpty()) {
            QFile::setPermissions(ShortName, QFileInfo(Target).permissions());
            if (rename(QFile::encodeName(ShortName).constData(),
                       QFile::encodeName(Target).constData()) != 0) {
                failure = CauseText(errno);
                QFile::remove(ShortName);
                return false;
            }
        }
#endif
        return true;
    }

private:
    QString Target;
    QString ShortName;
    // Until commit the text goes to a temporary file; the destructor of an uncommitted one
    // removes it.
    QSaveFile File;
};

} // namespace

QStringList TableFileFilters() {
    QStringList filters;
    for (const TFormatRules& rules : FormatRules()) {
        filters << QString::fromStdString(TableFormatFilter(rules.Format));
    }
    return filters;
}

TTableFormat ChooseTableFileFormat(QString& fileName, const QString& filter) {
    const QString suffix = QFileInfo(fileName).suffix();
    if (!suffix.isEmpty()) {
        for (const TFormatRules& rules : FormatRules()) {
            if (suffix.compare(Extension(rules.Format), Qt::CaseInsensitive) == 0) {
                return rules.Format;
            }
        }
    }
    const qsizetype chosen = TableFileFilters().indexOf(filter);
    const TTableFormat format =
        FormatRules()[static_cast<std::size_t>(std::max<qsizetype>(chosen, 0))].Format;
    if (suffix.isEmpty()) {
        if (!fileName.endsWith(QLatin1Char('.'))) {
            fileName += QLatin1Char('.');
        }
        fileName += Extension(format);
    }
    return format;
}

TTableFileResult WriteTableFile(const QString& fileName, const TTableWriter& writer,
                                const TListSnapshot& snapshot, const std::vector<TLineRange>& rows,
                                const std::atomic<bool>* cancel,
                                std::atomic<std::uint64_t>* progress) {
    TTableFileResult result;
    auto cancelled = [&] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };
    TReplacingFile file(fileName);
    if (!file.Open(result.Failure)) {
        return result;
    }
    std::string buffer;
    auto flush = [&] {
        if (!file.Write(buffer, result.Failure)) {
            return false;
        }
        buffer.clear();
        return true;
    };
    std::uint64_t done = 0;
    try {
        // The header of a long expression is as long as it, or many times that once escaped:
        // written as it is made.
        bool headerFailed = false;
        writer.Begin(buffer, [&](std::string& bytes) {
            headerFailed = headerFailed || !flush();
            bytes.clear();
        });
        if (headerFailed) {
            return result;
        }
        for (const TLineRange& range : rows) {
            if (snapshot.Count() == 0 || range.First >= snapshot.Count()) {
                continue;
            }
            const bool whole = snapshot.ForEachBlock(
                range.First, std::min(range.Last, snapshot.Count() - 1),
                [&](const TRowBlock& block, std::size_t from, std::size_t to) {
                    for (std::size_t line = from; line <= to;) {
                        // Rows held as bits are made a word of 64 rows at a time, a piece's
                        // bytes in one go; stored lines are written one by one.
                        const std::size_t run = std::max<std::size_t>(
                            1, std::min<std::size_t>(block.Bits() != nullptr ? ChunkBytes
                                                                             : CancelInterval,
                                                     ChunkBytes / (block.LineLength(line) + 1)));
                        if (cancelled()) {
                            result.Cancelled = true;
                            return false;
                        }
                        if (progress != nullptr) {
                            progress->store(done, std::memory_order_relaxed);
                        }
                        const std::size_t end = std::min(to, line + run - 1);
                        writer.Rows(block, line, end, buffer);
                        done += end - line + 1;
                        line = end + 1;
                        if (buffer.size() >= ChunkBytes && !flush()) {
                            return false;
                        }
                    }
                    return true;
                });
            if (!whole) {
                return result;
            }
        }
        writer.End(buffer);
    } catch (const std::bad_alloc&) {
        result.Failure = QStringLiteral("za mało pamięci");
        return result;
    }
    if (!flush()) {
        return result;
    }
    // A cancel that came during the last piece still leaves the target as it was.
    if (cancelled()) {
        result.Cancelled = true;
        return result;
    }
    if (!file.Commit(result.Failure)) {
        return result;
    }
    if (progress != nullptr) {
        progress->store(done);
    }
    result.Written = true;
    return result;
}

TTableFileResult WriteWholeFile(const QString& fileName, std::string_view bytes) {
    TTableFileResult result;
    TReplacingFile file(fileName);
    result.Written = file.Open(result.Failure) && file.Write(bytes, result.Failure) &&
                     file.Commit(result.Failure);
    return result;
}
