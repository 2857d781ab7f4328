#include "ui/Screens.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Watches one window's show, move and resize events and the screens' changes.
class TScreenKeeper : public QObject {
public:
    explicit TScreenKeeper(QWidget* window) : QObject(window), Window(window) {
        window->installEventFilter(this);
        // Focus that comes with the window's activation leaves the view where it was.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
            if (before != nullptr) {
                Reveal(now);
            }
        });
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            Watch(screen);
            Limit();
        });
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] { Limit(); });
        for (QScreen* screen : QGuiApplication::screens()) {
            Watch(screen);
        }
        Limit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != Window) {
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            Opening = true;
            FrameSeen = false;
            Fit();
            // The frame is known only some time after the window is on screen, and its
            // arrival gives no event of its own on every window system.
            for (int delay : {50, 200, 500}) {
                QTimer::singleShot(delay, this, [this] { FitWhileOpening(); });
            }
            QTimer::singleShot(1000, this, [this] {
                FitWhileOpening();
                Opening = false;
            });
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (Window->width() > Window->maximumWidth() ||
                Window->height() > Window->maximumHeight()) {
                // Given by the window system over the limit: back to the limit at once, before
                // the window is drawn at that size.
                Window->resize(Window->size().boundedTo(Window->maximumSize()));
            }
            if (event->type() == QEvent::Resize) {
                Scroll();
            }
            QTimer::singleShot(0, this, [this] { FitWhileOpening(); });
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Watch(QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { Limit(); });
        connect(screen, &QScreen::geometryChanged, this, [this] { Limit(); });
    }

    QMargins Frame() const {
        return Window->windowHandle() != nullptr ? Window->windowHandle()->frameMargins()
                                                 : QMargins();
    }

    void Limit() {
        const QRect bound = ScreensBound();
        if (bound.isEmpty()) {
            return;
        }
        const QMargins frame = Frame();
        const QSize most(std::max(1, bound.width() - frame.left() - frame.right()),
                         std::max(1, bound.height() - frame.top() - frame.bottom()));
        if (Window->maximumSize() != most) {
            Window->setMaximumSize(most);
        }
    }

    // Fits the window into its screen until it has been fitted once with its frame known;
    // after that a window that the user moves past an edge stays where it is put.
    void FitWhileOpening() {
        if (Opening) {
            Fit();
        }
    }

    void Fit() {
        if (Window == nullptr || !Window->isVisible()) {
            return;
        }
        Limit();
        QScreen* screen = Window->screen();
        if (screen == nullptr) {
            return;
        }
        const QMargins frame = Frame();
        const QRect fitted = FitWithin(Window->geometry(), frame, screen->availableGeometry());
        if (fitted != Window->geometry()) {
            Window->setGeometry(fitted);
        }
        if (!frame.isNull()) {
            if (FrameSeen) {
                Opening = false;
            }
            FrameSeen = true;
        }
    }

    // A window whose controls stand where it puts them (no layout) and that is smaller than
    // they need shows scroll bars, which move its controls; a layout fits its controls to the
    // window itself.
    bool IsControl(QObject* child) const {
        auto* control = qobject_cast<QWidget*>(child);
        return control != nullptr && !control->isWindow() && control != Across && control != Down;
    }

    // What the controls need, unscrolled: as far as the furthest control reaches. No margin
    // beyond it: the main window's own size leaves its list 7 pixels from the right edge and 5
    // from the bottom, fewer than it has before it, and must show no scroll bar.
    QSize ContentSize() const {
        QRect all;
        for (QObject* child : Window->children()) {
            if (IsControl(child)) {
                all |= static_cast<QWidget*>(child)->geometry().translated(Offset);
            }
        }
        return all.isEmpty() ? QSize() : QSize(all.right() + 1, all.bottom() + 1);
    }

    void Scroll() {
        if (Window == nullptr || Window->layout() != nullptr) {
            return;
        }
        const QSize content = ContentSize();
        if (content.isEmpty()) {
            return;
        }
        const int thickness =
            Window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Window);
        bool across = Window->width() < content.width();
        bool down = Window->height() < content.height();
        down = down || (across && Window->height() - thickness < content.height());
        across = across || (down && Window->width() - thickness < content.width());
        if (!across && !down && Across == nullptr) {
            return;
        }
        if (Across == nullptr) {
            Across = new QScrollBar(Qt::Horizontal, Window);
            Down = new QScrollBar(Qt::Vertical, Window);
            for (QScrollBar* bar : {Across, Down}) {
                connect(bar, &QScrollBar::valueChanged, this, [this] { MoveControls(); });
            }
        }
        const QSize view(Window->width() - (down ? thickness : 0),
                         Window->height() - (across ? thickness : 0));
        Across->setGeometry(0, view.height(), view.width(), thickness);
        Down->setGeometry(view.width(), 0, thickness, view.height());
        Across->setRange(0, across ? content.width() - view.width() : 0);
        Down->setRange(0, down ? content.height() - view.height() : 0);
        Across->setPageStep(view.width());
        Down->setPageStep(view.height());
        Across->setVisible(across);
        Down->setVisible(down);
        Across->raise();
        Down->raise();
        MoveControls();
    }

    void MoveControls() {
        const QPoint to(Across->value(), Down->value());
        const QPoint by = Offset - to;
        if (by.isNull()) {
            return;
        }
        for (QObject* child : Window->children()) {
            if (IsControl(child)) {
                auto* control = static_cast<QWidget*>(child);
                control->move(control->pos() + by);
            }
        }
        Offset = to;
    }

    // Scrolls the control that takes the focus from another into view, as far as it fits.
    void Reveal(QWidget* focused) {
        if (Window == nullptr || Across == nullptr || focused == nullptr ||
            focused->window() != Window) {
            return;
        }
        QWidget* control = focused;
        while (control->parentWidget() != Window) {
            control = control->parentWidget();
        }
        const QRect place = control->geometry();
        const QRect view(0, 0, Down->isVisible() ? Down->x() : Window->width(),
                         Across->isVisible() ? Across->y() : Window->height());
        // A control wider than the view shows its beginning, where its text and cursor are.
        auto shift = [](int first, int last, int viewFirst, int viewLast) {
            if (first < viewFirst) {
                return first - viewFirst;
            }
            return last > viewLast && last - first <= viewLast - viewFirst ? last - viewLast : 0;
        };
        Across->setValue(Across->value() +
                         shift(place.left(), place.right(), view.left(), view.right()));
        Down->setValue(Down->value() +
                       shift(place.top(), place.bottom(), view.top(), view.bottom()));
    }

    QPointer<QWidget> Window;
    // How far the controls are scrolled.
    QPoint Offset;
    QScrollBar* Across = nullptr;
    QScrollBar* Down = nullptr;
    bool Opening = false;
    bool FrameSeen = false;
};

} // namespace

QRect FitWithin(const QRect& client, const QMargins& frame, const QRect& area) {
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const int width = std::max(1, std::min(client.width(), area.width() - frameWidth));
    const int height = std::max(1, std::min(client.height(), area.height() - frameHeight));
    // The frame's left or top edge, moved in from whichever side it crosses.
    const int left = std::max(
        area.left(), std::min(client.left() - frame.left(), area.right() + 1 - width - frameWidth));
    const int top = std::max(
        area.top(), std::min(client.top() - frame.top(), area.bottom() + 1 - height - frameHeight));
    return {left + frame.left(), top + frame.top(), width, height};
}

QRect ScreensBound() {
    QRect bound;
    for (const QScreen* screen : QGuiApplication::screens()) {
        bound = bound.united(screen->availableGeometry());
    }
    return bound;
}

void KeepWithinScreens(QWidget* window) {
    new TScreenKeeper(window);
}
