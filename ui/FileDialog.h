// The file dialog of "Zapisz jako…", which never opens a file of the directory it shows, and
// Qt's own texts in Polish whatever the locale.
#pragma once

#include <QString>

class QWidget;

// Makes Qt's own texts Polish, whatever the locale the program was started in: loads Qt's
// translations for Polish where they are installed, and makes Polish the default locale,
// which names the file types and writes the numbers. Once, after the application object.
void UsePolishForQt();

// Asks in a modal dialog over `parent` where to save: starts at `start` (a file name or a
// directory; empty for the current directory), offers `filters` (separated by ";;") with
// `selectedFilter` chosen first, sets `selectedFilter` to the one chosen and returns the
// name, or an empty text when nothing was chosen. Qt's own dialog, whose list names a file's
// type by its name alone and writes sizes and dates in Polish: it reads nothing from the
// files it lists (a named pipe, or a file of /proc that blocks its reader, would hold it up
// for good).
QString AskTableFileName(QWidget* parent, const QString& start, const QString& filters,
                         QString& selectedFilter);

// The same dialog titled `title` ("Zapisz tabelę" is AskTableFileName's).
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start,
                        const QString& filters, QString& selectedFilter);
