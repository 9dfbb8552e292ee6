#pragma once

#include "items/textinfo.h"
#include "model/nodekind.h"
#include "shell/areapanel.h"

#include <QPointer>
#include <QWidget>

class AreaPositionFields;
class ItemDisplayBox;
class Messenger;
class ProjectDocument;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class TextEditor;
struct CArea;

// The text property panel (dialog 358) for the selected text area: position and size
// of the area, the list of its texts (kind and file) with new multi-line and
// single-line texts, delete (with the file) and move, the selected text's effect,
// speed and hold time, and the area border. Reads the records when SetArea is
// called and whenever the document reports a change; writes only through the
// document. The property pane owns it; it does not own the document or the
// messenger.
class TextPanel : public QWidget, public AreaPanel
{
    Q_OBJECT
public:
    TextPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);
    ~TextPanel() override;

    // Shows the text area of `areaNode` (NoNode or another kind: an empty panel).
    void SetArea(NodeId areaNode);
    NodeId areaNode() const { return m_areaNode; }
    // Re-reads the area and its texts.
    void Refresh();
    // Labels from the language file (MyBottomView/TextDlg and Common).
    void Retitle();

    // The operations of the buttons. NewText adds a text of `kind` at the end of
    // the list with its own empty file in the project folder, selects it and opens
    // its editor; DeleteText removes the selected text and deletes its file.
    void NewText(CTextInfo::Kind kind);
    void DeleteText();
    void MoveText(int places);   // -1 up, +1 down
    void SelectText(int row);
    // Opens the editor of the selected text (closing one already open); a text
    // whose file is gone shows FileNotExist instead.
    void OpenEditor();

    // AreaPanel: a double click on the area opens the selected text's editor.
    AreaPositionFields *positionFields() const override { return m_position; }
    void OpenContentEditor() override { OpenEditor(); }

    // The open editor, or null.
    TextEditor *editor() const;
    QTreeWidget *textList() const { return m_list; }
    ItemDisplayBox *displayBox() const { return m_display; }

private:
    CArea *area() const;
    CTextInfo *SelectedText() const;
    void CloseEditor();

    ProjectDocument *m_document;
    QPointer<Messenger> m_messenger;
    NodeId m_areaNode = NoNode;
    bool m_reading = false;
    QPointer<TextEditor> m_editor;

    AreaPositionFields *m_position = nullptr;
    QGroupBox *m_listBox = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_newMultiLine = nullptr;
    QPushButton *m_newSingleLine = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    ItemDisplayBox *m_display = nullptr;
    QString m_multiLineLabel;
    QString m_singleLineLabel;
};
