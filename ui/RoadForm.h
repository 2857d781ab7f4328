// The window that shows how one row of a table reaches its result, one rewrite at a time.
#pragma once

#include "analysis/RowRoad.h"
#include "ui/Forms.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A window of its own, owned by `owner` and deleted once closed, titled "Kroki wiersza
// <digits>", that lists the lines of DescribeRowRoad in the fixed-pitch font, where they can
// be selected and copied; Esc closes it.
class TRoadForm : public TForm {
public:
    TRoadForm(QWidget* owner, std::string_view expression, std::string_view variables,
              std::string_view row);
    TListBox* ListBox1;
};
