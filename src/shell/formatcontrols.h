#pragma once

#include <QString>

class QComboBox;
class QToolButton;
class QWidget;

// Controls the item panels and editors share.
namespace FormatControls {

// A checkable tool button showing `text` (bold, italic, alignment, ...).
QToolButton *MakeToggle(const QString &text, QWidget *parent);
// A list of the sizes `minSize` to `maxSize`; the list position is size - minSize.
QComboBox *MakeSizeList(int minSize, int maxSize, QWidget *parent);
// Replaces the entries of `list` with the 32 x 16 swatches of the colour indexes
// that a screen of `colors` (its Colors) offers, in index order.
void FillColourList(QComboBox *list, int colors);

} // namespace FormatControls
