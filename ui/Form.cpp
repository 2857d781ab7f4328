/*
 * Runs a top-level window that hands Enter to a default button, chains its controls in tab order
 * and fits itself, frame included, into the requested bounds. Controls have to register before
 * ApplyTabOrder links them. SetBounds moves the window but only stores the outer size; FitFrame,
 * called by timers after a show and by every move, turns it into a client size once the frame
 * margins are known.
 */
#include "ui/Form.h"

#include "ui/Button.h"
#include "ui/QtText.h"
#include "ui/Screens.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

using namespace Analizator;

TForm::TForm() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    KeepWithinScreens(this);
}

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    KeepWithinScreens(this);
}

void TForm::SetCaption(std::u8string_view caption) {
    setWindowTitle(QStringFromUtf8(caption));
}

void TForm::SetBounds(int left, int top, int width, int height) {
    FrameBounds = QRect(left, top, width, height);
    move(left, top);
}

void TForm::SetClientSize(int width, int height) {
    resize(width, height);
}

void TForm::SetDefaultButton(TButton* button) {
    DefaultButton = button;
}

void TForm::RegisterTabStop(QWidget* widget, int tabOrder) {
    TabStops.push_back({widget, tabOrder});
}

void TForm::ApplyTabOrder() {
    // The sort is stable, so controls with equal numbers keep the order in which they registered.
    std::stable_sort(TabStops.begin(), TabStops.end(),
                     [](const TTabStop& a, const TTabStop& b) { return a.TabOrder < b.TabOrder; });
    for (std::size_t i = 1; i < TabStops.size(); ++i) {
        setTabOrder(TabStops[i - 1].Widget, TabStops[i].Widget);
    }
}

void TForm::keyPressEvent(QKeyEvent* event) {
    // Controls pass on the Enter they do not use; it belongs to the default button.
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && DefaultButton != nullptr && DefaultButton->isEnabled() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        DefaultButton->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window system tells the frame's size only some time after the window is on
    // screen, and says nothing when it does: ask again a few times.
    for (int delay : {0, 50, 200, 500, 1000}) {
        QTimer::singleShot(delay, this, [this] { FitFrame(); });
    }
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitFrame();
}

void TForm::FitFrame() {
    if (FrameBounds.isNull() || windowHandle() == nullptr) {
        return;
    }
    QMargins frame = windowHandle()->frameMargins();
    // Zero margins count as a frame not yet known; the bounds stay stored for the next try.
    if (frame.isNull()) {
        return;
    }
    resize(FrameBounds.width() - frame.left() - frame.right(),
           FrameBounds.height() - frame.top() - frame.bottom());
    move(FrameBounds.topLeft());
    // Forgetting the bounds makes the fit happen once, so later moves leave the size alone.
    FrameBounds = QRect();
}
