#include "shell/captionpanel.h"

#include "items/captioninfo.h"
#include "items/colourtable.h"
#include "items/displaysettings.h"
#include "items/effecttable.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/areapositionfields.h"
#include "shell/captioneditor.h"
#include "shell/settingtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString CaptionSection = QStringLiteral("MyBottomView/CaptionDlg");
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

CaptionPanel::CaptionPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QWidget(parent), m_document(document), m_messenger(messenger)
{
    Q_ASSERT(document);

    m_position = new AreaPositionFields(document, this);

    m_listBox = new QGroupBox(QStringLiteral("字幕列表"), this);
    m_list = new QListWidget(m_listBox);
    m_add = new QPushButton(QStringLiteral("添加字幕"), m_listBox);
    m_delete = new QPushButton(QStringLiteral("删除字字幕"), m_listBox);
    m_up = new QPushButton(QStringLiteral("上移"), m_listBox);
    m_down = new QPushButton(QStringLiteral("下移"), m_listBox);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_add, m_delete, m_up, m_down})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *listLayout = new QHBoxLayout(m_listBox);
    listLayout->addWidget(m_list, 1);
    listLayout->addLayout(buttons);

    m_display = new QGroupBox(QStringLiteral("显示"), this);
    m_effectLabel = new QLabel(QStringLiteral("显示效果"), m_display);
    m_effect = new QComboBox(m_display);
    m_effect->addItems(EffectNames());
    m_speedLabel = new QLabel(QStringLiteral("运行速度"), m_display);
    m_speed = new QComboBox(m_display);
    m_speed->addItems(SpeedNames());
    m_holdTimeLabel = new QLabel(QStringLiteral("停留时间"), m_display);
    m_holdTime = new QSpinBox(m_display);
    m_holdTime->setRange(0, MaxHoldTimeSeconds);
    m_border = new QCheckBox(QStringLiteral("边框"), m_display);
    m_borderColourLabel = new QLabel(QStringLiteral("边框颜色"), m_display);
    m_borderColour = new QComboBox(m_display);
    m_borderColour->setIconSize(QSize(32, 16));
    m_borderMoveLabel = new QLabel(QStringLiteral("边框特技"), m_display);
    m_borderMove = new QComboBox(m_display);
    m_borderMove->addItems(FrameMoveNames());
    auto *displayLayout = new QGridLayout(m_display);
    displayLayout->addWidget(m_effectLabel, 0, 0);
    displayLayout->addWidget(m_effect, 0, 1);
    displayLayout->addWidget(m_speedLabel, 1, 0);
    displayLayout->addWidget(m_speed, 1, 1);
    displayLayout->addWidget(m_holdTimeLabel, 2, 0);
    displayLayout->addWidget(m_holdTime, 2, 1);
    displayLayout->addWidget(m_border, 3, 0, 1, 2);
    displayLayout->addWidget(m_borderColourLabel, 4, 0);
    displayLayout->addWidget(m_borderColour, 4, 1);
    displayLayout->addWidget(m_borderMoveLabel, 5, 0);
    displayLayout->addWidget(m_borderMove, 5, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_position);
    layout->addWidget(m_listBox, 1);
    layout->addWidget(m_display);

    connect(m_add, &QPushButton::clicked, this, &CaptionPanel::AddCaption);
    connect(m_delete, &QPushButton::clicked, this, &CaptionPanel::DeleteCaption);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveCaption(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveCaption(+1); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_reading && row >= 0)
            SelectCaption(row);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OpenEditor(); });
    connect(m_effect, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int code = EffectFromListIndex(index);
        ChangeSelected([code](CInfo &item) { item.effect = quint8(code); }, true);
    });
    connect(m_speed, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int speed = SpeedFromListIndex(index);
        ChangeSelected([speed](CInfo &item) { item.speed = quint8(speed); }, false);
    });
    connect(m_holdTime, &QSpinBox::valueChanged, this, [this](int seconds) {
        const int corrected = CorrectHoldTimeSeconds(seconds);
        ChangeSelected([corrected](CInfo &item) { item.holdTimeSeconds = quint8(corrected); }, false);
    });
    connect(m_border, &QCheckBox::toggled, this, [this](bool on) {
        if (CArea *a = area(); a && !m_reading)
            m_document->EditArea(a, [on](CArea &r) { r.Border = on ? 1 : 0; });
    });
    connect(m_borderColour, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (CArea *a = area(); a && !m_reading && index >= 0)
            m_document->EditArea(a, [index](CArea &r) { r.Color = quint8(index); });
    });
    connect(m_borderMove, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (CArea *a = area(); a && !m_reading && index >= 0)
            m_document->EditArea(a, [index](CArea &r) { r.MoveWay = quint8(index); });
    });

    // Any change made elsewhere (layout view, property pane, project load) is re-read.
    const auto refresh = [this] {
        if (!m_reading)
            Refresh();
    };
    connect(m_document, &ProjectDocument::itemChanged, this, refresh);
    connect(m_document, &ProjectDocument::areaChanged, this, refresh);
    connect(m_document, &ProjectDocument::itemAdded, this, refresh);
    connect(m_document, &ProjectDocument::screenChanged, this, refresh);
    connect(m_document, &ProjectDocument::zoomChanged, this, refresh);
    connect(m_document, &ProjectDocument::nodeAboutToBeRemoved, this, [this](NodeId id) {
        if (id == m_areaNode || m_document->ProgramOf(m_areaNode) == id || m_document->ScreenOf(m_areaNode) == id)
            SetArea(NoNode);
    });
    connect(m_document, &ProjectDocument::projectCleared, this, [this] { SetArea(NoNode); });
    if (m_messenger)
        connect(m_messenger, &Messenger::languageChanged, this, &CaptionPanel::Retitle);

    Retitle();
    Refresh();
}

CaptionPanel::~CaptionPanel()
{
    CloseEditor();
}

RenderContext CaptionPanel::ScreenContext() const
{
    RenderContext context;
    if (const CScreenInfo *record = m_document->screen(m_document->ScreenOf(m_areaNode))) {
        context.colors = record->Colors;
        context.pixels = record->Pixels;
    }
    return context;
}

QSpinBox *CaptionPanel::xField() const
{
    return m_position->xField();
}

QSpinBox *CaptionPanel::yField() const
{
    return m_position->yField();
}

QSpinBox *CaptionPanel::widthField() const
{
    return m_position->widthField();
}

QSpinBox *CaptionPanel::heightField() const
{
    return m_position->heightField();
}

CArea *CaptionPanel::area() const
{
    CArea *a = m_areaNode != NoNode ? m_document->area(m_areaNode) : nullptr;
    return (a && a->Type == KindSubtitle) ? a : nullptr;
}

int CaptionPanel::SelectedRow() const
{
    const CArea *a = area();
    if (!a)
        return -1;
    for (size_t i = 0; i < a->Infos.size(); ++i)
        if (a->Infos[i]->selected)
            return int(i);
    return a->Infos.empty() ? -1 : 0;
}

CCaptionInfo *CaptionPanel::SelectedCaption() const
{
    const CArea *a = area();
    const int row = SelectedRow();
    return row >= 0 ? dynamic_cast<CCaptionInfo *>(a->Infos[size_t(row)].get()) : nullptr;
}

void CaptionPanel::SetArea(NodeId areaNode)
{
    if (areaNode != m_areaNode)
        CloseEditor();
    m_areaNode = areaNode;
    Refresh();
}

void CaptionPanel::Refresh()
{
    m_reading = true;
    const CArea *a = area();
    const RenderContext context = ScreenContext();

    m_list->clear();
    if (a) {
        for (const auto &info : a->Infos) {
            const auto *caption = dynamic_cast<const CCaptionInfo *>(info.get());
            m_list->addItem(caption ? caption->ListEntry() : info->text.left(30));
        }
    }
    const int row = SelectedRow();
    m_list->setCurrentRow(row);

    m_borderColour->clear();
    for (int index = 0; index < ColourIndexCount(context.colors); ++index)
        m_borderColour->addItem(QIcon(QPixmap::fromImage(ColourSwatch(index))), QString());

    const CCaptionInfo *caption = SelectedCaption();
    if (caption) {
        m_effect->setCurrentIndex(EffectListIndex(caption->effect));
        m_speed->setCurrentIndex(SpeedListIndex(caption->speed));
        m_holdTime->setValue(caption->holdTimeSeconds);
    }
    m_position->SetArea(a ? m_areaNode : NoNode);
    if (a) {
        m_border->setChecked(a->Border != 0);
        m_borderColour->setCurrentIndex(qBound(0, int(a->Color), m_borderColour->count() - 1));
        m_borderMove->setCurrentIndex(qBound(0, int(a->MoveWay), m_borderMove->count() - 1));
    }
    const bool hasArea = a != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{m_add, m_list, m_border, m_borderColour,
                                                       m_borderMove})
        w->setEnabled(hasArea);
    for (QWidget *w : std::initializer_list<QWidget *>{m_delete, m_up, m_down, m_effect, m_speed, m_holdTime})
        w->setEnabled(caption != nullptr);
    m_reading = false;
}

void CaptionPanel::Retitle()
{
    if (!m_messenger || !m_messenger->document().IsLoaded())
        return;   // without a language file the built-in Chinese texts stay
    const auto common = [this](const char *key) { return m_messenger->Text(CommonSection, QLatin1String(key)); };
    const auto own = [this](const char *key) { return m_messenger->Text(CaptionSection, QLatin1String(key)); };
    m_position->Retitle(*m_messenger);
    m_display->setTitle(common("Display"));
    const LanguageList effects = m_messenger->document().List(CommonSection, QStringLiteral("DisplayMode"));
    m_effectLabel->setText(effects.label);
    Refill(m_effect, effects.items);
    m_speedLabel->setText(common("RunSpeed"));
    for (int index = 0; index < m_speed->count(); ++index)
        m_speed->setItemText(index, SpeedListText(m_messenger, index));
    m_holdTimeLabel->setText(common("HoldTime"));
    m_border->setText(common("Border"));
    m_borderColourLabel->setText(common("BorderColor"));
    const LanguageList moves = m_messenger->document().List(CommonSection, QStringLiteral("BorderStunt"));
    m_borderMoveLabel->setText(moves.label);
    Refill(m_borderMove, moves.items);
    m_listBox->setTitle(own("CaptionList"));
    m_add->setText(own("AddCaption"));
    m_delete->setText(own("DelCaption"));
    m_up->setText(own("MoveUp"));
    m_down->setText(own("MoveDown"));
}

template <typename Edit>
void CaptionPanel::ChangeSelected(Edit edit, bool render)
{
    CCaptionInfo *caption = SelectedCaption();
    if (m_reading || !caption)
        return;
    const RenderContext context = ScreenContext();
    m_document->EditItem(caption, [&](CInfo &item) {
        edit(item);
        if (render) {
            item.renderContext = context;
            item.Render();
        }
    });
}

void CaptionPanel::AddCaption()
{
    CArea *a = area();
    if (!a)
        return;
    const bool full = int(a->Infos.size()) >= CArea::MaxItems;
    // AddItem shows TheAmountOfInfoCanNotExceed255InAArea itself when the area is full.
    CInfo *item = m_document->AddItem(a);
    auto *caption = dynamic_cast<CCaptionInfo *>(item);
    if (!caption) {
        if (!full)
            m_document->Message(QStringLiteral("AddInfoFailed"));
        Refresh();
        return;
    }
    const QString defaultText =
        m_messenger ? m_messenger->Text(CaptionSection, QStringLiteral("DefaultDisplayText")) : QString();
    const RenderContext context = ScreenContext();
    m_document->EditItem(caption, [&](CInfo &info) {
        info.text = defaultText;
        info.renderContext = context;
        info.Render();
    });
    Refresh();
    OpenEditor();
}

void CaptionPanel::DeleteCaption()
{
    CArea *a = area();
    const int row = SelectedRow();
    if (!a || row < 0)
        return;
    if (m_editor && m_editor->caption() == a->Infos[size_t(row)].get())
        CloseEditor();
    m_reading = true;
    m_document->EditArea(a, [row](CArea &r) {
        r.Infos.erase(r.Infos.begin() + row);
        for (size_t i = 0; i < r.Infos.size(); ++i)
            r.Infos[i]->selected = i == 0 ? 1 : 0;
    });
    m_reading = false;
    if (!a->Infos.empty())
        SelectCaption(0);
    else
        Refresh();
}

void CaptionPanel::MoveCaption(int places)
{
    CArea *a = area();
    const int row = SelectedRow();
    const int target = row + places;
    if (!a || row < 0 || target < 0 || target >= int(a->Infos.size()))
        return;
    m_reading = true;
    m_document->EditArea(a, [row, target](CArea &r) { std::swap(r.Infos[size_t(row)], r.Infos[size_t(target)]); });
    m_reading = false;
    Refresh();
}

void CaptionPanel::SelectCaption(int row)
{
    CArea *a = area();
    if (!a || row < 0 || row >= int(a->Infos.size()))
        return;
    const RenderContext context = ScreenContext();
    CInfo *chosen = a->Infos[size_t(row)].get();
    m_reading = true;
    m_document->EditArea(a, [row](CArea &r) {
        for (size_t i = 0; i < r.Infos.size(); ++i)
            r.Infos[i]->selected = int(i) == row ? 1 : 0;
    });
    m_document->EditItem(chosen, [&](CInfo &item) {
        item.renderContext = context;
        item.Render();
    });
    m_reading = false;
    Refresh();
}

void CaptionPanel::OpenEditor()
{
    CloseEditor();
    CCaptionInfo *caption = SelectedCaption();
    if (!caption)
        return;
    m_editor = new CaptionEditor(m_document, m_messenger, caption, ScreenContext(), this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the editor refreshes the subtitle's entry.
    connect(m_editor, &QDialog::finished, this, [this] { Refresh(); });
    m_editor->show();
}

void CaptionPanel::CloseEditor()
{
    if (m_editor) {
        CaptionEditor *editor = m_editor;
        m_editor = nullptr;
        editor->disconnect(this);
        delete editor;
    }
}
