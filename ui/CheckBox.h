// A check box of a form, and the name it gives the control it switches.
#pragma once

#include "ui/Form.h"

#include <QCheckBox>

#include <string_view>

// A check box with its caption to the right.
class TCheckBox : public QCheckBox {
public:
    TCheckBox(TForm* owner, int tabOrder);
    void SetBounds(int left, int top, int width, int height);
    void SetCaption(std::u8string_view caption);
    bool Checked() const { return isChecked(); }
    // The control that the check box stands above and switches: assistive technology names
    // it by the caption, without the ampersand.
    void SetFocusControl(QWidget* control);
};
