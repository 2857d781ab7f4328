// Keeps top-level windows within what the screens can show: a window larger than the screens
// costs its full size in memory and drawing on every resize, and one that opens past a
// screen's edge hides what lies there.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// The geometry that a window with `frame` around its client area `client` takes so that the
// frame lies within `area`: as large as before where it fits, else as large as `area` lets
// it be, and moved no further than it has to be.
QRect FitWithin(const QRect& client, const QMargins& frame, const QRect& area);

// The bounding rectangle of the available areas of all screens.
QRect ScreensBound();

// Limits the top-level `window`'s client area to the size of ScreensBound (less its frame
// once known) from now on, updated as screens come, go or change; and fits it with
// FitWithin into the available area of its screen whenever it is shown, once more as the
// window system reports the frame, and whenever the window system gives it a size larger
// than the limit (a window system without a window manager does not apply the limit). A window
// without a layout that is smaller than its controls need gets scroll bars that move them, and
// the control that takes the focus from another control is scrolled into view.
void KeepWithinScreens(QWidget* window);
