/*
 * Edits the subtitle items of one area. Position fields sit on the left, the caption list with
 * add, delete and move buttons in the middle, and the selected caption's display settings on the
 * right. Every change goes through the project document, and Refresh rebuilds all widgets from the
 * document each time it signals a change. m_reading is set around the panel's own rebuilds and
 * document calls, so the signals they cause neither start a nested refresh nor count as operator
 * edits. One non-modal caption editor may be open; it closes when the area changes or its caption
 * is deleted.
 */
#include "shell/captionpanel.h"

#include "items/captioninfo.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/areaitemlist.h"
#include "shell/areapositionfields.h"
#include "shell/captioneditor.h"
#include "shell/itemdisplaybox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString CaptionSection = QStringLiteral("MyBottomView/CaptionDlg");

} // namespace

CaptionPanel::CaptionPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QWidget(parent), m_document(document), m_messenger(messenger)
{
    // The connections below and every method use the document without a null check.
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

    m_display = new ItemDisplayBox(document, this);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_position);
    layout->addWidget(m_listBox, 1);
    layout->addWidget(m_display);

    connect(m_add, &QPushButton::clicked, this, &CaptionPanel::AddCaption);
    connect(m_delete, &QPushButton::clicked, this, &CaptionPanel::DeleteCaption);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveCaption(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveCaption(+1); });
    // Rows set by Refresh itself are ignored, and so is -1 from clearing the list, so only an
    // operator's choice reaches SelectCaption.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_reading && row >= 0)
            SelectCaption(row);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OpenEditor(); });
    // Only an effect change re-renders the caption; speed and hold time are stored without
    // rendering.
    connect(m_display, &ItemDisplayBox::effectChosen, this, [this](int code) {
        ChangeSelected([code](CInfo &item) { item.effect = quint8(code); }, true);
    });
    connect(m_display, &ItemDisplayBox::speedChosen, this, [this](int speed) {
        ChangeSelected([speed](CInfo &item) { item.speed = quint8(speed); }, false);
    });
    connect(m_display, &ItemDisplayBox::holdTimeChosen, this, [this](int seconds) {
        ChangeSelected([seconds](CInfo &item) { item.holdTimeSeconds = quint8(seconds); }, false);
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
    // If the removed node is the area itself, or what ProgramOf or ScreenOf return for it, the
    // panel lets go of the area. SetArea then also closes the editor.
    connect(m_document, &ProjectDocument::nodeAboutToBeRemoved, this, [this](NodeId id) {
        if (id == m_areaNode || m_document->ProgramOf(m_areaNode) == id || m_document->ScreenOf(m_areaNode) == id)
            SetArea(NoNode);
    });
    connect(m_document, &ProjectDocument::projectCleared, this, [this] { SetArea(NoNode); });
    // Without a messenger the labels keep the built-in texts given above.
    if (m_messenger)
        connect(m_messenger, &Messenger::languageChanged, this, &CaptionPanel::Retitle);

    // Sets texts and contents once at construction; later updates arrive through the connections
    // above.
    Retitle();
    Refresh();
}

CaptionPanel::~CaptionPanel()
{
    // CloseEditor disconnects the editor before deleting it, so its finished signal cannot call
    // Refresh on a panel being destroyed.
    CloseEditor();
}

QComboBox *CaptionPanel::effectList() const
{
    return m_display->effectList();
}

QComboBox *CaptionPanel::speedList() const
{
    return m_display->speedList();
}

QSpinBox *CaptionPanel::holdTimeField() const
{
    return m_display->holdTimeField();
}

QCheckBox *CaptionPanel::borderBox() const
{
    return m_display->borderBox();
}

QComboBox *CaptionPanel::borderColourList() const
{
    return m_display->borderColourList();
}

QComboBox *CaptionPanel::borderMoveList() const
{
    return m_display->borderMoveList();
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
    // Gives null both with no area and when the node's area is not a subtitle area, so callers
    // treat a wrong kind like no area.
    CArea *a = m_areaNode != NoNode ? m_document->area(m_areaNode) : nullptr;
    return (a && a->Type == KindSubtitle) ? a : nullptr;
}

CCaptionInfo *CaptionPanel::SelectedCaption() const
{
    const CArea *a = area();
    // A row of -1 gives null, and so does an item at the row that is not a CCaptionInfo, through
    // the dynamic_cast.
    const int row = AreaItemList::SelectedRow(a);
    return row >= 0 ? dynamic_cast<CCaptionInfo *>(a->Infos[size_t(row)].get()) : nullptr;
}

void CaptionPanel::SetArea(NodeId areaNode)
{
    // Switching to another area closes the editor, whose caption belongs to the old one. Setting
    // the same area again keeps the editor open.
    if (areaNode != m_areaNode)
        CloseEditor();
    m_areaNode = areaNode;
    Refresh();
}

void CaptionPanel::Refresh()
{
    // The flag stays set for the whole rebuild, so the row and value signals this causes are
    // ignored.
    m_reading = true;
    const CArea *a = area();

    m_list->clear();
    if (a) {
        for (const auto &info : a->Infos) {
            const auto *caption = dynamic_cast<const CCaptionInfo *>(info.get());
            // Items that are not captions show the first 30 characters of their text.
            m_list->addItem(caption ? caption->ListEntry() : info->text.left(30));
        }
    }
    // Restores the document's selected row; with no area or no selection this is -1 and clears the
    // current row.
    m_list->setCurrentRow(AreaItemList::SelectedRow(a));

    const CCaptionInfo *caption = SelectedCaption();
    // With no subtitle area both child boxes receive NoNode.
    m_display->Show(a ? m_areaNode : NoNode, caption);
    m_position->SetArea(a ? m_areaNode : NoNode);
    // Adding needs only an area; deleting and moving need a selected caption.
    for (QWidget *w : std::initializer_list<QWidget *>{m_add, m_list})
        w->setEnabled(a != nullptr);
    for (QWidget *w : std::initializer_list<QWidget *>{m_delete, m_up, m_down})
        w->setEnabled(caption != nullptr);
    m_reading = false;
}

void CaptionPanel::Retitle()
{
    if (!m_messenger || !m_messenger->document().IsLoaded())
        return;   // without a language file the built-in Chinese texts stay
    // Panel texts come from the MyBottomView/CaptionDlg section; the child boxes retitle
    // themselves from the same messenger.
    const auto own = [this](const char *key) { return m_messenger->Text(CaptionSection, QLatin1String(key)); };
    m_position->Retitle(*m_messenger);
    m_display->Retitle(*m_messenger);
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
    // Ignores choices the display box reports while the panel is filling it, and does nothing
    // without a selected caption.
    if (m_reading || !caption)
        return;
    // When render is set, the screen's context is copied into the item and Render runs within the
    // same EditItem call.
    const RenderContext context = AreaItemList::ScreenContextOf(*m_document, m_areaNode);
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
    // Fullness is read before AddItem, so the failure message below is not shown on top of
    // AddItem's own.
    const bool full = int(a->Infos.size()) >= CArea::MaxItems;
    // AddItem shows TheAmountOfInfoCanNotExceed255InAArea itself when the area is full.
    CInfo *item = m_document->AddItem(a);
    // A null item or one that is not a caption counts as failure. The panel still refreshes to
    // show what the document now holds.
    auto *caption = dynamic_cast<CCaptionInfo *>(item);
    if (!caption) {
        if (!full)
            m_document->Message(QStringLiteral("AddInfoFailed"));
        Refresh();
        return;
    }
    const QString defaultText =
        m_messenger ? m_messenger->Text(CaptionSection, QStringLiteral("DefaultDisplayText")) : QString();
    const RenderContext context = AreaItemList::ScreenContextOf(*m_document, m_areaNode);
    m_document->EditItem(caption, [&](CInfo &info) {
        info.text = defaultText;
        info.renderContext = context;
        info.Render();
    });
    // The editor opens on whatever SelectedCaption returns after this refresh.
    Refresh();
    OpenEditor();
}

void CaptionPanel::DeleteCaption()
{
    CArea *a = area();
    const int row = AreaItemList::SelectedRow(a);
    if (!a || row < 0)
        return;
    // The editor is closed only when it edits the caption being removed, and before that item is
    // deleted.
    if (m_editor && m_editor->caption() == a->Infos[size_t(row)].get())
        CloseEditor();
    // m_reading blocks refreshes from the document's signals during the removal; one Refresh
    // follows when it is done.
    m_reading = true;
    AreaItemList::Remove(*m_document, m_areaNode, row);
    m_reading = false;
    Refresh();
}

void CaptionPanel::MoveCaption(int places)
{
    m_reading = true;
    // A row of -1 is passed on as it is; Refresh runs only when Move reports that something moved.
    const bool moved = AreaItemList::Move(*m_document, m_areaNode, AreaItemList::SelectedRow(area()), places);
    m_reading = false;
    if (moved)
        Refresh();
}

void CaptionPanel::SelectCaption(int row)
{
    // Without a subtitle area there is nothing to select.
    if (!area())
        return;
    m_reading = true;
    AreaItemList::Select(*m_document, m_areaNode, row);
    m_reading = false;
    Refresh();
}

void CaptionPanel::OpenEditor()
{
    // Only one editor exists at a time, so any open one is closed first.
    CloseEditor();
    CCaptionInfo *caption = SelectedCaption();
    if (!caption)
        return;
    m_editor = new CaptionEditor(m_document, m_messenger, caption,
                                 AreaItemList::ScreenContextOf(*m_document, m_areaNode), this);
    // Closing the editor's window deletes it.
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the editor refreshes the subtitle's entry.
    connect(m_editor, &QDialog::finished, this, [this] { Refresh(); });
    // show() opens the editor non-modally, so the panel stays usable while it is open.
    m_editor->show();
}

void CaptionPanel::CloseEditor()
{
    if (m_editor) {
        // m_editor is cleared before the delete, so nothing reached during the destruction sees
        // the editor through it.
        CaptionEditor *editor = m_editor;
        m_editor = nullptr;
        editor->disconnect(this);
        delete editor;
    }
}
