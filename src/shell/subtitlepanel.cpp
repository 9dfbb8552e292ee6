/*
 * Fills the ItemListPanel frame with a subtitle list and its buttons, and leaves moving, deleting,
 * selecting and the shared display and position controls to the base class. Refresh rebuilds the
 * list from the current area under m_reading, so the rebuild's row changes do not select items
 * again. AddCaption adds a subtitle with the language file's default text as one document change,
 * then opens the editor on it; OpenEditor closes any earlier editor first.
 */
#include "shell/subtitlepanel.h"

#include "items/subtitleitem.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/areapositionfields.h"
#include "shell/subtitleeditor.h"
#include "shell/itemdisplaybox.h"
#include "shell/modelerrorprompt.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace {

// Language-file section for the list's labels and for the new subtitle's default text.
const QString CaptionSection = QStringLiteral("MyBottomView/CaptionDlg");

} // namespace

SubtitlePanel::SubtitlePanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : ItemListPanel(KindSubtitle, document, messenger, parent)
{
    m_listBox = new QGroupBox(QStringLiteral("字幕列表"), this);
    m_list = new QListWidget(m_listBox);
    m_add = new QPushButton(QStringLiteral("添加字幕"), m_listBox);
    m_delete = new QPushButton(QStringLiteral("删除字字幕"), m_listBox);
    m_up = new QPushButton(QStringLiteral("上移"), m_listBox);
    m_down = new QPushButton(QStringLiteral("下移"), m_listBox);
    // Add is passed to the base-class layout as one group, and delete and the move buttons as the
    // other.
    SetUpLayout(m_listBox, m_list, {m_add}, {m_delete, m_up, m_down});

    connect(m_add, &QPushButton::clicked, this, &SubtitlePanel::AddCaption);
    connect(m_delete, &QPushButton::clicked, this, &SubtitlePanel::DeleteCaption);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveCaption(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveCaption(+1); });
    // The row is -1 when the list has no current row; that selects nothing.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_reading && row >= 0)
            SelectCaption(row);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OpenEditor(); });

    Retitle();
    Refresh();
}

SubtitleEditor *SubtitlePanel::editor() const
{
    // Null when no editor is open, or when the open window is another kind.
    return qobject_cast<SubtitleEditor *>(editorWindow());
}

QComboBox *SubtitlePanel::effectList() const
{
    return displayBox()->effectList();
}

QComboBox *SubtitlePanel::speedList() const
{
    return displayBox()->speedList();
}

QSpinBox *SubtitlePanel::holdTimeField() const
{
    return displayBox()->holdTimeField();
}

QCheckBox *SubtitlePanel::borderBox() const
{
    return displayBox()->borderBox();
}

QComboBox *SubtitlePanel::borderColourList() const
{
    return displayBox()->borderColourList();
}

QComboBox *SubtitlePanel::borderMoveList() const
{
    return displayBox()->borderMoveList();
}

QSpinBox *SubtitlePanel::xField() const
{
    return positionFields()->xField();
}

QSpinBox *SubtitlePanel::yField() const
{
    return positionFields()->yField();
}

QSpinBox *SubtitlePanel::widthField() const
{
    return positionFields()->widthField();
}

QSpinBox *SubtitlePanel::heightField() const
{
    return positionFields()->heightField();
}

const SubtitleItem *SubtitlePanel::SelectedCaption() const
{
    // Null when nothing is selected or when the selected item is not a subtitle.
    return dynamic_cast<const SubtitleItem *>(SelectedItem());
}

void SubtitlePanel::Refresh()
{
    m_reading = true;
    const Area *a = area();

    m_list->clear();
    if (a) {
        for (const auto &info : a->Infos) {
            const auto *caption = dynamic_cast<const SubtitleItem *>(info.get());
            // Items that are not subtitles still get a row, showing their first 30 characters, so
            // rows stay in step with the area's item order.
            m_list->addItem(caption ? caption->ListEntry() : info->text.left(30));
        }
    }
    // Setting the row inside the m_reading guard stops setCurrentRow from calling SelectCaption
    // again.
    m_list->setCurrentRow(SelectedRow());
    ShowAreaAndSelection();
    m_reading = false;
}

void SubtitlePanel::RetitleControls(const Messenger &messenger)
{
    const auto own = [&messenger](const char *key) { return messenger.Text(CaptionSection, QLatin1String(key)); };
    m_listBox->setTitle(own("CaptionList"));
    m_add->setText(own("AddCaption"));
    m_delete->setText(own("DelCaption"));
    m_up->setText(own("MoveUp"));
    m_down->setText(own("MoveDown"));
}

void SubtitlePanel::AddCaption()
{
    const Area *a = area();
    if (!a)
        return;
    {
        // The new subtitle with its default text undoes as one step.
        const ProjectDocument::Change change(*m_document);
        // Change is a scope object. The braces end it before Refresh and OpenEditor run after the
        // block.
        const Result<const Item *, ModelError> added = m_document->AddItem(a);
        const auto *caption = dynamic_cast<const SubtitleItem *>(added.value);
        if (!caption) {
            // An added item that is not a subtitle is reported as NoItemKind, even though the add
            // itself succeeded.
            ShowModelError(m_messenger, added.ok() ? ModelError::NoItemKind : added.error);
            Refresh();
            return;
        }
        // Without a messenger, the new subtitle starts with empty text.
        const QString defaultText =
            m_messenger ? m_messenger->Text(CaptionSection, QStringLiteral("DefaultDisplayText")) : QString();
        m_document->EditItem(caption, [&](Item &info) {
            info.text = defaultText;
            info.Render();
        });
    }
    Refresh();
    OpenEditor();
}

void SubtitlePanel::DeleteCaption()
{
    RemoveItem(SelectedRow());
}

void SubtitlePanel::OpenEditor()
{
    // Closing first means that opening on another row replaces the open editor.
    CloseEditor();
    const SubtitleItem *caption = SelectedCaption();
    if (!caption)
        return;
    ShowEditor(new SubtitleEditor(m_document, m_messenger, caption, ScreenContext(), this), caption);
}
