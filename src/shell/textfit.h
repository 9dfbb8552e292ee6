#pragma once

#include <QString>

#include <vector>

class QWidget;

// A control whose own text does not fit it: where it is (the object names from
// the window down), the text, and the pixels the text needs and has.
struct TextOverflow
{
    QString where;
    QString text;
    int neededPixels = 0;
    int availablePixels = 0;
};

// Every visible control in `root` (itself included) whose text is wider than the
// control, measured with the control's own font and style: labels (wrapped ones by
// height), push, tool, check and radio buttons, group box titles, every entry of a
// combo box, the tabs of a tab bar and the sections of a header. Lays nothing out:
// call it on a window that is shown (offscreen is enough).
std::vector<TextOverflow> FindTextOverflows(QWidget *root);
