// What assistive technology (screen readers, magnifiers) is told of the forms layer's own
// controls, which Qt's accessibility would otherwise take for plain widgets.
#pragma once

#include <QAccessibleWidget>

class TEdit;

// Makes the edit boxes known as editable text, with their text, cursor and selection, and
// the list boxes as lists. Installing more than once does nothing more; the controls do it
// when they are made.
void InstallAccessibleControls();

// The edit box as editable text: its value is its text, and a reader can read any part of
// it, move the cursor and select.
class TEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TEditAccessible(TEdit* edit);
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    TEdit* Edit() const;
};
