#include "shell/formatcontrols.h"

#include "items/colourtable.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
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

} // namespace FormatControls

void FillColourList(QComboBox *list, int colors, int index)
{
    const QSignalBlocker blocker(list);
    list->setIconSize(QSize(32, 16));
    list->clear();
    for (int i = 0; i < ColourIndexCount(colors); ++i)
        list->addItem(QIcon(QPixmap::fromImage(ColourSwatch(i))), QString());
    list->setCurrentIndex(qBound(0, index, list->count() - 1));
}
