// A small forms layer over Qt Widgets: a form and the five kinds of control that the main
// window uses, with the members it needs and no more, one a file.
// Positions and sizes are in device-independent pixels (96 per inch). Texts that a run reads
// or writes (TEdit::Text, TListBox::Items) are Windows-1250 bytes; captions and hints, set
// only by the program, are UTF-8.
#pragma once

#include "Button.h"
#include "CheckBox.h"
#include "Clipboard.h"
#include "Edit.h"
#include "Fonts.h"
#include "Form.h"
#include "Label.h"
#include "ListBox.h"
#include "ListItems.h"
#include "QtText.h"
