#include "Messages.h"

#include "Edit.h"
#include "QtText.h"
#include "Wording.h"

#include <QDir>

namespace {

std::string Line(const QString& text) {
    return Windows1250FromQString(text);
}

QString Number(std::uint64_t value) {
    return QString::number(value);
}

QString Quoted(const QString& fileName) {
    return QStringFromUtf8(u8"„") + QDir::toNativeSeparators(fileName) + QStringFromUtf8(u8"”");
}

} // namespace

std::string PasteTooLongLine(std::size_t length) {
    return Line(QStringFromUtf8(u8"Wklejony tekst ma ") + Number(length) + QStringFromUtf8(u8" ") +
                QStringFromUtf8(Plural(PluralOf(length), u8"znak", u8"znaki", u8"znaków")) +
                QStringFromUtf8(u8"; pole mieści najwyżej ") + Number(TEdit::MaxLength) +
                QStringFromUtf8(u8". Pole pozostało bez zmian."));
}

std::string CopyRefusedLine(std::uint64_t lines) {
    return Line(QStringFromUtf8(u8"Za mało pamięci, by skopiować ") + Number(lines) +
                QStringFromUtf8(u8" ") +
                QStringFromUtf8(Plural(PluralOf(lines), u8"wiersz", u8"wiersze", u8"wierszy")) +
                QStringFromUtf8(u8"."));
}

std::string SaveWhileRunningLine() {
    return Line(QStringFromUtf8(u8"Zapis niemożliwy: tabela jest jeszcze tworzona."));
}

std::string SaveWhileSavingLine(const QString& fileName) {
    return Line(QStringFromUtf8(u8"Zapis niemożliwy: trwa zapis pliku ") + Quoted(fileName) +
                QStringFromUtf8(u8"."));
}

std::string FormsCancelledLine() {
    return Line(QStringFromUtf8(u8"Tworzenie postaci przerwane."));
}

std::string SaveFailedLine(const QString& fileName, const QString& cause) {
    return Line(QStringFromUtf8(u8"Nie można zapisać pliku ") + Quoted(fileName) +
                QStringFromUtf8(u8": ") + cause + QStringFromUtf8(u8"."));
}
