/*
 * Builds the small controls shared by the format panels: checkable toggle buttons, dot size boxes,
 * the font face list and the colour swatch list.
 */
#include "shell/formatcontrols.h"

#include "items/colourtable.h"
#include "items/rtf/richtextformat.h"

#include <QComboBox>
#include <QSpinBox>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

namespace FormatControls {

QStringList FaceNames()
{
    // The default face opens the Chinese group, so it always comes first and is not added a second
    // time when a family of the same name appears.
    QStringList chinese{RichText::DefaultFace()}, others;
    for (const QString &family : QFontDatabase::families()) {
        // "Family [Foundry]" names one of several foundries of a family.
        const QString name = family.section(QStringLiteral(" ["), 0, 0);
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        const bool hasChinese = systems.contains(QFontDatabase::SimplifiedChinese)
                                || systems.contains(QFontDatabase::TraditionalChinese);
        QStringList &group = hasChinese ? chinese : others;
        // A name already in either group is skipped, so several foundry variants of one family
        // give a single entry.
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

QSpinBox *MakeSizeBox(int minSize, int maxSize, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(minSize, maxSize);
    box->setKeyboardTracking(false);
    box->setAccelerated(true);
    return box;
}

} // namespace FormatControls

void FillColourList(QComboBox *list, int colors, int index)
{
    // Signals are blocked while the list is cleared and refilled, so receivers see no index
    // changes from the refill or the selection.
    const QSignalBlocker blocker(list);
    list->setIconSize(QSize(32, 16));
    list->clear();
    for (int i = 0; i < ColourIndexCount(colors); ++i)
        list->addItem(QIcon(QPixmap::fromImage(ColourSwatch(i))), QString());
    list->setCurrentIndex(qBound(0, index, list->count() - 1));
}
