/*
 * Builds the display group of an area panel and keeps its controls in step with one item and its
 * area. SetTarget loads values into the controls with m_reading raised, so the change signals
 * those loads fire are not written back. After that, each operator change runs through ChangeItem
 * or ChangeArea, which hand a small edit lambda to the document's EditItem or EditArea. Retitle
 * replaces the built-in label and list texts from the language file without changing list sizes or
 * selections. The constructor ends with SetTarget(nullptr, nullptr, ...), so every row starts
 * disabled until a panel supplies a target.
 */
#include "shell/itemdisplaybox.h"

#include "items/displaysettings.h"
#include "items/effecttable.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/formatcontrols.h"
#include "shell/settingtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// Section key of the language file that every Retitle text and list is read from.
const QString CommonSection = QStringLiteral("MyBottomView/Common");

// Refills a list with new entries, keeping the selected position.
void Refill(QComboBox *list, const QStringList &entries)
{
    // An empty list from the language file leaves the built-in texts in place rather than blanking
    // them.
    if (entries.isEmpty())
        return;
    // Blocked so that renaming entries and restoring the index fire no currentIndexChanged, which
    // would otherwise reach the edit handlers and write to the document.
    const QSignalBlocker blocker(list);
    const int row = list->currentIndex();
    // Only existing rows are renamed, so the row count and the index mapping stay as built: extra
    // entries are dropped and missing ones keep their old text. For example, 5 entries for a 4-row
    // list rename rows 0 to 3.
    for (int i = 0; i < entries.size() && i < list->count(); ++i)
        list->setItemText(i, entries[i]);
    list->setCurrentIndex(row);
}

} // namespace

ItemDisplayBox::ItemDisplayBox(ProjectDocument *document, bool withEffect, QWidget *parent)
    : QGroupBox(QStringLiteral("显示"), parent), m_document(document)
{
    m_effectLabel = new QLabel(QStringLiteral("显示效果"), this);
    m_effect = new QComboBox(this);
    m_effect->addItems(EffectNames());
    m_speedLabel = new QLabel(QStringLiteral("运行速度"), this);
    m_speed = new QComboBox(this);
    m_speed->addItems(SpeedNames());
    m_holdTimeLabel = new QLabel(QStringLiteral("停留时间"), this);
    m_holdTime = new QSpinBox(this);
    // QSpinBox clamps any value set into it to 0..MaxHoldTimeSeconds, including values loaded from
    // the model.
    m_holdTime->setRange(0, MaxHoldTimeSeconds);
    m_border = new QCheckBox(QStringLiteral("边框"), this);
    m_borderColourLabel = new QLabel(QStringLiteral("边框颜色"), this);
    // No colour entries are added here; SetTarget fills this list from the screen's colour list
    // each time.
    m_borderColour = new QComboBox(this);
    m_borderMoveLabel = new QLabel(QStringLiteral("边框特技"), this);
    m_borderMove = new QComboBox(this);
    m_borderMove->addItems(FrameMoveNames());

    auto *layout = new QGridLayout(this);
    int row = 0;
    // Without effect, the six effect, speed and hold-time widgets stay children of the box but are
    // hidden and left out of the grid, so the border rows start at row 0.
    if (withEffect) {
        layout->addWidget(m_effectLabel, row, 0);
        layout->addWidget(m_effect, row++, 1);
        layout->addWidget(m_speedLabel, row, 0);
        layout->addWidget(m_speed, row++, 1);
        layout->addWidget(m_holdTimeLabel, row, 0);
        layout->addWidget(m_holdTime, row++, 1);
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{m_effectLabel, m_effect, m_speedLabel, m_speed,
                                                           m_holdTimeLabel, m_holdTime})
            w->hide();
    }
    layout->addWidget(m_border, row++, 0, 1, 2);
    layout->addWidget(m_borderColourLabel, row, 0);
    layout->addWidget(m_borderColour, row++, 1);
    layout->addWidget(m_borderMoveLabel, row, 0);
    layout->addWidget(m_borderMove, row++, 1);

    // Only an effect change passes render = true, so the item is rendered again within the same
    // edit; speed and hold-time changes only store the value.
    connect(m_effect, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int code = EffectFromListIndex(index);
        ChangeItem([code](Item &item) { item.effect = quint8(code); }, true);
    });
    connect(m_speed, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int speed = SpeedFromListIndex(index);
        ChangeItem([speed](Item &item) { item.speed = quint8(speed); }, false);
    });
    // The spin box value passes through CorrectHoldTimeSeconds before it is stored as a quint8.
    connect(m_holdTime, &QSpinBox::valueChanged, this, [this](int seconds) {
        const int corrected = CorrectHoldTimeSeconds(seconds);
        ChangeItem([corrected](Item &item) { item.holdTimeSeconds = quint8(corrected); }, false);
    });
    connect(m_border, &QCheckBox::toggled, this, [this](bool on) { ChangeArea([on](Area &r) { r.Border = on ? 1 : 0; }); });
    // A list with no current entry reports -1, and that is not written. Otherwise the row index
    // itself is stored as the area's colour.
    connect(m_borderColour, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ChangeArea([index](Area &r) { r.Color = quint8(index); });
    });
    // As with the colour, the row index is stored directly as MoveWay.
    connect(m_borderMove, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ChangeArea([index](Area &r) { r.MoveWay = quint8(index); });
    });
    SetTarget(nullptr, nullptr, RenderContext{});
}

void ItemDisplayBox::SetTarget(const Area *area, const Item *item, const RenderContext &context)
{
    // The pointers are only stored, not owned. m_reading stays true for the whole load, so none of
    // the setCurrentIndex, setValue or setChecked calls below edit the document.
    m_reading = true;
    m_area = area;
    m_item = item;
    // The colour list is refilled even without an area, with 0 as the wanted selection.
    FillColourList(m_borderColour, context.colors, area ? area->Color : 0);
    // With a null item or area, the matching controls keep their previous values and are only
    // disabled below.
    if (item) {
        m_effect->setCurrentIndex(EffectListIndex(item->effect));
        m_speed->setCurrentIndex(SpeedListIndex(item->speed));
        m_holdTime->setValue(item->holdTimeSeconds);
    }
    if (area) {
        m_border->setChecked(area->Border != 0);
        // A stored MoveWay outside the list is clamped to a valid row; for example, 9 with 4
        // entries shows row 3.
        m_borderMove->setCurrentIndex(qBound(0, int(area->MoveWay), m_borderMove->count() - 1));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_effect, m_speed, m_holdTime})
        w->setEnabled(item != nullptr);
    for (QWidget *w : std::initializer_list<QWidget *>{m_border, m_borderColour, m_borderMove})
        w->setEnabled(area != nullptr);
    m_reading = false;
}

void ItemDisplayBox::Retitle(const Messenger &messenger)
{
    if (!messenger.document().IsLoaded())
        return;   // without a language file the built-in Chinese texts stay
    const auto common = [&](const char *key) { return messenger.Text(CommonSection, QLatin1String(key)); };
    setTitle(common("Display"));
    const LanguageList effects = messenger.document().List(CommonSection, QStringLiteral("DisplayMode"));
    m_effectLabel->setText(effects.label);
    Refill(m_effect, effects.items);
    m_speedLabel->setText(common("RunSpeed"));
    // Speed texts come one per existing row from SpeedListText, so the row count stays as built.
    for (int index = 0; index < m_speed->count(); ++index)
        m_speed->setItemText(index, SpeedListText(&messenger, index));
    m_holdTimeLabel->setText(common("HoldTime"));
    m_border->setText(common("Border"));
    m_borderColourLabel->setText(common("BorderColor"));
    const LanguageList moves = messenger.document().List(CommonSection, QStringLiteral("BorderStunt"));
    m_borderMoveLabel->setText(moves.label);
    Refill(m_borderMove, moves.items);
}

template <typename Edit>
void ItemDisplayBox::ChangeItem(Edit edit, bool render)
{
    // Edits are dropped while SetTarget loads values, when there is no target, or once the
    // document is gone, since the QPointer turns null when its object is destroyed.
    if (m_reading || !m_item || !m_document)
        return;
    // The edit and the optional Render run inside the same EditItem call, so the rendering sees
    // the new value.
    m_document->EditItem(m_item, [&](Item &item) {
        edit(item);
        if (render)
            item.Render();
    });
}

template <typename Edit>
void ItemDisplayBox::ChangeArea(Edit edit)
{
    if (m_reading || !m_area || !m_document)
        return;
    m_document->EditArea(m_area, edit);
}
