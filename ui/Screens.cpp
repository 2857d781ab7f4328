#include "Screens.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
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

    QPointer<QWidget> Window;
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
