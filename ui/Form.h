// The top-level window of the forms layer: caption, bounds with the frame, the default
// button and the tab order of its controls.
#pragma once

#include <QRect>
#include <QWidget>

#include <string_view>
#include <vector>

class TButton;

// The top-level window. Closing it ends the message loop like any last window. It is kept
// within the screens (KeepWithinScreens).
class TForm : public QWidget {
public:
    TForm();
    // A window of its own that `owner` owns: deleted with it, kept above it.
    explicit TForm(QWidget* owner);

    // The caption in the title bar.
    void SetCaption(std::u8string_view caption);
    // Places the window with its frame: left, top, width, height. Where the window system
    // reports no frame, the client area keeps the size that SetClientSize gave it.
    void SetBounds(int left, int top, int width, int height);
    void SetClientSize(int width, int height);
    // The button whose click Enter starts, whichever control has the focus.
    void SetDefaultButton(TButton* button);
    // Records a focusable control's place in the tab order; controls register as they are
    // created.
    void RegisterTabStop(QWidget* widget, int tabOrder);
    // Links the registered controls in the order of their tab order numbers.
    void ApplyTabOrder();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Once the frame is known, gives the window with its frame the bounds asked for.
    void FitFrame();
    struct TTabStop {
        QWidget* Widget;
        int TabOrder;
    };
    std::vector<TTabStop> TabStops;
    TButton* DefaultButton = nullptr;
    QRect FrameBounds;
};
