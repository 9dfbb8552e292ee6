#include "shell/formatcontrols.h"

#include "items/colourtable.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

namespace FormatControls {

QToolButton *MakeToggle(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setCheckable(true);
    return button;
}

QComboBox *MakeSizeList(int minSize, int maxSize, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    for (int size = minSize; size <= maxSize; ++size)
        list->addItem(QString::number(size));
    return list;
}

void FillColourList(QComboBox *list, int colors)
{
    list->clear();
    list->setIconSize(QSize(32, 16));
    for (int index = 0; index < ColourIndexCount(colors); ++index)
        list->addItem(QIcon(QPixmap::fromImage(ColourSwatch(index))), QString());
}

} // namespace FormatControls
