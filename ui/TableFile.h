// A table saved to a file: the file dialog's filters, the format that a chosen name asks for,
// and the write itself, which makes the whole file or none; and any other text written so.
#pragma once

#include "analysis/Format.h"
#include "ui/Forms.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

// The file dialog's name filters, one per format of the analysis' list in its order
// (TableFormatFilter: "Tekst (*.txt)", "CSV (*.csv)", ...).
QStringList TableFileFilters();

// The format to save `fileName` in when `filter` was chosen in the dialog: the format whose
// extension the name ends in (in any letter case); else the filter's, and then a name
// without an extension gains the filter's. A filter that is not one of TableFileFilters
// counts as the first.
Analizator::TTableFormat ChooseTableFileFormat(QString& fileName, const QString& filter);

struct TTableFileResult {
    bool Written = false;
    bool Cancelled = false;
    // Why the file could not be written, in Polish: the system's cause as FileErrorText
    // names it ("brak uprawnień", "brak miejsca na urządzeniu", ...; of the file's creation
    // as NewFileErrorText does), else what Qt refused.
    // Empty unless the write failed.
    QString Failure;
};

// Writes the lines `rows` of a snapshot to `fileName` as `writer`'s table; may run on any
// thread. The text goes to a temporary file beside the target, which replaces the target
// only once it is complete, so that a failure or a cancel leaves no part of a file behind and
// a file already there as it was. Looks at `cancel` every few thousand rows and counts the
// rows written in `progress`; both may be null.
TTableFileResult WriteTableFile(const QString& fileName, const Analizator::TTableWriter& writer,
                                const TListSnapshot& snapshot, const std::vector<TLineRange>& rows,
                                const std::atomic<bool>* cancel,
                                std::atomic<std::uint64_t>* progress);

// Writes `bytes` as the whole of `fileName`, as WriteTableFile writes a table: through a
// temporary file beside it that replaces it only once complete, a failure named as there.
// May run on any thread.
TTableFileResult WriteWholeFile(const QString& fileName, std::string_view bytes);
