#include "shell/itemdisplaybox.h"

#include "items/displaysettings.h"
#include "items/effecttable.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/areaborderbox.h"
#include "shell/settingtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

const QString CommonSection = QStringLiteral("MyBottomView/Common");

// Refills a list with new entries, keeping the selected position.
void Refill(QComboBox *list, const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    const QSignalBlocker blocker(list);
    const int row = list->currentIndex();
    for (int i = 0; i < entries.size() && i < list->count(); ++i)
        list->setItemText(i, entries[i]);
    list->setCurrentIndex(row);
}

} // namespace

ItemDisplayBox::ItemDisplayBox(ProjectDocument *document, QWidget *parent)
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
    m_holdTime->setRange(0, MaxHoldTimeSeconds);
    m_border = new QCheckBox(QStringLiteral("边框"), this);
    m_borderColourLabel = new QLabel(QStringLiteral("边框颜色"), this);
    m_borderColour = new QComboBox(this);
    m_borderMoveLabel = new QLabel(QStringLiteral("边框特技"), this);
    m_borderMove = new QComboBox(this);
    m_borderMove->addItems(FrameMoveNames());
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_effectLabel, 0, 0);
    layout->addWidget(m_effect, 0, 1);
    layout->addWidget(m_speedLabel, 1, 0);
    layout->addWidget(m_speed, 1, 1);
    layout->addWidget(m_holdTimeLabel, 2, 0);
    layout->addWidget(m_holdTime, 2, 1);
    layout->addWidget(m_border, 3, 0, 1, 2);
    layout->addWidget(m_borderColourLabel, 4, 0);
    layout->addWidget(m_borderColour, 4, 1);
    layout->addWidget(m_borderMoveLabel, 5, 0);
    layout->addWidget(m_borderMove, 5, 1);

    connect(m_effect, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_reading)
            emit effectChosen(EffectFromListIndex(index));
    });
    connect(m_speed, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_reading)
            emit speedChosen(SpeedFromListIndex(index));
    });
    connect(m_holdTime, &QSpinBox::valueChanged, this, [this](int seconds) {
        if (!m_reading)
            emit holdTimeChosen(CorrectHoldTimeSeconds(seconds));
    });
    const auto editArea = [this](auto edit) {
        CArea *area = m_document && m_areaNode != NoNode ? m_document->area(m_areaNode) : nullptr;
        if (area && !m_reading)
            m_document->EditArea(area, edit);
    };
    connect(m_border, &QCheckBox::toggled, this,
            [editArea](bool on) { editArea([on](CArea &r) { r.Border = on ? 1 : 0; }); });
    connect(m_borderColour, &QComboBox::currentIndexChanged, this, [editArea](int index) {
        if (index >= 0)
            editArea([index](CArea &r) { r.Color = quint8(index); });
    });
    connect(m_borderMove, &QComboBox::currentIndexChanged, this, [editArea](int index) {
        if (index >= 0)
            editArea([index](CArea &r) { r.MoveWay = quint8(index); });
    });
}

void ItemDisplayBox::Show(NodeId areaNode, const CInfo *item)
{
    m_reading = true;
    m_areaNode = areaNode;
    const CArea *area = m_document && areaNode != NoNode ? m_document->area(areaNode) : nullptr;
    const CScreenInfo *screen = area ? m_document->screen(m_document->ScreenOf(areaNode)) : nullptr;
    FillColourList(m_borderColour, screen ? screen->Colors : 0, area ? area->Color : 0);
    if (item) {
        m_effect->setCurrentIndex(EffectListIndex(item->effect));
        m_speed->setCurrentIndex(SpeedListIndex(item->speed));
        m_holdTime->setValue(item->holdTimeSeconds);
    }
    if (area) {
        m_border->setChecked(area->Border != 0);
        m_borderMove->setCurrentIndex(qBound(0, int(area->MoveWay), m_borderMove->count() - 1));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_border, m_borderColour, m_borderMove})
        w->setEnabled(area != nullptr);
    for (QWidget *w : std::initializer_list<QWidget *>{m_effect, m_speed, m_holdTime})
        w->setEnabled(item != nullptr);
    m_reading = false;
}

void ItemDisplayBox::Retitle(const Messenger &messenger)
{
    const auto common = [&messenger](const char *key) { return messenger.Text(CommonSection, QLatin1String(key)); };
    setTitle(common("Display"));
    const LanguageList effects = messenger.document().List(CommonSection, QStringLiteral("DisplayMode"));
    m_effectLabel->setText(effects.label);
    Refill(m_effect, effects.items);
    m_speedLabel->setText(common("RunSpeed"));
    for (int index = 0; index < m_speed->count(); ++index)
        m_speed->setItemText(index, SpeedListText(&messenger, index));
    m_holdTimeLabel->setText(common("HoldTime"));
    m_border->setText(common("Border"));
    m_borderColourLabel->setText(common("BorderColor"));
    const LanguageList moves = messenger.document().List(CommonSection, QStringLiteral("BorderStunt"));
    m_borderMoveLabel->setText(moves.label);
    Refill(m_borderMove, moves.items);
}
