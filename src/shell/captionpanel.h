#pragma once

#include "model/info.h"
#include "model/nodekind.h"
#include "shell/areapanel.h"

#include <QPointer>
#include <QWidget>

class CCaptionInfo;
class AreaPositionFields;
class CInfo;
class CaptionEditor;
class ItemDisplayBox;
class Messenger;
class ProjectDocument;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSpinBox;
struct CArea;

// The subtitle property panel (dialog 368) for the selected subtitle area: position
// and size of the area, the list of its subtitles with add, delete and move, the
// selected subtitle's effect, speed and hold time, and the area border. Reads the
// records when SetArea is called and whenever the document reports a change; writes
// only through ProjectDocument::EditItem and EditArea. The property pane owns it;
// it does not own the document or the messenger.
class CaptionPanel : public QWidget, public AreaPanel
{
    Q_OBJECT
public:
    CaptionPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);
    ~CaptionPanel() override;

    // Shows the subtitle area of `areaNode` (NoNode or another kind: an empty panel).
    void SetArea(NodeId areaNode);
    NodeId areaNode() const { return m_areaNode; }
    // Re-reads the area and its subtitles.
    void Refresh();
    // Labels and lists from the language file (MyBottomView/CaptionDlg and Common).
    void Retitle();

    // The operations of the buttons.
    void AddCaption();
    void DeleteCaption();
    void MoveCaption(int places);   // -1 up, +1 down
    void SelectCaption(int row);
    // Opens the editor for the selected subtitle (closing one already open).
    void OpenEditor();

    // AreaPanel: a double click on the area opens the selected subtitle's editor.
    AreaPositionFields *positionFields() const override { return m_position; }
    void OpenContentEditor() override { OpenEditor(); }

    // The open editor, or null.
    CaptionEditor *editor() const { return m_editor; }
    QListWidget *captionList() const { return m_list; }
    QComboBox *effectList() const;
    QComboBox *speedList() const;
    QSpinBox *holdTimeField() const;
    QCheckBox *borderBox() const;
    QComboBox *borderColourList() const;
    QComboBox *borderMoveList() const;
    QSpinBox *xField() const;
    QSpinBox *yField() const;
    QSpinBox *widthField() const;
    QSpinBox *heightField() const;

private:
    CArea *area() const;
    CCaptionInfo *SelectedCaption() const;
    void CloseEditor();
    // Applies `edit` to the selected subtitle through the document; with `render`
    // the subtitle is rendered again.
    template <typename Edit>
    void ChangeSelected(Edit edit, bool render);

    ProjectDocument *m_document;
    QPointer<Messenger> m_messenger;
    NodeId m_areaNode = NoNode;
    bool m_reading = false;
    QPointer<CaptionEditor> m_editor;

    AreaPositionFields *m_position = nullptr;
    QGroupBox *m_listBox = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    ItemDisplayBox *m_display = nullptr;
};
