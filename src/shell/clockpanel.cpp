#include "shell/clockpanel.h"

#include "items/areafit.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/areaborderbox.h"
#include "shell/areapositionfields.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ClockPanel::ClockPanel(int kind, ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_document(document)
    , m_messenger(messenger)
    , m_position(new AreaPositionFields(document, this))
    , m_border(new AreaBorderBox(document, this))
    , m_body(new QHBoxLayout)
{
    Q_ASSERT(document);
    auto *side = new QVBoxLayout;
    side->addWidget(m_position);
    side->addWidget(m_border);
    side->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(m_body, 1);

    connect(m_document, &ProjectDocument::selectionChanged, this, &ClockPanel::FollowSelection);
    // Any change made elsewhere (layout view, other panels, project load) is re-read.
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
        connect(m_messenger, &Messenger::languageChanged, this, &ClockPanel::Retitle);
}

void ClockPanel::FollowSelection()
{
    const NodeId selected = m_document->selectedNode();
    if (m_document->kind(selected) == m_kind)
        SetArea(selected);
    else
        Refresh();
}

Messenger *ClockPanel::messenger() const { return m_messenger; }

void ClockPanel::SetArea(NodeId areaNode)
{
    m_areaNode = areaNode;
    Refresh();
}

CArea *ClockPanel::area() const
{
    CArea *a = m_areaNode != NoNode ? m_document->area(m_areaNode) : nullptr;
    return (a && a->Type == m_kind) ? a : nullptr;
}

CInfo *ClockPanel::selectedItem() const
{
    const CArea *a = area();
    return a ? a->SelectedInfo() : nullptr;
}

RenderContext ClockPanel::ScreenContext() const
{
    RenderContext context;
    if (const CScreenInfo *record = m_document->screen(m_document->ScreenOf(m_areaNode))) {
        context.colors = record->Colors;
        context.pixels = record->Pixels;
    }
    return context;
}

void ClockPanel::Refresh()
{
    m_reading = true;
    const CArea *a = area();
    m_position->SetArea(a ? m_areaNode : NoNode);
    m_border->SetArea(a ? m_areaNode : NoNode);
    ReadItem(selectedItem());
    m_reading = false;
}

void ClockPanel::Retitle()
{
    if (!m_messenger || !m_messenger->document().IsLoaded())
        return;   // without a language file the built-in Chinese texts stay
    m_position->Retitle(*m_messenger);
    m_border->Retitle(*m_messenger);
    RetitleControls(*m_messenger);
}

void ClockPanel::ApplyChange(CInfo *item, const std::function<void(CInfo &)> &edit, bool fit)
{
    const RenderContext context = ScreenContext();
    m_reading = true;
    m_document->EditItem(item, [&](CInfo &i) {
        edit(i);
        i.renderContext = context;
        i.Render();
    });
    if (fit)
        RefitAreaToContent(*m_document, m_areaNode);
    m_reading = false;
    AfterChange(*item);
    Refresh();
}
