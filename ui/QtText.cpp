#include "QtText.h"

#include <QList>

#include <algorithm>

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
    bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii || Windows1250FromUtf8(text.toStdString()).Ok;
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
        qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QString character = text.mid(i, length);
        if (FitsWindows1250(character)) {
            kept += character;
            if (position != nullptr && i < *position) {
                keptPosition += static_cast<int>(length);
            }
        } else if (unheld != nullptr) {
            unheld->Add(character.toUcs4().value(0));
        }
        i += length;
    }
    if (position != nullptr) {
        *position = keptPosition;
    }
    return kept;
}
