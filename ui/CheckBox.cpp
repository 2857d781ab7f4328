#include "CheckBox.h"

#include "Label.h"

TCheckBox::TCheckBox(TForm* owner, int tabOrder) : QCheckBox(owner) {
    owner->RegisterTabStop(this, tabOrder);
}

void TCheckBox::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void TCheckBox::SetCaption(std::string_view caption) {
    setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void TCheckBox::SetFocusControl(QWidget* control) {
    control->setAccessibleName(WithoutAccessKey(text()));
}
