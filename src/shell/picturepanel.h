#pragma once

#include "shell/areapanel.h"
#include "shell/tableeditor.h"

#include <functional>

class PictureItem;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The property panel of a picture area (dialog 401) or a table area (dialog 393):
// position and size of the area, the path of the picture copy or the table file
// with its button ("......" chooses a picture; "编辑表格" opens the table editor),
// the zoom mode, the selected item's effect, speed and hold time, the area border,
// and for pictures the colour-negate check box (AreaPanel). The property pane owns
// it; it does not own the document or the messenger.
// Formerly ImagePanel.
class PicturePanel : public AreaPanel
{
    Q_OBJECT
public:
    // Asks the operator for a file; an empty text when cancelled. Tests replace it.
    using FileChooser = std::function<QString(QWidget *parent)>;

    PicturePanel(int kind, ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);
    ~PicturePanel() override;

    void Refresh() override;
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

    // A double click on the area: the picture choice, or the table editor.
    void OpenContentEditor() override;
    bool hasEditorWindow() const override { return kind() == KindTable; }

    QLineEdit *pathField() const { return m_path; }
    QPushButton *fileButton() const { return m_fileButton; }
    QComboBox *zoomList() const { return m_zoom; }
    QCheckBox *negateBox() const { return m_negate; }

protected:
    // Labels from sections MyBottomView/TableDlg and ImageDlg of the language file.
    void RetitleControls(const Messenger &messenger) override;
    // Closes the table editor.
    void CloseEditor() override;

private:
    const PictureItem *SelectedImage() const;

    FileChooser m_chooser;
    QPointer<TableEditor> m_tableEditor;

    QGroupBox *m_fileBox = nullptr;
    QLabel *m_pathLabel = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_fileButton = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QComboBox *m_zoom = nullptr;
    QCheckBox *m_negate = nullptr;
};
