/*
 * Ties a Qt push button to its form: it joins the tab order when made, and a click by mouse or
 * access key ends in OnClick, if one is set.
 */
#include "ui/Button.h"

#include "ui/QtText.h"
#include <QEvent>

using namespace Analizator;

TButton::TButton(TForm* owner, int tabOrder) : QPushButton(owner) {
    owner->RegisterTabStop(this, tabOrder);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) {
            OnClick();
        }
    });
}

void TButton::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void TButton::SetCaption(std::u8string_view caption) {
    setText(QStringFromUtf8(caption));
}

bool TButton::event(QEvent* event) {
    // The access key clicks at once, not after the pressed look that Qt animates first.
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        // This emits clicked, so the access key runs the same handler as the mouse.
        click();
        return true;
    }
    return QPushButton::event(event);
}

void TButton::SetDefault(bool isDefault) {
    setDefault(isDefault);
    if (auto* form = dynamic_cast<TForm*>(window())) {
        // A window that is not a TForm gets Qt's own flag alone.
        form->SetDefaultButton(isDefault ? this : nullptr);
    }
}
