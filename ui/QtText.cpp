#include "ui/QtText.h"

#include <QList>

#include <algorithm>
#include <bitset>

using namespace Analizator;

namespace {

// Which of the 16-bit characters Windows-1250 holds, by the analysis' rule, looked up once so
// that a paste of millions of characters is sorted out without a search for each.
const std::bitset<0x10000>& Windows1250Characters() {
    static const std::bitset<0x10000> characters = [] {
        std::bitset<0x10000> found;
        for (char32_t code = 0; code < 0x10000; ++code) {
            found.set(code, HeldByWindows1250(code));
        }
        return found;
    }();
    return characters;
}

// Never a half of a surrogate pair: the characters beyond 16 bits have no Windows-1250 form.
bool Fits(QChar c) {
    return Windows1250Characters().test(c.unicode());
}

} // namespace

QString QStringFromUtf8(std::u8string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString QStringFromWindows1250(std::string_view text, const TUtf8Encoder* encoder) {
    if (IsAscii(text)) {
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    std::string utf8;
    utf8.reserve(text.size() + text.size() / 2);
    if (encoder != nullptr) {
        encoder->Append(utf8, text);
    } else {
        TUtf8Encoder().Append(utf8, text);
    }
    return QString::fromStdString(utf8);
}

std::string Windows1250FromQString(const QString& text) {
    TConversion conversion = Windows1250FromUtf8(KeepWindows1250(text).toStdString());
    return std::move(conversion.Text);
}

bool FitsWindows1250(const QString& text) {
    return std::all_of(text.begin(), text.end(), Fits);
}

QString KeepWindows1250(const QString& text, int* position) {
    if (FitsWindows1250(text)) {
        return text;
    }
    QString kept;
    int keptPosition = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        const bool pair =
            c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        if (!pair && Fits(c)) {
            kept += c;
            if (position != nullptr && i < *position) {
                ++keptPosition;
            }
        }
        i += length;
    }
    if (position != nullptr) {
        *position = keptPosition;
    }
    return kept;
}

std::u16string_view Utf16Of(const QString& text) {
    const QStringView view(text);
    return {view.utf16(), static_cast<std::size_t>(view.size())};
}
