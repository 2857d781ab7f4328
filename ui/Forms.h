// A small forms layer over Qt Widgets: a form and the five kinds of control that the main
// window uses, with the members it needs and no more, one a file.
// Positions and sizes are in device-independent pixels (96 per inch). Texts that a run reads
// or writes (TEdit::Text, TListBox::Items) are Windows-1250 bytes; captions and hints, set
// only by the program, are UTF-8.
#pragma once

#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Clipboard.h"
#include "ui/Edit.h"
#include "ui/Fonts.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/ListItems.h"
#include "ui/QtText.h"
