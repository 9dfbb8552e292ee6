/*
 * Builds a bar of fourteen buttons and four labels and wires each button to an action on the
 * project document. Every editing action first goes through SelectedArea, which accepts only an
 * area node selected in the current program while the bar is enabled. The action then changes the
 * document through ProjectDocument and LayoutEditing. The labels follow the document's signals:
 * zoomChanged for the zoom factor; selection, item and area changes for the page counter, stretch
 * and offset; and projectCleared for a reset. Tool tips come from the ControlView language
 * section, with built-in text when that text is empty, and are refreshed on languageChanged.
 */
#include "shell/controlbar.h"

#include "model/area.h"
#include "model/item.h"
#include "model/projectdocument.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "shell/shellicons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

const QString ControlViewSection = QStringLiteral("ControlView");

// The minimum width keeps the label from shrinking when its text is short, so the buttons beside
// it stay in place.
QLabel *MakeLabel(const QString &text, const QString &name, int widthPixels, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(widthPixels);
    return label;
}

// Kinds whose text the stretch and offset buttons adjust.
bool HasPages(int kind)
{
    // Relies on the kind codes being contiguous from KindSubtitle to KindTable. The header names
    // these as the subtitle, text, picture and table kinds.
    return kind >= KindSubtitle && kind <= KindTable;
}

// Kinds the page buttons step through: pages, or an animation's frames.
bool HasPagesOrFrames(int kind)
{
    return HasPages(kind) || kind == KindAnimation;
}

} // namespace

ControlBar::ControlBar(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QWidget(parent), m_document(document), m_messenger(messenger)
{
    // The constructor connects to the document directly, so a document is required. Later methods
    // still test m_document because the QPointer becomes null if the document is destroyed.
    Q_ASSERT(document);
    setObjectName(QStringLiteral("controlBar"));
    setFixedHeight(BarHeightPixels);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(4);
    // Stretches at both ends keep the button groups centred in the bar.
    layout->addStretch(1);
    layout->addWidget(AddButton(ZoomIn, "放大", "ZoomIn"));
    layout->addWidget(AddButton(ZoomOut, "缩小", "ZoomOut"));
    layout->addWidget(AddButton(Restore, "恢复原始尺寸", "Restore"));
    layout->addWidget(AddButton(ZoomFit, "适合窗口", "ZoomFit"));
    // Starts empty; showZoom fills it below.
    m_zoom = MakeLabel(QString(), QStringLiteral("zoomLabel"), 36, this);
    layout->addWidget(m_zoom);
    layout->addSpacing(12);
    layout->addWidget(AddButton(AlignLeft, "左对齐", "Left"));
    layout->addWidget(AddButton(AlignRight, "右对齐", "Right"));
    layout->addWidget(AddButton(AlignTop, "上对齐", "Top"));
    layout->addWidget(AddButton(AlignBottom, "下对齐", "Bottom"));
    layout->addSpacing(12);
    layout->addWidget(AddButton(PreviousPage, "上一屏", "PreviousPage"));
    m_pageCounter = MakeLabel(QStringLiteral("0/0"), QStringLiteral("pageCounter"), 56, this);
    layout->addWidget(m_pageCounter);
    layout->addWidget(AddButton(NextPage, "下一屏", "NextPage"));
    layout->addSpacing(12);
    layout->addWidget(AddButton(Stretch, "拉伸", "Stretch"));
    m_stretch = MakeLabel(QStringLiteral("0"), QStringLiteral("stretchLabel"), 28, this);
    layout->addWidget(m_stretch);
    layout->addWidget(AddButton(Compress, "压缩", "Compress"));
    layout->addSpacing(12);
    layout->addWidget(AddButton(MoveUp, "上移", "MoveUp"));
    m_offset = MakeLabel(QStringLiteral("0"), QStringLiteral("offsetLabel"), 28, this);
    layout->addWidget(m_offset);
    layout->addWidget(AddButton(MoveDown, "下移", "MoveDown"));
    layout->addStretch(1);

    // ZoomIn and ZoomOut take the next step from LayoutEditing. ChangeZoom drops any result
    // outside 1-6, so a click at a limit does nothing.
    connect(button(ZoomIn), &QToolButton::clicked, this,
            [this] { ChangeZoom(LayoutEditing::ZoomedIn(m_document->zoom())); });
    connect(button(ZoomOut), &QToolButton::clicked, this,
            [this] { ChangeZoom(LayoutEditing::ZoomedOut(m_document->zoom())); });
    connect(button(Restore), &QToolButton::clicked, this, [this] { ChangeZoom(1); });
    connect(button(ZoomFit), &QToolButton::clicked, this, &ControlBar::FitZoom);
    // Shows, for example, "3×" at zoom 3. It is run once now so the label is filled before the
    // first zoomChanged.
    const auto showZoom = [this] { m_zoom->setText(QStringLiteral("%1×").arg(m_document->zoom())); };
    connect(document, &ProjectDocument::zoomChanged, this, showZoom);
    showZoom();
    connect(button(AlignLeft), &QToolButton::clicked, this, [this] { Align(LayoutEditing::Alignment::Left); });
    connect(button(AlignRight), &QToolButton::clicked, this, [this] { Align(LayoutEditing::Alignment::Right); });
    connect(button(AlignTop), &QToolButton::clicked, this, [this] { Align(LayoutEditing::Alignment::Top); });
    connect(button(AlignBottom), &QToolButton::clicked, this, [this] { Align(LayoutEditing::Alignment::Bottom); });
    connect(button(PreviousPage), &QToolButton::clicked, this, [this] { StepPage(-1); });
    connect(button(NextPage), &QToolButton::clicked, this, [this] { StepPage(+1); });
    // Stretch and compress change by 2 dots per click; move up and move down change by 1.
    connect(button(Stretch), &QToolButton::clicked, this, [this] { ChangeStretch(+2); });
    connect(button(Compress), &QToolButton::clicked, this, [this] { ChangeStretch(-2); });
    connect(button(MoveUp), &QToolButton::clicked, this, [this] { ChangeOffset(-1); });
    connect(button(MoveDown), &QToolButton::clicked, this, [this] { ChangeOffset(+1); });

    // Selecting an area shows its selected item's page, stretch and offset; a screen
    // or program shows "0/0". An item rendered or paged elsewhere (its panel) is
    // shown when it is the selected item of the selected area.
    connect(document, &ProjectDocument::selectionChanged, this, [this](NodeId id) {
        const int kind = m_document->kind(id);
        // Area kinds run from KindSubtitle to LastAreaKind. Unlike SelectedArea, this test does
        // not require the area to be in the current program.
        if (kind >= KindSubtitle && kind <= LastAreaKind) {
            ShowAreaPage(id);
            ShowStretchAndOffset(id);
        } else {
            ResetPageCounter();
            ShowStretchAndOffset(NoNode);
        }
    });
    connect(document, &ProjectDocument::itemChanged, this, [this](const Item *item) {
        // Only a change to the selected item of the selected area updates the labels; edits to any
        // other item are ignored.
        const Area *area = m_document->area(m_document->selectedNode());
        if (area && area->SelectedInfo() == item) {
            ShowItemPage(item);
            ShowStretchAndOffset(m_document->selectedNode());
        }
    });
    // Resizing the selected area lays its item out again: the page count follows.
    connect(document, &ProjectDocument::areaChanged, this, [this](const Area *area) {
        const NodeId node = m_document->selectedNode();
        // Compared by pointer, so only the selected node's own area counts.
        if (area && m_document->area(node) == area)
            ShowAreaPage(node);
    });
    connect(document, &ProjectDocument::projectCleared, this, &ControlBar::ResetPageCounter);
    // Without a messenger the built-in tool tips stay.
    if (m_messenger)
        connect(m_messenger, &Messenger::languageChanged, this, &ControlBar::Retitle);
    Retitle();
}

QToolButton *ControlBar::AddButton(Button id, const char *builtInTip, const char *languageKey)
{
    // Maps each button id to its icon. glyphs.at throws for an id missing from the map, so every
    // Button value needs an entry here.
    static const std::map<int, ShellIcons::Glyph> glyphs = {
        {ZoomIn, ShellIcons::Glyph::ZoomIn},           {ZoomOut, ShellIcons::Glyph::ZoomOut},
        {Restore, ShellIcons::Glyph::Restore},         {ZoomFit, ShellIcons::Glyph::ZoomFit},
        {AlignLeft, ShellIcons::Glyph::AlignLeft},
        {AlignRight, ShellIcons::Glyph::AlignRight},   {AlignTop, ShellIcons::Glyph::AlignTop},
        {AlignBottom, ShellIcons::Glyph::AlignBottom}, {PreviousPage, ShellIcons::Glyph::PreviousPage},
        {NextPage, ShellIcons::Glyph::NextPage},       {Stretch, ShellIcons::Glyph::Stretch},
        {Compress, ShellIcons::Glyph::Compress},       {MoveUp, ShellIcons::Glyph::MoveUp},
        {MoveDown, ShellIcons::Glyph::MoveDown},
    };
    auto *tool = new QToolButton(this);
    // For example, key "ZoomIn" gives the object name "ZoomInButton".
    tool->setObjectName(QString::fromLatin1(languageKey) + QStringLiteral("Button"));
    tool->setIcon(ShellIcons::BarIcon(glyphs.at(id)));
    tool->setIconSize(QSize(24, 24));
    tool->setAutoRaise(true);
    // The button, its language key and its built-in tip are stored under the same id; Retitle
    // looks them up with at() and needs all three.
    m_buttons[id] = tool;
    m_languageKeys[id] = QByteArray(languageKey);
    m_builtInTips[id] = QString::fromUtf8(builtInTip);
    // The built-in tip stands until Retitle runs.
    tool->setToolTip(m_builtInTips[id]);
    return tool;
}

QToolButton *ControlBar::button(Button id) const
{
    // find is used so an unknown id gives null instead of inserting an empty entry as operator[]
    // would.
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

QString ControlBar::pageCounterText() const
{
    return m_pageCounter->text();
}

QString ControlBar::zoomText() const
{
    return m_zoom->text();
}

QString ControlBar::stretchText() const
{
    return m_stretch->text();
}

QString ControlBar::offsetText() const
{
    return m_offset->text();
}

void ControlBar::Retitle()
{
    for (const auto &[id, tool] : m_buttons) {
        // An empty text, which is also the result without a messenger, falls back to the built-in
        // tip.
        QString text = m_messenger
                           ? m_messenger->Text(ControlViewSection, QString::fromLatin1(m_languageKeys.at(id)))
                           : QString();
        tool->setToolTip(text.isEmpty() ? m_builtInTips.at(id) : text);
    }
}

const Area *ControlBar::SelectedArea() const
{
    // While the bar is disabled, every editing action sees no area.
    if (!m_document || !isEnabled())
        return nullptr;
    const NodeId node = m_document->selectedNode();
    const int kind = m_document->kind(node);
    // Non-area nodes and areas of a program other than the current one are refused.
    if (kind < KindSubtitle || kind > LastAreaKind || m_document->parentOf(node) != m_document->currentProgramNode())
        return nullptr;
    const Area *area = m_document->area(node);
    // The area's own Selected flag must also be set.
    return area && area->Selected ? area : nullptr;
}

const Item *ControlBar::SelectedTextItem() const
{
    const Area *area = SelectedArea();
    // HasPages excludes animations, so stretch and offset never apply to them.
    return area && HasPages(area->Type) ? area->SelectedInfo() : nullptr;
}

void ControlBar::ChangeZoom(int newZoom)
{
    if (!m_document || !isEnabled())
        return;
    const int oldZoom = m_document->zoom();
    // An equal zoom or one outside 1-6 is dropped; for example, a request of 7 or 0 does nothing.
    if (newZoom == oldZoom || newZoom < 1 || newZoom > 6)
        return;
    // The preview pane and the tracker follow zoomChanged.
    m_document->Rescale(newZoom, oldZoom);
    // Written to the configuration only after the rescale.
    LedConfig().WriteZoom(newZoom);
}

void ControlBar::FitZoom()
{
    // Without a provider the fit button does nothing.
    if (m_fittingZoom)
        ChangeZoom(m_fittingZoom());
}

void ControlBar::Align(LayoutEditing::Alignment alignment)
{
    if (!SelectedArea())
        return;
    const NodeId node = m_document->selectedNode();
    const NodeId programNode = m_document->parentOf(node);
    // The new rectangle is worked out within the area's program from the area's client rectangle
    // and the program's border band.
    const Rect aligned = LayoutEditing::AlignedRect(*m_document, programNode, node, alignment,
                                                    LayoutEditing::ClientRectOf(*m_document, node),
                                                    LayoutEditing::BorderBandOf(*m_document, programNode));
    // Applying it only when it moves means an alignment that changes nothing makes no change to
    // the document.
    if (aligned != m_document->area(node)->rect)
        LayoutEditing::ApplyAreaRect(*m_document, node, aligned, false);
}

void ControlBar::StepPage(int delta)
{
    const Area *area = SelectedArea();
    // Pages step for text kinds and frames step for animations. Other kinds, or an area without a
    // selected item, do nothing.
    const Item *item = area && HasPagesOrFrames(area->Type) ? area->SelectedInfo() : nullptr;
    if (!item)
        return;
    // An animation draws the frame (AnimationItem::ShowPage).
    bool changed = false;
    // EditItem runs the change on the item. The flag records StepPage's result, so the counter is
    // redrawn only when the page changed.
    m_document->EditItem(item, [&](Item &i) { changed = LayoutEditing::StepPage(i, delta); });
    if (changed)
        ShowItemPage(item);
}

void ControlBar::ChangeStretch(int deltaDots)
{
    if (const Item *item = SelectedTextItem())
        m_document->EditItem(item, [deltaDots](Item &i) {
            i.verticalStretchDots += deltaDots;
            i.Render();
        });
}

void ControlBar::ChangeOffset(int deltaDots)
{
    if (const Item *item = SelectedTextItem())
        m_document->EditItem(item, [deltaDots](Item &i) {
            i.verticalOffsetDots += deltaDots;
            i.Render();
        });
}

void ControlBar::ResetPageCounter()
{
    m_pageCounter->setText(QStringLiteral("0/0"));
}

void ControlBar::ShowAreaPage(NodeId areaNode)
{
    // A null document or a non-area node passes a null item to the page label.
    const Area *area = m_document ? m_document->area(areaNode) : nullptr;
    ShowItemPage(area ? area->SelectedInfo() : nullptr);
}

void ControlBar::ShowItemPage(const Item *item)
{
    m_pageCounter->setText(LayoutEditing::PageLabel(item));
}

void ControlBar::ShowStretchAndOffset(NodeId areaNode)
{
    const Area *area = m_document ? m_document->area(areaNode) : nullptr;
    // Non-text kinds, such as an animation area, show 0 and 0.
    const Item *item = area && HasPages(area->Type) ? area->SelectedInfo() : nullptr;
    m_stretch->setText(QString::number(item ? item->verticalStretchDots : 0));
    m_offset->setText(QString::number(item ? item->verticalOffsetDots : 0));
}
