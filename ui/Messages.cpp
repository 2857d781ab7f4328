/*
 * Adapts the window's values to what the catalogue's functions take.
 */
#include "ui/Messages.h"

#include "ui/Edit.h"
#include "ui/QtText.h"

#include <QDir>

using namespace Analizator;

std::string PasteTooLongLine(std::size_t length) {
    // The second argument picks the catalogue's overload, so this does not call itself.
    return PasteTooLongLine(length, TEdit::MaxLength);
}

std::string LeftOutLine(const TLeftOut& leftOut) {
    return LeftOutLine(leftOut, TEdit::MaxLength);
}

std::string FileNameForList(const QString& fileName) {
    return Windows1250FromQString(QDir::toNativeSeparators(fileName));
}
