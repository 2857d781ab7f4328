// A static text of a form, and the name it gives the control it stands for.
#pragma once

#include "ui/Form.h"

#include <QLabel>
#include <QString>

#include <string_view>

// A caption as it is read out: the ampersand that marks the access key dropped, "&&" read as
// one "&".
QString WithoutAccessKey(const QString& caption);

// A static text. Like an auto-sized label it widens to its text when the font's face makes
// the text wider than the width given; it never narrows.
class TLabel : public QLabel {
public:
    explicit TLabel(TForm* owner);
    void SetBounds(int left, int top, int width, int height);
    void SetCaption(std::u8string_view caption);
    // The control this label stands for: assistive technology names it by the caption.
    void SetFocusControl(QWidget* control);

private:
    void GrowToText();
};
