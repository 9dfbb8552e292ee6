#include "shell/formatcontrols.h"

#include <QComboBox>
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
