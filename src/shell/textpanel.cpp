#include "shell/textpanel.h"

#include "items/textfile.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "shell/areaitemlist.h"
#include "shell/areapositionfields.h"
#include "shell/itemdisplaybox.h"
#include "shell/texteditor.h"

#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString TextSection = QStringLiteral("MyBottomView/TextDlg");
constexpr MessageStyle ErrorBox{MessageButtons::Ok, MessageIcon::Error};

} // namespace

TextPanel::TextPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QWidget(parent), m_document(document), m_messenger(messenger),
      m_multiLineLabel(QStringLiteral("多行文本")), m_singleLineLabel(QStringLiteral("单行文本"))
{
    Q_ASSERT(document);

    m_position = new AreaPositionFields(document, this);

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
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_newMultiLine, m_newSingleLine, m_delete, m_up, m_down})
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

    connect(m_newMultiLine, &QPushButton::clicked, this, [this] { NewText(CTextInfo::Kind::MultiLine); });
    connect(m_newSingleLine, &QPushButton::clicked, this, [this] { NewText(CTextInfo::Kind::SingleLine); });
    connect(m_delete, &QPushButton::clicked, this, &TextPanel::DeleteText);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveText(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveText(+1); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        const int row = current ? m_list->indexOfTopLevelItem(current) : -1;
        if (!m_reading && row >= 0)
            SelectText(row);
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OpenEditor(); });

    const auto changeSelected = [this](auto edit, bool render) {
        CTextInfo *text = SelectedText();
        if (m_reading || !text)
            return;
        const RenderContext context = AreaItemList::ScreenContextOf(*m_document, m_areaNode);
        m_document->EditItem(text, [&](CInfo &item) {
            edit(item);
            if (render) {
                item.renderContext = context;
                item.Render();
            }
        });
    };
    connect(m_display, &ItemDisplayBox::effectChosen, this, [changeSelected](int code) {
        changeSelected([code](CInfo &item) { item.effect = quint8(code); }, true);
    });
    connect(m_display, &ItemDisplayBox::speedChosen, this, [changeSelected](int speed) {
        changeSelected([speed](CInfo &item) { item.speed = quint8(speed); }, false);
    });
    connect(m_display, &ItemDisplayBox::holdTimeChosen, this, [changeSelected](int seconds) {
        changeSelected([seconds](CInfo &item) { item.holdTimeSeconds = quint8(seconds); }, false);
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
        connect(m_messenger, &Messenger::languageChanged, this, &TextPanel::Retitle);

    Retitle();
    Refresh();
}

TextPanel::~TextPanel()
{
    CloseEditor();
}

TextEditor *TextPanel::editor() const
{
    return m_editor;
}

CArea *TextPanel::area() const
{
    CArea *a = m_areaNode != NoNode ? m_document->area(m_areaNode) : nullptr;
    return (a && a->Type == KindText) ? a : nullptr;
}

CTextInfo *TextPanel::SelectedText() const
{
    const CArea *a = area();
    const int row = AreaItemList::SelectedRow(a);
    return row >= 0 ? dynamic_cast<CTextInfo *>(a->Infos[size_t(row)].get()) : nullptr;
}

void TextPanel::SetArea(NodeId areaNode)
{
    if (areaNode != m_areaNode)
        CloseEditor();
    m_areaNode = areaNode;
    Refresh();
}

void TextPanel::Refresh()
{
    m_reading = true;
    const CArea *a = area();
    m_list->clear();
    if (a) {
        for (const auto &info : a->Infos) {
            const auto *text = dynamic_cast<const CTextInfo *>(info.get());
            const bool single = text && text->singleLine();
            m_list->addTopLevelItem(
                new QTreeWidgetItem(QStringList{single ? m_singleLineLabel : m_multiLineLabel, info->text}));
        }
    }
    const int row = AreaItemList::SelectedRow(a);
    m_list->setCurrentItem(row >= 0 ? m_list->topLevelItem(row) : nullptr);

    const CTextInfo *text = SelectedText();
    m_display->Show(a ? m_areaNode : NoNode, text);
    m_position->SetArea(a ? m_areaNode : NoNode);
    for (QWidget *w : std::initializer_list<QWidget *>{m_newMultiLine, m_newSingleLine, m_list})
        w->setEnabled(a != nullptr);
    for (QWidget *w : std::initializer_list<QWidget *>{m_delete, m_up, m_down})
        w->setEnabled(text != nullptr);
    m_reading = false;
}

void TextPanel::Retitle()
{
    if (!m_messenger || !m_messenger->document().IsLoaded())
        return;   // without a language file the built-in Chinese texts stay
    const auto own = [this](const char *key) { return m_messenger->Text(TextSection, QLatin1String(key)); };
    m_position->Retitle(*m_messenger);
    m_display->Retitle(*m_messenger);
    m_listBox->setTitle(own("TextList"));
    m_multiLineLabel = own("Multi-lineText");
    m_singleLineLabel = own("Single-lineText");
    m_newMultiLine->setText(own("NewMulti-lineText"));
    m_newSingleLine->setText(own("NewSingle-lineText"));
    m_delete->setText(own("DeleteText"));
    m_up->setText(own("MoveUp"));
    m_down->setText(own("MoveDown"));
    Refresh();
}

void TextPanel::NewText(CTextInfo::Kind kind)
{
    CArea *a = area();
    if (!a) {
        m_document->Message(QStringLiteral("FailedToGetTheSelectedAreaClass"));
        return;
    }
    const QString failure = kind == CTextInfo::Kind::SingleLine ? QStringLiteral("AddTheSinglelineTextInfoErrors")
                                                                : QStringLiteral("AddTheMultilineTextInfoErrors");
    const bool full = int(a->Infos.size()) >= CArea::MaxItems;
    // AddItem shows TheAmountOfInfoCanNotExceed255InAArea itself when the area is full.
    m_reading = true;
    auto *text = dynamic_cast<CTextInfo *>(m_document->AddItem(a));
    const QString path = text ? CreateTextFile(QDateTime::currentDateTime()) : QString();
    if (text && path.isEmpty())
        AreaItemList::Remove(*m_document, m_areaNode, AreaItemList::SelectedRow(a));
    m_reading = false;
    if (!text || path.isEmpty()) {
        if (!full)
            m_document->Message(failure, ErrorBox);
        Refresh();
        return;
    }
    const RenderContext context = AreaItemList::ScreenContextOf(*m_document, m_areaNode);
    m_reading = true;
    m_document->EditItem(text, [&](CInfo &item) {
        auto &made = static_cast<CTextInfo &>(item);
        made.kind = kind;
        made.verticalAlignment = CTextInfo::DefaultVerticalAlignment(kind);
        made.text = path;
        made.renderContext = context;
        made.Render();
    });
    m_reading = false;
    Refresh();
    OpenEditor();
}

void TextPanel::DeleteText()
{
    CArea *a = area();
    const int row = AreaItemList::SelectedRow(a);
    if (!a || row < 0)
        return;
    CInfo *text = a->Infos[size_t(row)].get();
    if (m_editor && m_editor->text() == text)
        CloseEditor();
    const QString file = text->text.isEmpty() ? QString() : TextFilePath(text->text);
    const bool fileKept = !file.isEmpty() && QFile::exists(file) && !QFile::remove(file);
    m_reading = true;
    AreaItemList::Remove(*m_document, m_areaNode, row);
    m_reading = false;
    Refresh();
    if (fileKept)
        m_document->Message(QStringLiteral("FailedToDeleteFile"));
}

void TextPanel::MoveText(int places)
{
    m_reading = true;
    const bool moved = AreaItemList::Move(*m_document, m_areaNode, AreaItemList::SelectedRow(area()), places);
    m_reading = false;
    if (moved)
        Refresh();
}

void TextPanel::SelectText(int row)
{
    if (!area())
        return;
    m_reading = true;
    AreaItemList::Select(*m_document, m_areaNode, row);
    m_reading = false;
    Refresh();
}

void TextPanel::OpenEditor()
{
    CloseEditor();
    CTextInfo *text = SelectedText();
    if (!text)
        return;
    if (text->text.isEmpty() || !QFile::exists(TextFilePath(text->text))) {
        m_document->Message(QStringLiteral("FileNotExist"));
        return;
    }
    m_editor = new TextEditor(m_document, m_messenger, text, AreaItemList::ScreenContextOf(*m_document, m_areaNode),
                              this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the editor refreshes the text's entry.
    connect(m_editor, &QDialog::finished, this, [this] { Refresh(); });
    m_editor->show();
}

void TextPanel::CloseEditor()
{
    if (m_editor) {
        TextEditor *editor = m_editor;
        m_editor = nullptr;
        editor->disconnect(this);
        delete editor;
    }
}
