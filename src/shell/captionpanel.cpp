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
#include "shell/itemdisplaybox.h"
#include "shell/modelerrorprompt.h"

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

    m_display = new ItemDisplayBox(document, true, this);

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
    // Any change made elsewhere (layout view, property pane, project load) is re-read.
    FollowDocument(
        this, m_document,
        [this] {
            if (!m_reading)
                Refresh();
        },
        [this] { return m_areaNode; }, [this] { SetArea(NoNode); });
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
    return ScreenContextOf(*m_document, m_areaNode);
}

QComboBox *CaptionPanel::effectList() const { return m_display->effectList(); }
QComboBox *CaptionPanel::speedList() const { return m_display->speedList(); }
QSpinBox *CaptionPanel::holdTimeField() const { return m_display->holdTimeField(); }
QCheckBox *CaptionPanel::borderBox() const { return m_display->borderBox(); }
QComboBox *CaptionPanel::borderColourList() const { return m_display->borderColourList(); }
QComboBox *CaptionPanel::borderMoveList() const { return m_display->borderMoveList(); }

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

const CArea *CaptionPanel::area() const
{
    const CArea *a = m_areaNode != NoNode ? m_document->area(m_areaNode) : nullptr;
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

const CCaptionInfo *CaptionPanel::SelectedCaption() const
{
    const CArea *a = area();
    const int row = SelectedRow();
    return row >= 0 ? dynamic_cast<const CCaptionInfo *>(a->Infos[size_t(row)].get()) : nullptr;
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

    const CCaptionInfo *caption = SelectedCaption();
    m_position->SetArea(a ? m_areaNode : NoNode);
    m_display->SetTarget(a, caption, context);
    const bool hasArea = a != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{m_add, m_list})
        w->setEnabled(hasArea);
    for (QWidget *w : std::initializer_list<QWidget *>{m_delete, m_up, m_down})
        w->setEnabled(caption != nullptr);
    m_reading = false;
}

void CaptionPanel::Retitle()
{
    if (!m_messenger || !m_messenger->document().IsLoaded())
        return;   // without a language file the built-in Chinese texts stay
    const auto own = [this](const char *key) { return m_messenger->Text(CaptionSection, QLatin1String(key)); };
    m_position->Retitle(*m_messenger);
    m_display->Retitle(*m_messenger);
    m_listBox->setTitle(own("CaptionList"));
    m_add->setText(own("AddCaption"));
    m_delete->setText(own("DelCaption"));
    m_up->setText(own("MoveUp"));
    m_down->setText(own("MoveDown"));
}

void CaptionPanel::AddCaption()
{
    const CArea *a = area();
    if (!a)
        return;
    // The new subtitle with its default text undoes as one step.
    const ProjectDocument::Change change(*m_document);
    const Result<const CInfo *, ModelError> added = m_document->AddItem(a);
    const auto *caption = dynamic_cast<const CCaptionInfo *>(added.value);
    if (!caption) {
        ShowModelError(m_messenger, added.ok() ? ModelError::NoItemKind : added.error);
        Refresh();
        return;
    }
    const QString defaultText =
        m_messenger ? m_messenger->Text(CaptionSection, QStringLiteral("DefaultDisplayText")) : QString();
    m_document->EditItem(caption, [&](CInfo &info) {
        info.text = defaultText;
        info.Render();
    });
    Refresh();
    OpenEditor();
}

void CaptionPanel::DeleteCaption()
{
    const CArea *a = area();
    const int row = SelectedRow();
    if (!a || row < 0)
        return;
    const CInfo *doomed = a->Infos[size_t(row)].get();
    if (m_editor && m_editor->caption() == doomed)
        CloseEditor();
    m_reading = true;
    m_document->DeleteItem(doomed);
    m_reading = false;
    if (!a->Infos.empty())
        SelectCaption(0);
    else
        Refresh();
}

void CaptionPanel::MoveCaption(int places)
{
    const CArea *a = area();
    const int row = SelectedRow();
    if (!a || row < 0)
        return;
    m_reading = true;
    m_document->MoveItem(a->Infos[size_t(row)].get(), places);
    m_reading = false;
    Refresh();
}

void CaptionPanel::SelectCaption(int row)
{
    const CArea *a = area();
    if (!a || row < 0 || row >= int(a->Infos.size()))
        return;
    const CInfo *chosen = a->Infos[size_t(row)].get();
    m_reading = true;
    m_document->SelectItem(chosen);
    m_document->EditItem(chosen, [](CInfo &item) { item.Render(); });
    m_reading = false;
    Refresh();
}

void CaptionPanel::OpenEditor()
{
    CloseEditor();
    const CCaptionInfo *caption = SelectedCaption();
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
