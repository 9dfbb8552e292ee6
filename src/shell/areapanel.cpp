/*
 * Base behaviour shared by the area property panels. A panel follows the document's selection,
 * re-reads its area when the document reports a change, and retitles itself when the language
 * changes. Every item edit goes through ApplyChange, which raises m_reading so that the document
 * signals fired during the edit do not trigger Refresh halfway; ApplyChange then calls Refresh
 * once at the end. Subclasses provide Refresh and RetitleControls, and may override CloseEditor,
 * OpenContentEditor and TakePrompt.
 */
#include "shell/areapanel.h"

#include "items/areafit.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/areapositionfields.h"
#include "shell/itemdisplaybox.h"

#include <QHBoxLayout>

AreaPanel::AreaPanel(int kind, ProjectDocument *document, Messenger *messenger, bool withEffect, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_messenger(messenger)
    , m_kind(kind)
    , m_position(new AreaPositionFields(document, this))
    , m_display(new ItemDisplayBox(document, withEffect, this))
{
    Q_ASSERT(document);
    connect(m_document, &ProjectDocument::selectionChanged, this, &AreaPanel::FollowSelection);
    // Any change made elsewhere (layout view, other panels, editors, project load) is
    // re-read.
    const auto refresh = [this] {
        if (!m_reading)
            Refresh();
    };
    connect(m_document, &ProjectDocument::itemChanged, this, refresh);
    connect(m_document, &ProjectDocument::areaChanged, this, refresh);
    connect(m_document, &ProjectDocument::itemAdded, this, refresh);
    connect(m_document, &ProjectDocument::screenChanged, this, refresh);
    connect(m_document, &ProjectDocument::zoomChanged, this, refresh);
    // The panel is emptied before the area, its program or its screen goes away, so it never reads
    // a removed record.
    connect(m_document, &ProjectDocument::nodeAboutToBeRemoved, this, [this](NodeId id) {
        if (id == m_areaNode || m_document->ProgramOf(m_areaNode) == id || m_document->ScreenOf(m_areaNode) == id)
            SetArea(NoNode);
    });
    connect(m_document, &ProjectDocument::projectCleared, this, [this] { SetArea(NoNode); });
    if (m_messenger)
        connect(m_messenger, &Messenger::languageChanged, this, &AreaPanel::Retitle);
}

void AreaPanel::SetUpLayout(QWidget *content)
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_position);
    layout->addWidget(content, 1);
    layout->addWidget(m_display);
}

void AreaPanel::SetArea(NodeId areaNode)
{
    // An open editor is closed only when a different area is shown; re-showing the same node keeps
    // it.
    if (areaNode != m_areaNode)
        CloseEditor();
    m_areaNode = areaNode;
    Refresh();
}

void AreaPanel::FollowSelection()
{
    const NodeId selected = m_document->selectedNode();
    // A selection of another kind keeps the current area but re-reads it.
    if (m_document->kind(selected) == m_kind)
        SetArea(selected);
    else
        Refresh();
}

void AreaPanel::Retitle()
{
    if (!m_messenger || !m_messenger->document().IsLoaded())
        return;   // without a language file the built-in Chinese texts stay
    m_position->Retitle(*m_messenger);
    m_display->Retitle(*m_messenger);
    RetitleControls(*m_messenger);
}

void AreaPanel::ShowArea(const Item *item)
{
    const Area *a = area();
    // An area of another kind counts as none, so the position fields are disabled.
    m_position->SetArea(a ? m_areaNode : NoNode);
    m_display->SetTarget(a, item, ScreenContext());
}

const Area *AreaPanel::area() const
{
    const Area *a = m_areaNode != NoNode ? m_document->area(m_areaNode) : nullptr;
    return (a && a->Type == m_kind) ? a : nullptr;
}

const Item *AreaPanel::SelectedItem() const
{
    const Area *a = area();
    return a ? a->SelectedInfo() : nullptr;
}

RenderContext AreaPanel::ScreenContext() const
{
    RenderContext context;
    if (const Screen *record = m_document->screen(m_document->ScreenOf(m_areaNode))) {
        context.colors = record->Colors;
        context.pixels = record->Pixels;
    }
    return context;
}

void AreaPanel::ShowMessage(const QString &key, MessageStyle style) const
{
    if (m_messenger)
        m_messenger->Message(key, style);
}

void AreaPanel::ApplyChange(const Item *item, const std::function<void(Item &)> &edit, bool render, bool fit)
{
    // Blocks the refresh lambda while the document reports the edit's own changes.
    m_reading = true;
    QString prompt;
    {
        // The item's change and the size the area takes undo as one step.
        const ProjectDocument::Change change(*m_document);
        m_document->EditItem(item, [&](Item &changed) {
            edit(changed);
            if (render)
                changed.Render();
        });
        // The refit follows the item edit, so the area takes the size of the content just
        // rendered.
        if (fit)
            RefitAreaToContent(*m_document, m_areaNode);
        // The prompt is taken only after the refit, and it stays inside the same undo step.
        m_document->EditItem(item, [&](Item &changed) { prompt = TakePrompt(changed); });
    }
    // The prompt is shown only after the undo step has closed and m_reading is cleared, and
    // Refresh runs here because the signals it would have answered were ignored.
    m_reading = false;
    if (!prompt.isEmpty())
        ShowMessage(prompt);
    Refresh();
}
