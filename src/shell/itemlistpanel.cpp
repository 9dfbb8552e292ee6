#include "shell/itemlistpanel.h"

#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/areapositionfields.h"
#include "shell/itemdisplaybox.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

ItemListPanel::ItemListPanel(int areaKind, ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QWidget(parent), m_document(document), m_messenger(messenger), m_areaKind(areaKind)
{
    Q_ASSERT(document);
    m_position = new AreaPositionFields(document, this);
    m_display = new ItemDisplayBox(document, this);

    connect(m_display, &ItemDisplayBox::effectChosen, this, [this](int code) {
        ChangeSelected([code](CInfo &item) { item.effect = quint8(code); }, true);
    });
    connect(m_display, &ItemDisplayBox::speedChosen, this, [this](int speed) {
        ChangeSelected([speed](CInfo &item) { item.speed = quint8(speed); }, false);
    });
    connect(m_display, &ItemDisplayBox::holdTimeChosen, this, [this](int seconds) {
        ChangeSelected([seconds](CInfo &item) { item.holdTimeSeconds = quint8(seconds); }, false);
    });

    // Any change made elsewhere (layout view, editor, project load) is re-read.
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
        connect(m_messenger, &Messenger::languageChanged, this, [this] { Retitle(); });
}

ItemListPanel::~ItemListPanel()
{
    CloseEditor();
}

void ItemListPanel::SetUpLayout(QGroupBox *listBox, QWidget *list, std::initializer_list<QPushButton *> areaButtons,
                                std::initializer_list<QPushButton *> itemButtons)
{
    m_list = list;
    m_areaButtons.assign(areaButtons);
    m_itemButtons.assign(itemButtons);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : m_areaButtons)
        buttons->addWidget(button);
    for (QPushButton *button : m_itemButtons)
        buttons->addWidget(button);
    buttons->addStretch();
    auto *listLayout = new QHBoxLayout(listBox);
    listLayout->addWidget(list, 1);
    listLayout->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_position);
    layout->addWidget(listBox, 1);
    layout->addWidget(m_display);
}

void ItemListPanel::ShowAreaAndSelection()
{
    const CArea *a = area();
    const CInfo *item = SelectedItem();
    m_display->Show(a ? m_areaNode : NoNode, item);
    m_position->SetArea(a ? m_areaNode : NoNode);
    if (m_list)
        m_list->setEnabled(a != nullptr);
    for (QPushButton *button : m_areaButtons)
        button->setEnabled(a != nullptr);
    for (QPushButton *button : m_itemButtons)
        button->setEnabled(item != nullptr);
}

void ItemListPanel::RetitleCommon()
{
    m_position->Retitle(*m_messenger);
    m_display->Retitle(*m_messenger);
}

CArea *ItemListPanel::area() const
{
    CArea *a = m_areaNode != NoNode ? m_document->area(m_areaNode) : nullptr;
    return (a && a->Type == m_areaKind) ? a : nullptr;
}

int ItemListPanel::SelectedRow() const
{
    const CArea *a = area();
    if (!a)
        return -1;
    for (size_t i = 0; i < a->Infos.size(); ++i)
        if (a->Infos[i]->selected)
            return int(i);
    return a->Infos.empty() ? -1 : 0;
}

CInfo *ItemListPanel::SelectedItem() const
{
    const int row = SelectedRow();
    return row >= 0 ? area()->Infos[size_t(row)].get() : nullptr;
}

RenderContext ItemListPanel::ScreenContext() const
{
    RenderContext context;
    if (const CScreenInfo *record = m_document->screen(m_document->ScreenOf(m_areaNode))) {
        context.colors = record->Colors;
        context.pixels = record->Pixels;
    }
    return context;
}

void ItemListPanel::ChangeSelected(const std::function<void(CInfo &)> &edit, bool render)
{
    CInfo *item = SelectedItem();
    if (m_reading || !item)
        return;
    const RenderContext context = ScreenContext();
    m_document->EditItem(item, [&](CInfo &changed) {
        edit(changed);
        if (render) {
            changed.renderContext = context;
            changed.Render();
        }
    });
}

void ItemListPanel::SetArea(NodeId areaNode)
{
    if (areaNode != m_areaNode)
        CloseEditor();
    m_areaNode = areaNode;
    Refresh();
}

void ItemListPanel::SelectItem(int row)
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
    m_document->EditItem(chosen, [&context](CInfo &item) {
        item.renderContext = context;
        item.Render();
    });
    m_reading = false;
    Refresh();
}

void ItemListPanel::MoveItem(int places)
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

void ItemListPanel::RemoveItem(int row)
{
    CArea *a = area();
    if (!a || row < 0 || row >= int(a->Infos.size()))
        return;
    if (a->Infos[size_t(row)].get() == m_editedItem)
        CloseEditor();
    m_reading = true;
    m_document->EditArea(a, [row](CArea &r) {
        r.Infos.erase(r.Infos.begin() + row);
        for (size_t i = 0; i < r.Infos.size(); ++i)
            r.Infos[i]->selected = i == 0 ? 1 : 0;
    });
    m_reading = false;
    if (!a->Infos.empty())
        SelectItem(0);
    else
        Refresh();
}

void ItemListPanel::ShowEditor(QDialog *editor, const CInfo *item)
{
    CloseEditor();
    m_editor = editor;
    m_editedItem = item;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the editor refreshes the item's entry.
    connect(editor, &QDialog::finished, this, [this] { Refresh(); });
    editor->show();
}

void ItemListPanel::CloseEditor()
{
    m_editedItem = nullptr;
    if (m_editor) {
        QDialog *editor = m_editor;
        m_editor = nullptr;
        editor->disconnect(this);
        delete editor;
    }
}
