/*
 * Builds the text list of the selected area: a two-column list (kind label and file) with buttons
 * for new multi-line and single-line texts, delete, up and down, laid out by ItemListPanel.
 * Refresh rebuilds the rows from the area's items and puts back the row the base class reports as
 * selected. m_reading is raised whenever the panel itself changes the list or the document, so the
 * list's current-item signal is not taken as a user choosing a text. NewText adds the item and its
 * dated RTF file under one undo step and then opens the editor, which OpenEditor refuses when the
 * file cannot be found.
 */
#include "shell/textpanel.h"

#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/mediafiles.h"
#include "persistence/messenger.h"
#include "persistence/safefile.h"
#include "shell/modelerrorprompt.h"
#include "shell/texteditor.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString TextSection = QStringLiteral("MyBottomView/TextDlg");
constexpr MessageStyle ErrorBox{MessageButtons::Ok, MessageIcon::Error};

} // namespace

TextPanel::TextPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : ItemListPanel(KindText, document, messenger, parent), m_multiLineLabel(QStringLiteral("多行文本")),
      m_singleLineLabel(QStringLiteral("单行文本"))
{
    m_listBox = new QGroupBox(QStringLiteral("文本列表"), this);
    m_list = new QTreeWidget(m_listBox);
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_newMultiLine = new QPushButton(QStringLiteral("新建多行文本"), m_listBox);
    m_newSingleLine = new QPushButton(QStringLiteral("新建单行文本"), m_listBox);
    m_delete = new QPushButton(QStringLiteral("删除文本"), m_listBox);
    m_up = new QPushButton(QStringLiteral("上移"), m_listBox);
    m_down = new QPushButton(QStringLiteral("下移"), m_listBox);
    SetUpLayout(m_listBox, m_list, {m_newMultiLine, m_newSingleLine}, {m_delete, m_up, m_down});

    connect(m_newMultiLine, &QPushButton::clicked, this, [this] { NewText(TextItem::Kind::MultiLine); });
    connect(m_newSingleLine, &QPushButton::clicked, this, [this] { NewText(TextItem::Kind::SingleLine); });
    connect(m_delete, &QPushButton::clicked, this, &TextPanel::DeleteText);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveText(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveText(+1); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // A cleared current item gives -1, and SelectText runs only for a real row chosen outside
        // Refresh and NewText.
        const int row = current ? m_list->indexOfTopLevelItem(current) : -1;
        if (!m_reading && row >= 0)
            SelectText(row);
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenEditor(); });

    Retitle();
    Refresh();
}

TextEditor *TextPanel::editor() const
{
    return qobject_cast<TextEditor *>(editorWindow());
}

const TextItem *TextPanel::SelectedText() const
{
    return dynamic_cast<const TextItem *>(SelectedItem());
}

void TextPanel::Refresh()
{
    m_reading = true;
    const Area *a = area();
    m_list->clear();
    if (a) {
        for (const auto &info : a->Infos) {
            const auto *text = dynamic_cast<const TextItem *>(info.get());
            // An item that is not a TextItem shows the multi-line label.
            const bool single = text && text->singleLine();
            m_list->addTopLevelItem(
                new QTreeWidgetItem(QStringList{single ? m_singleLineLabel : m_multiLineLabel, info->text}));
        }
    }
    const int row = SelectedRow();
    // The base class's selected row is shown again after the rebuild; with no selection the list
    // has no current item.
    m_list->setCurrentItem(row >= 0 ? m_list->topLevelItem(row) : nullptr);
    ShowAreaAndSelection();
    m_reading = false;
}

void TextPanel::RetitleControls(const Messenger &messenger)
{
    const auto own = [&messenger](const char *key) { return messenger.Text(TextSection, QLatin1String(key)); };
    m_listBox->setTitle(own("TextList"));
    m_multiLineLabel = own("Multi-lineText");
    m_singleLineLabel = own("Single-lineText");
    m_newMultiLine->setText(own("NewMulti-lineText"));
    m_newSingleLine->setText(own("NewSingle-lineText"));
    m_delete->setText(own("DeleteText"));
    m_up->setText(own("MoveUp"));
    m_down->setText(own("MoveDown"));
    // The rows hold copies of the kind labels, so the list is rebuilt to show the new labels.
    Refresh();
}

void TextPanel::NewText(TextItem::Kind kind)
{
    const Area *a = area();
    if (!a) {
        ShowMessage(QStringLiteral("FailedToGetTheSelectedAreaClass"));
        return;
    }
    const QString failure = kind == TextItem::Kind::SingleLine ? QStringLiteral("AddTheSinglelineTextInfoErrors")
                                                                : QStringLiteral("AddTheMultilineTextInfoErrors");
    {
        // The new text with its file undoes as one step.
        const ProjectDocument::Change change(*m_document);
        // Raised around each document call so any list change it causes is not treated as the
        // user's selection.
        m_reading = true;
        const Result<const Item *, ModelError> added = m_document->AddItem(a);
        const auto *text = dynamic_cast<const TextItem *>(added.value);
        const std::optional<QString> file =
            text ? MediaFiles::CreateDatedFile(QDateTime::currentDateTime(), QStringLiteral(".rtf")) : std::nullopt;
        m_reading = false;
        // Added but with no file: the added text, taken as the selected row, is removed again so
        // no text is left without a file.
        if (text && !file)
            RemoveItem(SelectedRow());
        if (!text || !file) {
            // A full area has its own message; every other failure is the kind's.
            if (added.error == ModelError::TooManyItems)
                ShowModelError(m_messenger, added.error);
            else
                ShowMessage(failure, ErrorBox);
            Refresh();
            return;
        }
        m_reading = true;
        // Kind, the kind's default vertical alignment, the file name and the first rendering all
        // go into the same change as the add, so one undo takes back all of it.
        m_document->EditItem(text, [&](Item &item) {
            auto &made = static_cast<TextItem &>(item);
            made.kind = kind;
            made.verticalAlignment = TextItem::DefaultVerticalAlignment(kind);
            made.text = *file;
            made.Render();
        });
        m_reading = false;
    }
    // Runs after the change has ended, so the list shows the finished text before its editor
    // opens.
    Refresh();
    OpenEditor();
}

void TextPanel::DeleteText()
{
    // The file goes once the deletion can no longer be undone; the document
    // reports a file that stays (mediaFileKept).
    if (SelectedText())
        RemoveItem(SelectedRow(), true);
}

void TextPanel::OpenEditor()
{
    // Any open editor is closed first, even when no text is selected.
    CloseEditor();
    const TextItem *text = SelectedText();
    if (!text)
        return;
    // An empty file name, or a file that fails the regular-file check within the media size limit,
    // shows FileNotExist and opens no editor.
    if (text->text.isEmpty() || CheckRegularFile(MediaFiles::Resolve(text->text), FileLimits::MediaBytes) != FileError::None) {
        ShowMessage(QStringLiteral("FileNotExist"));
        return;
    }
    ShowEditor(new TextEditor(m_document, m_messenger, text, ScreenContext(), this), text);
}
