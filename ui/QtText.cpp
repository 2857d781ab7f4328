#include "ui/QtText.h"

#include <QList>

#include <algorithm>
#include <bitset>

using namespace Analizator;

namespace {

// Which of the 16-bit characters Windows-1250 holds: asked of the converter once, for the
// 128 bytes beyond ASCII, so that a paste of millions of characters is sorted out without a
// conversion for each.
const std::bitset<0x10000>& Windows1250Characters() {
    static const std::bitset<0x10000> characters = [] {
        std::bitset<0x10000> found;
        for (int byte = 0; byte < 0x80; ++byte) {
            found.set(static_cast<std::size_t>(byte));
        }
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const std::string narrow(1, static_cast<char>(byte));
            const std::string utf8 = Utf8FromWindows1250(narrow);
            const TConversion back = Windows1250FromUtf8(utf8);
            const QString character = QString::fromStdString(utf8);
            // The bytes that Windows-1250 leaves undefined come back as U+FFFD, which it
            // cannot hold.
            if (back.Ok && back.Text == narrow && character.size() == 1) {
                found.set(character.at(0).unicode());
            }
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

void TUnheld::Add(char32_t character) {
    ++Count;
    if (std::find(Kinds.begin(), Kinds.end(), character) != Kinds.end()) {
        return;
    }
    if (Kinds.size() < KindsListed) {
        Kinds.push_back(character);
    } else {
        MoreKinds = true;
    }
}

void TUnheld::Add(const TUnheld& other) {
    // The other's count holds repeats that its kinds do not show.
    const std::size_t count = Count + other.Count;
    for (char32_t character : other.Kinds) {
        Add(character);
    }
    Count = count;
    MoreKinds = MoreKinds || other.MoreKinds;
}

QString KeepWindows1250(const QString& text, int* position, TUnheld* unheld) {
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
        } else if (unheld != nullptr) {
            unheld->Add(pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode());
        }
        i += length;
    }
    if (position != nullptr) {
        *position = keptPosition;
    }
    return kept;
}
