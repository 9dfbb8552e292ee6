#include "shell/formatcontrols.h"

#include "items/colourtable.h"
#include "items/rtf/richtextformat.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

namespace FormatControls {

QStringList FaceNames()
{
    QStringList chinese{RichText::DefaultFace()}, others;
    for (const QString &family : QFontDatabase::families()) {
        // "Family [Foundry]" names one of several foundries of a family.
        const QString name = family.section(QStringLiteral(" ["), 0, 0);
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        const bool hasChinese = systems.contains(QFontDatabase::SimplifiedChinese)
                                || systems.contains(QFontDatabase::TraditionalChinese);
        QStringList &group = hasChinese ? chinese : others;
        if (!chinese.contains(name) && !others.contains(name))
            group << name;
    }
    return chinese + others;
}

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
    // The list opens on a screenful of sizes around the current one; typing a size
    // picks it.
    list->setMaxVisibleItems(16);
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
