#include "TableFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <string>
#include <system_error>
#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

struct TFileKind {
    TTableFormat Format;
    const char* Filter;
};

constexpr std::array<TFileKind, 6> FileKinds{{
    {TTableFormat::Text, "Tekst"},
    {TTableFormat::Csv, "CSV"},
    {TTableFormat::Tsv, "TSV"},
    {TTableFormat::Markdown, "Markdown"},
    {TTableFormat::Latex, "LaTeX"},
    {TTableFormat::Json, "JSON"},
}};

// Text goes to the file in pieces of about this size: few system calls, little memory.
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;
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
    errno = 0;
}

std::error_code LastSystemError() {
#if defined(_WIN32)
    if (DWORD code = GetLastError(); code != 0) {
        return {static_cast<int>(code), std::system_category()};
    }
#endif
    return {errno, std::system_category()};
}

QString FailureCause(std::error_code system, const QFileDevice& file) {
    if (system == std::errc::permission_denied || system == std::errc::operation_not_permitted) {
        return QStringLiteral("brak uprawnień");
    }
    bool quota = false;
#if !defined(_WIN32) && defined(EDQUOT)
    quota = system.value() == EDQUOT;
#endif
    if (system == std::errc::no_space_on_device || quota) {
        return QStringLiteral("brak miejsca na dysku");
    }
    if (system == std::errc::read_only_file_system) {
        return QStringLiteral("system plików jest tylko do odczytu");
    }
    if (system == std::errc::no_such_file_or_directory || system == std::errc::not_a_directory) {
        return QStringLiteral("nie ma takiego katalogu");
    }
    QString text = file.errorString();
    // The line that shows it ends in a full stop of its own.
    while (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text.isEmpty() ? QStringLiteral("nieznany błąd") : text;
}

} // namespace

QStringList TableFileFilters() {
    QStringList filters;
    for (const TFileKind& kind : FileKinds) {
        filters
            << QStringLiteral("%1 (*.%2)").arg(QLatin1String(kind.Filter), Extension(kind.Format));
    }
    return filters;
}

TTableFormat ChooseTableFileFormat(QString& fileName, const QString& filter) {
    const QString suffix = QFileInfo(fileName).suffix();
    if (!suffix.isEmpty()) {
        for (const TFileKind& kind : FileKinds) {
            if (suffix.compare(Extension(kind.Format), Qt::CaseInsensitive) == 0) {
                return kind.Format;
            }
        }
    }
    const qsizetype chosen = TableFileFilters().indexOf(filter);
    const TTableFormat format =
        FileKinds[static_cast<std::size_t>(std::max<qsizetype>(chosen, 0))].Format;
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
    if (QFileInfo(fileName).isDir()) {
        result.Failure = QStringLiteral("pod tą nazwą jest katalog");
        return result;
    }
    // Until commit the text goes to a temporary file; the destructor of an uncommitted one
    // removes it.
    QSaveFile file(fileName);
    ClearSystemError();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.Failure = FailureCause(LastSystemError(), file);
        return result;
    }
    std::string buffer;
    auto flush = [&] {
        ClearSystemError();
        const auto size = static_cast<qint64>(buffer.size());
        if (file.write(buffer.data(), size) != size) {
            result.Failure = FailureCause(LastSystemError(), file);
            return false;
        }
        buffer.clear();
        return true;
    };
    std::uint64_t done = 0;
    try {
        writer.Begin(buffer);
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
                            1, std::min<std::size_t>(block.Bits.Table ? ChunkBytes : CancelInterval,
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
    ClearSystemError();
    if (!file.commit()) {
        result.Failure = FailureCause(LastSystemError(), file);
        return result;
    }
    if (progress != nullptr) {
        progress->store(done);
    }
    result.Written = true;
    return result;
}
