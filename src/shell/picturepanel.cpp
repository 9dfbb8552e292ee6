/*
 * Edits picture and table areas on top of AreaPanel. Refresh copies the selected PictureItem into
 * the path field, zoom list and negate box with their signals blocked, while the operator's
 * changes to those controls go back through ChangeSelected. The file button either asks for a
 * picture, which ChoosePicture loads, copies into the project folder and sets on the item, or, for
 * tables, creates a 3×3 table file and item when the area is empty and opens a TableEditor on it.
 * The panel keeps one editor at a time and closes it when it is destroyed.
 */
#include "shell/picturepanel.h"

#include "items/pictureitem.h"
#include "items/picturefile.h"
#include "items/tablefile.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/mediafiles.h"
#include "persistence/messenger.h"
#include "shell/tableeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cerrno>

namespace {

const QString TableSection = QStringLiteral("MyBottomView/TableDlg");
const QString ImageSection = QStringLiteral("MyBottomView/ImageDlg");

// Default zoom entries in list order; the list index is what is stored as the item's zoomMode, and
// RetitleControls may replace the texts.
const char *const ZoomModeNames[] = {"原始大小", "上下缩放", "左右缩放", "缩放至显示区域"};

// A new table file holds a table of this many rows and columns until it is edited.
constexpr int NewTableRows = 3;
constexpr int NewTableColumns = 3;

// The default chooser; the filter limits the dialog to common image extensions, and cancelling
// gives an empty path, which ChooseWithDialog ignores.
QString ChoosePictureFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Pictures Files(*.jpg *.bmp *.png *.jpeg *.gif *.tiff)"));
}

} // namespace

PicturePanel::PicturePanel(int kind, ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : AreaPanel(kind, document, messenger, true, parent), m_chooser(ChoosePictureFile)
{
    const bool table = kind == KindTable;
    setObjectName(table ? QStringLiteral("tablePanel") : QStringLiteral("picturePanel"));

    m_fileBox = new QGroupBox(this);
    m_pathLabel = new QLabel(table ? QStringLiteral("表格文件路径") : QStringLiteral("图片路径"), m_fileBox);
    m_path = new QLineEdit(m_fileBox);
    m_path->setReadOnly(true);
    m_fileButton = new QPushButton(table ? QStringLiteral("编辑表格") : QStringLiteral("......"), m_fileBox);
    m_zoomLabel = new QLabel(QStringLiteral("缩放方式"), m_fileBox);
    m_zoom = new QComboBox(m_fileBox);
    for (const char *name : ZoomModeNames)
        m_zoom->addItem(QString::fromUtf8(name));
    m_negate = new QCheckBox(QStringLiteral("反显(红黑颜色交换显示)"), m_fileBox);
    // Colour negate applies to pictures only, so table panels never show the box.
    m_negate->setVisible(!table);
    auto *fileLayout = new QGridLayout(m_fileBox);
    fileLayout->addWidget(m_pathLabel, 0, 0);
    fileLayout->addWidget(m_path, 0, 1);
    fileLayout->addWidget(m_fileButton, 0, 2);
    fileLayout->addWidget(m_zoomLabel, 1, 0);
    fileLayout->addWidget(m_zoom, 1, 1, 1, 2);
    fileLayout->addWidget(m_negate, 2, 0, 1, 3);
    fileLayout->setRowStretch(3, 1);

    SetUpLayout(m_fileBox);

    connect(m_fileButton, &QPushButton::clicked, this, [this] { OpenContentEditor(); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means the list has no current entry, and nothing is written to the item.
        if (index >= 0)
            ChangeSelected<PictureItem>([index](PictureItem &item) { item.zoomMode = index; }, true);
    });
    connect(m_negate, &QCheckBox::toggled, this, [this](bool on) {
        ChangeSelected<PictureItem>([on](PictureItem &item) { item.colorNegate = on ? 1 : 0; }, true);
    });

    Retitle();
    Refresh();
}

PicturePanel::~PicturePanel()
{
    // Shuts any open table editor down before the panel's own members go.
    CloseEditor();
}

const PictureItem *PicturePanel::SelectedImage() const
{
    return dynamic_cast<const PictureItem *>(SelectedItem());
}

void PicturePanel::Refresh()
{
    m_reading = true;
    const Area *a = area();
    const PictureItem *item = SelectedImage();
    ShowArea(item);
    m_path->setText(item ? item->text : QString());
    {
        // Blocking keeps these setters from firing the handlers above, which would write the
        // values straight back into the document.
        const QSignalBlocker zoomBlocker(m_zoom);
        const QSignalBlocker negateBlocker(m_negate);
        // A zoom mode outside the list's range is clamped, e.g. a negative one shows the first
        // entry.
        m_zoom->setCurrentIndex(item ? qBound(0, item->zoomMode, ZoomModeCount - 1) : 0);
        m_negate->setChecked(item && item->colorNegate != 0);
    }
    // The file button works on an area with no item, since it can create the first one; zoom and
    // negate need a selected item.
    m_fileButton->setEnabled(a != nullptr);
    m_zoom->setEnabled(item != nullptr);
    m_negate->setEnabled(item != nullptr);
    m_reading = false;
}

void PicturePanel::RetitleControls(const Messenger &messenger)
{
    const LanguageList zoomModes = messenger.document().List(TableSection, QStringLiteral("ZoomMode"));
    // An empty label from the language file keeps the current one; only as many entries as both
    // lists share are renamed.
    if (!zoomModes.label.isEmpty())
        m_zoomLabel->setText(zoomModes.label);
    {
        const QSignalBlocker blocker(m_zoom);
        for (int i = 0; i < zoomModes.items.size() && i < m_zoom->count(); ++i)
            m_zoom->setItemText(i, zoomModes.items[i]);
    }
    if (kind() == KindTable) {
        m_pathLabel->setText(messenger.Text(TableSection, QStringLiteral("TheFilePathOfTable")));
        m_fileButton->setText(messenger.Text(TableSection, QStringLiteral("EditTable")));
    } else {
        m_negate->setText(messenger.Text(ImageSection, QStringLiteral("Invert")));
    }
}

void PicturePanel::OpenContentEditor()
{
    if (!area())
        return;
    if (kind() == KindTable)
        OpenTableEditor();
    else
        ChooseWithDialog();
}

void PicturePanel::ChooseWithDialog()
{
    // Nothing happens without an area or when the chooser has been set empty.
    if (!area() || !m_chooser)
        return;
    const QString path = m_chooser(this);
    if (!path.isEmpty())
        ChoosePicture(path);
}

bool PicturePanel::ChoosePicture(const QString &path)
{
    const Area *a = area();
    if (!a || kind() != KindPicture)
        return false;
    // The chosen file is read before anything changes: a picture that cannot be read
    // leaves the project and the project folder as they were.
    std::optional<QImage> picture = PictureFile::Load(path);
    // The copy is made only after the picture loads, so a file that cannot be read leaves no copy
    // behind.
    const std::optional<QString> copy = picture ? MediaFiles::CopyIntoProjectFolder(path) : std::nullopt;
    if (!picture || !copy) {
        ShowMessage(QStringLiteral("FalidToLoadBitmap"));
        return false;
    }
    // A new item and its picture undo as one step.
    const ProjectDocument::Change change(*m_document);
    const PictureItem *item = SelectedImage();
    // An area that already holds items, none of them a selected picture, does not get another one.
    if (!item) {
        if (!a->Infos.empty())
            return false;
        item = dynamic_cast<const PictureItem *>(m_document->AddInfo(a, KindPicture));
        if (!item)
            return false;
    }
    // Stores the copied path and the loaded image, then renders; both edit paths below run it.
    const auto takePicture = [&](Item &info) {
        auto &image = static_cast<PictureItem &>(info);
        image.text = *copy;
        image.sourceBitmap = std::move(*picture);
        image.Render();
    };
    // The previous copy goes (once the change can no longer be undone), unless it
    // is the file just copied.
    const QString previous = item->text;
    // Paths are compared after resolving and making them absolute, so a relative and an absolute
    // name for the same file count as equal and the item is edited in place.
    const bool replaced = !previous.isEmpty()
                          && QFileInfo(MediaFiles::Resolve(previous)).absoluteFilePath()
                                 != QFileInfo(MediaFiles::Resolve(*copy)).absoluteFilePath();
    // The flag stays set while the document changes, as it does in Refresh.
    m_reading = true;
    if (replaced)
        m_document->ReplaceItemMedia(item, takePicture);
    else
        m_document->EditItem(item, takePicture);
    m_reading = false;
    Refresh();
    return true;
}

void PicturePanel::OpenTableEditor()
{
    const Area *a = area();
    if (!a || kind() != KindTable)
        return;
    const PictureItem *item = SelectedImage();
    if (!item) {
        // As with pictures, an area that already holds items gets no new one.
        if (!a->Infos.empty())
            return;
        // The file is named from the current date and time with a .tab extension; if it cannot be
        // made, the errno value is shown.
        const std::optional<QString> file = MediaFiles::NewDatedFile(QDateTime::currentDateTime(), QStringLiteral(".tab"));
        if (!file) {
            if (m_messenger)
                m_messenger->MessageText(QStringLiteral("CreateDirectory failed (%1)\n").arg(errno));
            return;
        }
        const TableGrid grid = TableGrid::New(NewTableRows, NewTableColumns, TableEditor::DefaultFace());
        // The table is written to disk before the item exists, so a failed write leaves the
        // project unchanged.
        if (TableFile::Write(grid, MediaFiles::Resolve(*file)) != TableFileError::None)
            return;
        // A new item and its table undo as one step.
        const ProjectDocument::Change change(*m_document);
        item = dynamic_cast<const PictureItem *>(m_document->AddInfo(a, KindTable));
        if (!item)
            return;
        m_document->EditItem(item, [&](Item &info) {
            auto &image = static_cast<PictureItem &>(info);
            image.text = *file;
            image.SetTable(grid);
            image.Render();
        });
        Refresh();
    }
    // Only one editor at a time: any open one is deleted before the new one is made.
    CloseEditor();
    m_tableEditor = new TableEditor(m_document, m_messenger, item, ScreenContext(), this);
    // The editor deletes itself when closed; m_tableEditor is a QPointer, so it becomes null then
    // and CloseEditor finds nothing to delete.
    m_tableEditor->setAttribute(Qt::WA_DeleteOnClose);
    m_tableEditor->show();
}

void PicturePanel::CloseEditor()
{
    if (m_tableEditor) {
        // The member is cleared before the delete, so anything reached during the deletion already
        // sees no editor.
        TableEditor *editor = m_tableEditor;
        m_tableEditor = nullptr;
        delete editor;
    }
}
