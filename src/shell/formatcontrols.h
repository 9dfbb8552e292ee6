#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QSpinBox;
class QToolButton;
class QWidget;

// Controls the area panels and the item editors share.
namespace FormatControls {

// A checkable tool button showing `text` (bold, italic, alignment, ...).
QToolButton *MakeToggle(const QString &text, QWidget *parent);
// A box of the sizes `minSize` to `maxSize` in dots. A typed size counts when it is
// complete (Return or leaving the box), so that typing 100 does not pass through 10.
QSpinBox *MakeSizeBox(int minSize, int maxSize, QWidget *parent);
// The faces a font list offers: the default face ("宋体", drawn with the installed
// Chinese face) first, then the faces that have Chinese characters, then the rest,
// each named once without its foundry.
QStringList FaceNames();

} // namespace FormatControls

// Refills `list` with the colour swatches the screen's `colors` offers (Colors 0: red
// only; 1: red, green, yellow; 2: all seven) and selects `index` (clamped).
void FillColourList(QComboBox *list, int colors, int index);
