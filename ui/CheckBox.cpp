/*
 * Ties a Qt check box to its form's tab order and lends its caption to another control.
 */
#include "ui/CheckBox.h"

#include "ui/Label.h"
#include "ui/QtText.h"

using namespace Analizator;

TCheckBox::TCheckBox(TForm* owner, int tabOrder) : QCheckBox(owner) {
    owner->RegisterTabStop(this, tabOrder);
}

void TCheckBox::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void TCheckBox::SetCaption(std::u8string_view caption) {
    setText(QStringFromUtf8(caption));
}

void TCheckBox::SetFocusControl(QWidget* control) {
    // The caption is read once, here, so it must be set before this call.
    control->setAccessibleName(WithoutAccessKey(text()));
}
