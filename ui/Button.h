// A push button of a form, with its access key and the default button's role.
#pragma once

#include "ui/Form.h"

#include <QPushButton>

#include <functional>
#include <string_view>

// A push button; the ampersand in the caption marks its access key (Alt and the letter).
class TButton : public QPushButton {
public:
    TButton(TForm* owner, int tabOrder);
    void SetBounds(int left, int top, int width, int height);
    void SetCaption(std::u8string_view caption);
    // Makes this the owner's default button.
    void SetDefault(bool isDefault);
    std::function<void()> OnClick;

protected:
    bool event(QEvent* event) override;
};
