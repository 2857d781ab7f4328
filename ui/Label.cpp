/*
 * Widens the label whenever its bounds or caption change, so the text fits, and gives its caption
 * to the control it names.
 */
#include "ui/Label.h"

#include "ui/QtText.h"

using namespace Analizator;

QString WithoutAccessKey(const QString& caption) {
    QString read;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The increment skips the marker and keeps what follows, so "&&" leaves one "&"; a lone
        // ampersand at the end is dropped.
        if (caption[i] == QLatin1Char('&') && ++i == caption.size()) {
            break;
        }
        read += caption[i];
    }
    return read;
}

TLabel::TLabel(TForm* owner) : QLabel(owner) {
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    GrowToText();
}

void TLabel::SetCaption(std::u8string_view caption) {
    setText(QStringFromUtf8(caption));
    GrowToText();
}

// The name is copied from the present text, so the caption must be set first.
void TLabel::SetFocusControl(QWidget* control) {
    setBuddy(control);
    control->setAccessibleName(WithoutAccessKey(text()));
}

void TLabel::GrowToText() {
    // A stand-in face may be wider than the one the sizes were made for; never cut the text.
    int needed = fontMetrics().horizontalAdvance(text());
    if (needed > width()) {
        resize(needed, height());
    }
}
