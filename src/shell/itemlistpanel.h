#pragma once

#include "shell/areapanel.h"

#include <initializer_list>
#include <vector>

class QDialog;
class QGroupBox;
class QPushButton;

// The base of the property panels whose area holds a list of items (subtitles,
// texts): besides the position fields and the display group (AreaPanel), a group
// with the item list and its buttons, the selected item and the one editor window
// open for an item. The panel owns its editor window.
class ItemListPanel : public AreaPanel
{
    Q_OBJECT
public:
    ~ItemListPanel() override;

    // Makes the item at `row` the selected one and renders it.
    void SelectItem(int row);
    // Moves the selected item by `places` (-1 up, +1 down) when it stays in the list.
    void MoveItem(int places);

    // The selected item's editor opens in a window of the panel's own.
    bool hasEditorWindow() const override { return true; }

protected:
    ItemListPanel(int areaKind, ProjectDocument *document, Messenger *messenger, QWidget *parent);

    // Lays the panel out: the position fields, then the group `listBox` with
    // `list` and a column of `areaButtons` (enabled while there is an area) and
    // `itemButtons` (enabled while an item is selected), then the display group.
    void SetUpLayout(QGroupBox *listBox, QWidget *list, std::initializer_list<QPushButton *> areaButtons,
                     std::initializer_list<QPushButton *> itemButtons);
    // After a derived Refresh has filled its list: the position fields, the display
    // settings of the selected item and the buttons' states.
    void ShowAreaAndSelection();

    // The row of the selected item, -1 without items.
    int SelectedRow() const;
    // Removes the item at `row`, closing its editor; the first item left becomes
    // the selected one. With `deleteFiles` the item's media file goes once the
    // removal can no longer be undone.
    void RemoveItem(int row, bool deleteFiles = false);

    // Makes `editor`, which edits `item`, the panel's editor window: it deletes
    // itself when closed, and closing refreshes the panel.
    void ShowEditor(QDialog *editor, const Item *item);
    void CloseEditor() override;
    QDialog *editorWindow() const { return m_editor; }

private:
    QWidget *m_list = nullptr;
    std::vector<QPushButton *> m_areaButtons;
    std::vector<QPushButton *> m_itemButtons;
    QPointer<QDialog> m_editor;
    const Item *m_editedItem = nullptr;
};
