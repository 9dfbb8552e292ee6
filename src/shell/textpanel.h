#pragma once

#include "items/textitem.h"
#include "shell/itemlistpanel.h"

class QGroupBox;
class QPushButton;
class QTreeWidget;
class TextEditor;

// The text property panel (dialog 358) for the selected text area: position and size
// of the area, the list of its texts (kind and file) with new multi-line and
// single-line texts, delete (with the file) and move, the selected text's effect,
// speed and hold time, and the area border (ItemListPanel). The property pane owns
// it; it does not own the document or the messenger.
class TextPanel : public ItemListPanel
{
    Q_OBJECT
public:
    TextPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    // Re-reads the area and its texts.
    void Refresh() override;

    // The operations of the buttons. NewText adds a text of `kind` at the end of
    // the list with its own empty file in the project folder, selects it and opens
    // its editor; DeleteText removes the selected text and deletes its file.
    void NewText(TextItem::Kind kind);
    void DeleteText();
    void MoveText(int places) { MoveItem(places); }   // -1 up, +1 down
    void SelectText(int row) { SelectItem(row); }
    // Opens the editor of the selected text (closing one already open); a text
    // whose file is gone shows FileNotExist instead.
    void OpenEditor();

    // AreaPanel: a double click on the area opens the selected text's editor.
    void OpenContentEditor() override { OpenEditor(); }

    // The open editor, or null.
    TextEditor *editor() const;
    QTreeWidget *textList() const { return m_list; }

protected:
    // Labels from section MyBottomView/TextDlg of the language file.
    void RetitleControls(const Messenger &messenger) override;

private:
    const TextItem *SelectedText() const;

    QGroupBox *m_listBox = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_newMultiLine = nullptr;
    QPushButton *m_newSingleLine = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QString m_multiLineLabel;
    QString m_singleLineLabel;
};
