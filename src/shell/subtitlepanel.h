#pragma once

#include "shell/itemlistpanel.h"

class SubtitleItem;
class SubtitleEditor;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QSpinBox;

// The subtitle property panel (dialog 368) for the selected subtitle area: position
// and size of the area, the list of its subtitles with add, delete and move, the
// selected subtitle's effect, speed and hold time, and the area border
// (ItemListPanel). The property pane owns it; it does not own the document or the
// messenger.
// Formerly CaptionPanel.
class SubtitlePanel : public ItemListPanel
{
    Q_OBJECT
public:
    SubtitlePanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    // Re-reads the area and its subtitles.
    void Refresh() override;

    // The operations of the buttons.
    void AddCaption();
    void DeleteCaption();
    void MoveCaption(int places) { MoveItem(places); }   // -1 up, +1 down
    void SelectCaption(int row) { SelectItem(row); }
    // Opens the editor for the selected subtitle (closing one already open).
    void OpenEditor();

    // AreaPanel: a double click on the area opens the selected subtitle's editor.
    void OpenContentEditor() override { OpenEditor(); }

    // The open editor, or null.
    SubtitleEditor *editor() const;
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

protected:
    // Labels from section MyBottomView/CaptionDlg of the language file.
    void RetitleControls(const Messenger &messenger) override;

private:
    const SubtitleItem *SelectedCaption() const;

    QGroupBox *m_listBox = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
};
