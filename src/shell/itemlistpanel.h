#pragma once

#include "model/info.h"
#include "model/nodekind.h"
#include "shell/areapanel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>

class AreaPositionFields;
class ItemDisplayBox;
class Messenger;
class ProjectDocument;
class QDialog;
class QGroupBox;
class QPushButton;
struct CArea;

// The base of the property panels whose area holds a list of items (subtitles,
// texts): the area's position fields, a group with the item list and its buttons,
// the display settings group, the selected item and the one editor window open for
// an item. A panel reads the records when SetArea is called and whenever the
// document reports a change (Refresh), and writes only through the document. The
// property pane owns the panel; it owns its editor window, not the document or the
// messenger.
class ItemListPanel : public QWidget, public AreaPanel
{
    Q_OBJECT
public:
    ~ItemListPanel() override;

    // Shows the area of `areaNode` (NoNode or an area of another kind: an empty
    // panel); an editor open for another area is closed.
    void SetArea(NodeId areaNode);
    NodeId areaNode() const { return m_areaNode; }
    // Re-reads the area and its items.
    virtual void Refresh() = 0;
    // Labels from the language file.
    virtual void Retitle() = 0;

    // Makes the item at `row` the selected one and renders it.
    void SelectItem(int row);
    // Moves the selected item by `places` (-1 up, +1 down) when it stays in the list.
    void MoveItem(int places);

    AreaPositionFields *positionFields() const override { return m_position; }
    ItemDisplayBox *displayBox() const { return m_display; }

protected:
    ItemListPanel(int areaKind, ProjectDocument *document, Messenger *messenger, QWidget *parent);

    // Lays the panel out: the position fields, then the group `listBox` with
    // `list` and a column of `areaButtons` (enabled while there is an area) and
    // `itemButtons` (enabled while an item is selected), then the display settings.
    void SetUpLayout(QGroupBox *listBox, QWidget *list, std::initializer_list<QPushButton *> areaButtons,
                     std::initializer_list<QPushButton *> itemButtons);
    // After a derived Refresh has filled its list: the position fields, the display
    // settings of the selected item and the buttons' states.
    void ShowAreaAndSelection();
    // The position fields and the display settings in the loaded language.
    void RetitleCommon();

    // The panel's area when it is of the panel's kind, else null.
    CArea *area() const;
    int SelectedRow() const;
    CInfo *SelectedItem() const;
    // Colors and Pixels of the area's screen, for drawing its items.
    RenderContext ScreenContext() const;
    // Applies `edit` to the selected item through the document; with `render` the
    // item is rendered again.
    void ChangeSelected(const std::function<void(CInfo &)> &edit, bool render);
    // Removes the item at `row`, closing its editor; the first item left becomes
    // the selected one.
    void RemoveItem(int row);

    // Makes `editor`, which edits `item`, the panel's editor window: it deletes
    // itself when closed, and closing refreshes the panel.
    void ShowEditor(QDialog *editor, const CInfo *item);
    void CloseEditor();
    QDialog *editorWindow() const { return m_editor; }

    ProjectDocument *m_document;
    QPointer<Messenger> m_messenger;
    NodeId m_areaNode = NoNode;
    bool m_reading = false;

private:
    int m_areaKind;
    AreaPositionFields *m_position = nullptr;
    ItemDisplayBox *m_display = nullptr;
    QWidget *m_list = nullptr;
    std::vector<QPushButton *> m_areaButtons;
    std::vector<QPushButton *> m_itemButtons;
    QPointer<QDialog> m_editor;
    const CInfo *m_editedItem = nullptr;
};
