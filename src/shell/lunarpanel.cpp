/*
 * Adds a lunar calendar group to the clock panel, with font controls and a colour list that edit
 * the selected LunarItem. Changes in either control go through ChangeItem; ReadItem fills both
 * controls from the item and disables the group when the item is not a LunarItem. Titles come from
 * the messenger through RetitleControls.
 */
#include "shell/lunarpanel.h"

#include "items/lunaritem.h"
#include "persistence/messenger.h"
#include "shell/fontcontrols.h"
#include "shell/formatcontrols.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

LunarPanel::LunarPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : ClockPanel(KindLunar, document, messenger, parent)
    , m_group(new QGroupBox(QStringLiteral("农历"), this))
    , m_font(new FontControls(m_group))
    , m_colour(new QComboBox(m_group))
{
    auto *layout = new QVBoxLayout(m_group);
    layout->addWidget(m_font);
    layout->addWidget(m_colour);
    layout->addStretch();
    body()->addWidget(m_group, 1);

    connect(m_font, &FontControls::fontChanged, this, [this](const FontRecord &font) {
        ChangeItem<LunarItem>([&font](LunarItem &l) { l.font = font; }, true);
    });
    connect(m_colour, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of −1 (empty list) changes nothing.
        if (index >= 0)
            ChangeItem<LunarItem>([index](LunarItem &l) { l.colorIndex = index; }, false);
    });
    // Runs after the controls and connections exist, so titles and the selected item's values
    // reach finished controls.
    Retitle();
    FollowSelection();
}

void LunarPanel::ReadItem(const Item *item)
{
    const auto *lunar = dynamic_cast<const LunarItem *>(item);
    m_group->setEnabled(lunar != nullptr);
    if (!lunar)
        return;
    m_font->ShowFont(lunar->font);
    // The colour list is filled from the screen context's colours, with the item's colour index
    // selected.
    FillColourList(m_colour, ScreenContext().colors, lunar->colorIndex);
}

void LunarPanel::RetitleControls(const Messenger &messenger)
{
    m_group->setTitle(messenger.Text(QStringLiteral("MyTreeView"), QStringLiteral("Lunar")));
    m_font->Retitle(messenger);
}
