#pragma once

#include "model/info.h"
#include "model/nodekind.h"
#include "shell/areapanel.h"
#include "shell/tableeditor.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AreaPositionFields;
class CImageInfo;
class ItemDisplayBox;
class Messenger;
class ProjectDocument;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct CArea;

// The property panel of a picture area (dialog 401) or a table area (dialog 393):
// position and size of the area, the path of the picture copy or the table file
// with its button ("......" chooses a picture; "编辑表格" opens the table editor),
// the zoom mode, the selected item's effect, speed and hold time, the area border,
// and for pictures the colour-negate check box. Writes only through the document.
// The property pane owns it; it does not own the document or the messenger.
class ImagePanel : public QWidget, public AreaPanel
{
    Q_OBJECT
public:
    // Asks the operator for a file; an empty text when cancelled. Tests replace it.
    using FileChooser = std::function<QString(QWidget *parent)>;

    ImagePanel(int kind, ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);
    ~ImagePanel() override;

    int kind() const { return m_kind; }
    // Shows the area of `areaNode` (NoNode or another kind: an empty panel).
    void SetArea(NodeId areaNode);
    NodeId areaNode() const { return m_areaNode; }
    void Refresh();
    void Retitle();
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // Pictures: the "......" button: asks for a file and takes it (ChoosePicture).
    void ChooseWithDialog();
    // Takes the picture at `path`: loads it (refused with FalidToLoadBitmap, leaving
    // everything as it was), copies it into the project folder under its own name,
    // makes it the selected item's picture (a new item when the area has none),
    // deletes the item's previous copy, renders. True when taken.
    bool ChoosePicture(const QString &path);
    // Tables: the "编辑表格" button: creates the table item and its file when the
    // area has none, and opens the table editor on it.
    void OpenTableEditor();
    TableEditor *tableEditor() const { return m_tableEditor; }

    AreaPositionFields *positionFields() const override { return m_position; }
    // A double click on the area: the picture choice, or the table editor.
    void OpenContentEditor() override;
    bool hasEditorWindow() const override { return m_kind == KindTable; }

    QLineEdit *pathField() const { return m_path; }
    QPushButton *fileButton() const { return m_fileButton; }
    QComboBox *zoomList() const { return m_zoom; }
    QCheckBox *negateBox() const { return m_negate; }
    ItemDisplayBox *displayBox() const { return m_display; }

private:
    CArea *area() const;
    CImageInfo *SelectedImage() const;
    RenderContext ScreenContext() const;
    template <typename Edit>
    void ChangeSelected(Edit edit);
    void CloseTableEditor();

    const int m_kind;
    ProjectDocument *m_document;
    QPointer<Messenger> m_messenger;
    NodeId m_areaNode = NoNode;
    bool m_reading = false;
    FileChooser m_chooser;
    QPointer<TableEditor> m_tableEditor;

    AreaPositionFields *m_position = nullptr;
    QGroupBox *m_fileBox = nullptr;
    QLabel *m_pathLabel = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_fileButton = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QComboBox *m_zoom = nullptr;
    QCheckBox *m_negate = nullptr;
    ItemDisplayBox *m_display = nullptr;
};
