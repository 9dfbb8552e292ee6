#pragma once

#include <QString>

class QComboBox;
class QToolButton;
class QWidget;

// Controls the item panels and editors share (the colour lists: FillColourList of
// shell/areaborderbox.h).
namespace FormatControls {

// A checkable tool button showing `text` (bold, italic, alignment, ...).
QToolButton *MakeToggle(const QString &text, QWidget *parent);
// A list of the sizes `minSize` to `maxSize`; the list position is size - minSize.
QComboBox *MakeSizeList(int minSize, int maxSize, QWidget *parent);

} // namespace FormatControls
