#include "Messages.h"

#include "Edit.h"
#include "QtText.h"
#include "Wording.h"

#include <QDir>
#include <QStringList>

namespace {

std::string Line(const QString& text) {
    return Windows1250FromQString(text);
}

QString Number(std::uint64_t value) {
    return QString::number(value);
}

// The noun's form that goes with the number: "1 znak", "2 znaki", "5 znaków", "22 znaki".
QString Counted(std::uint64_t value, std::u8string_view one, std::u8string_view few,
                std::u8string_view many) {
    return Number(value) + QLatin1Char(' ') +
           QStringFromUtf8(Plural(PluralOf(value), one, few, many));
}

QString Characters(std::uint64_t count) {
    return Counted(count, u8"znak", u8"znaki", u8"znaków");
}

QString CodePoints(const TUnheld& unheld) {
    QStringList names;
    for (char32_t character : unheld.Kinds) {
        names << QStringLiteral("U+%1")
                     .arg(static_cast<uint>(character), 4, 16, QLatin1Char('0'))
                     .toUpper();
    }
    return names.join(QStringLiteral(", ")) +
           (unheld.MoreKinds ? QStringLiteral(" i inne") : QString());
}

QString Quoted(const QString& fileName) {
    return QStringFromUtf8(u8"„") + QDir::toNativeSeparators(fileName) + QStringFromUtf8(u8"”");
}

} // namespace

std::string PasteTooLongLine(std::size_t length) {
    return Line(QStringFromUtf8(u8"Wklejony tekst ma ") + Characters(length) +
                QStringFromUtf8(u8"; pole mieści najwyżej ") + Number(TEdit::MaxLength) +
                QStringFromUtf8(u8". Pole pozostało bez zmian."));
}

std::string LeftOutLine(const TLeftOut& leftOut) {
    QStringList sentences;
    if (leftOut.Full) {
        sentences << QStringFromUtf8(u8"Pole jest pełne: mieści najwyżej ") +
                         Characters(TEdit::MaxLength) +
                         QStringFromUtf8(u8"; dalszych znaków nie dopisano.");
    }
    QStringList omitted;
    if (leftOut.Unheld.Count > 0) {
        const QString names = CodePoints(leftOut.Unheld);
        omitted << Characters(leftOut.Unheld.Count) +
                       QStringFromUtf8(leftOut.Unheld.Count == 1
                                           ? u8", którego nie ma w Windows-1250"
                                           : u8", których nie ma w Windows-1250") +
                       (leftOut.AfterLineBreak > 0 ? QStringLiteral(" (") + names + QLatin1Char(')')
                                                   : QStringLiteral(": ") + names);
    }
    if (leftOut.AfterLineBreak > 0) {
        omitted << Characters(leftOut.AfterLineBreak) + QStringFromUtf8(u8" po końcu wiersza");
    }
    if (!omitted.isEmpty()) {
        sentences << QStringFromUtf8(u8"Pominięto ") + omitted.join(QStringLiteral(", i ")) +
                         QLatin1Char('.');
    }
    return Line(sentences.join(QLatin1Char(' ')));
}

std::string CopyRefusedLine(std::uint64_t lines) {
    return Line(QStringFromUtf8(u8"Za mało pamięci, by skopiować ") +
                Counted(lines, u8"wiersz", u8"wiersze", u8"wierszy") + QStringFromUtf8(u8"."));
}

std::string SaveWhileRunningLine() {
    return Line(QStringFromUtf8(u8"Zapis niemożliwy: tabela jest jeszcze tworzona."));
}

std::string SaveWhileSavingLine(const QString& fileName) {
    return Line(QStringFromUtf8(u8"Zapis niemożliwy: trwa zapis pliku ") + Quoted(fileName) +
                QStringFromUtf8(u8"."));
}

std::string SaveFailedLine(const QString& fileName, const QString& cause) {
    return Line(QStringFromUtf8(u8"Nie można zapisać pliku ") + Quoted(fileName) +
                QStringFromUtf8(u8": ") + cause + QStringFromUtf8(u8"."));
}
