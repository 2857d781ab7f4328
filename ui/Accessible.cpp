/*
 * Answers Qt's accessibility queries for the forms layer's edit and list boxes. Installing
 * registers a factory, to which Qt passes an object when it needs an interface for it. The edit
 * box's interface keeps no copy of the text, cursor or selection: queries read the control as it
 * is now, and changes go through its MoveCursor. Offsets are indexes into Content, in QString's
 * UTF-16 units.
 */
#include "ui/Accessible.h"

#include "ui/Forms.h"

using namespace Analizator;

namespace {

QAccessibleInterface* AccessibleControl(const QString&, QObject* object) {
    // The controls declare no meta-object of their own, so they are told apart by type.
    if (auto* edit = dynamic_cast<TEdit*>(object)) {
        return new TEditAccessible(edit);
    }
    if (auto* list = dynamic_cast<TListBox*>(object)) {
        return new QAccessibleWidget(list, QAccessible::List);
    }
    // Null tells Qt that this factory does not know the object, so it tries its other ones.
    return nullptr;
}

} // namespace

void InstallAccessibleControls() {
    QAccessible::installFactory(&AccessibleControl);
}

TEditAccessible::TEditAccessible(TEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

TEdit* TEditAccessible::Edit() const {
    // The constructor takes nothing but a TEdit, so the base's widget needs no run-time check.
    return static_cast<TEdit*>(widget());
}

void* TEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        // The text interface is a second base, at another address than this object's start; a void
        // pointer loses the type, so the conversion has to come first.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    return state;
}

QString TEditAccessible::text(QAccessible::Text kind) const {
    return kind == QAccessible::Value ? Edit()->Content : QAccessibleWidget::text(kind);
}

void TEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // There is one selection at most, at index 0; any other index gets the empty range 0 to 0.
    if (selectionIndex == 0 && Edit()->hasSelectedText()) {
        *startOffset = Edit()->SelectionStart();
        *endOffset = *startOffset + Edit()->SelectionLength();
    }
}

int TEditAccessible::selectionCount() const {
    return Edit()->hasSelectedText() ? 1 : 0;
}

void TEditAccessible::addSelection(int startOffset, int endOffset) {
    // With room for one selection, adding one replaces the one before.
    setSelection(0, startOffset, endOffset);
}

void TEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        // Moving the cursor to where it already stands, without extending, drops the selection
        // alone.
        Edit()->MoveCursor(Edit()->Cursor, false);
    }
}

void TEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        // The first move sets the fixed end and the second extends from it, so the cursor finishes
        // at endOffset.
        Edit()->MoveCursor(startOffset, false);
        Edit()->MoveCursor(endOffset, true);
    }
}

int TEditAccessible::cursorPosition() const {
    return Edit()->Cursor;
}

void TEditAccessible::setCursorPosition(int position) {
    Edit()->MoveCursor(position, false);
}

QString TEditAccessible::text(int startOffset, int endOffset) const {
    const QString& content = Edit()->Content;
    // The start is clamped first because it is the lower bound for the end. With 10 characters, -2
    // to 50 gives them all, and 8 to 3 becomes 8 to 8, an empty string.
    startOffset = std::clamp(startOffset, 0, static_cast<int>(content.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(content.size()));
    return content.mid(startOffset, endOffset - startOffset);
}

int TEditAccessible::characterCount() const {
    return static_cast<int>(Edit()->Content.size());
}

QRect TEditAccessible::characterRect(int offset) const {
    // Only what is in view has a place on the screen.
    const TEdit* edit = Edit();
    if (offset < edit->FirstShown || offset >= edit->FirstShown + edit->VisibleChars() ||
        offset >= edit->Content.size()) {
        return QRect();
    }
    const QRect area = edit->TextArea();
    // Characters are of one width: with FirstShown 5 and a width of 8, offset 7 begins 16 pixels
    // from the area's left.
    const QRect local(area.left() + (offset - edit->FirstShown) * edit->CharWidth(), area.top(),
                      edit->CharWidth(), area.height());
    return QRect(edit->mapToGlobal(local.topLeft()), local.size());
}

int TEditAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = Edit()->mapFromGlobal(point);
    // The point comes in screen coordinates; -1 means that no character is there.
    if (!Edit()->rect().contains(local)) {
        return -1;
    }
    return Edit()->IndexAt(local.x());
}

void TEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // Brings the end into view, then the start, which the cursor is left at.
    Edit()->MoveCursor(endIndex, false);
    Edit()->MoveCursor(startIndex, false);
}

QString TEditAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // One font and colour throughout.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
