#include "Label.h"

QString WithoutAccessKey(const QString& caption) {
    QString read;
    for (qsizetype i = 0; i < caption.size(); ++i) {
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

void TLabel::SetCaption(std::string_view caption) {
    setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    GrowToText();
}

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
