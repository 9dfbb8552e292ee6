/*
 * Implements the base for panels that hold a list: a derived panel builds its widgets and passes
 * them to SetUpLayout, refills its list in its own Refresh and then calls ShowAreaAndSelection.
 * Selecting, moving and removing go through the document with m_reading raised and end in one
 * Refresh. The panel holds at most one editor window at a time; ShowEditor replaces any earlier
 * one, and CloseEditor, also run by the destructor, deletes it.
 */
#include "shell/itemlistpanel.h"

#include "model/area.h"
#include "model/projectdocument.h"

#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ItemListPanel::ItemListPanel(int areaKind, ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : AreaPanel(areaKind, document, messenger, true, parent)
{
}

ItemListPanel::~ItemListPanel()
{
    // An editor still open is deleted together with the panel.
    CloseEditor();
}

void ItemListPanel::SetUpLayout(QGroupBox *listBox, QWidget *list, std::initializer_list<QPushButton *> areaButtons,
                                std::initializer_list<QPushButton *> itemButtons)
{
    // The list and button pointers are kept so ShowAreaAndSelection can enable them; adding them
    // to the layouts below reparents the widgets to listBox.
    m_list = list;
    m_areaButtons.assign(areaButtons);
    m_itemButtons.assign(itemButtons);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : m_areaButtons)
        buttons->addWidget(button);
    for (QPushButton *button : m_itemButtons)
        buttons->addWidget(button);
    // Stretch below the buttons keeps them packed at the top of the column, and stretch factor 1
    // lets the list take the spare width.
    buttons->addStretch();
    auto *listLayout = new QHBoxLayout(listBox);
    listLayout->addWidget(list, 1);
    listLayout->addLayout(buttons);
    AreaPanel::SetUpLayout(listBox);
}

void ItemListPanel::ShowAreaAndSelection()
{
    const Area *a = area();
    const Item *item = SelectedItem();
    // ShowArea receives the selected item, possibly null, for the display settings.
    ShowArea(item);
    if (m_list)
        m_list->setEnabled(a != nullptr);
    for (QPushButton *button : m_areaButtons)
        button->setEnabled(a != nullptr);
    for (QPushButton *button : m_itemButtons)
        button->setEnabled(item != nullptr);
}

int ItemListPanel::SelectedRow() const
{
    const Area *a = area();
    const Item *item = SelectedItem();
    // Searches by pointer identity; the result is -1 also when the selected item is not found in
    // this area's list.
    if (!a || !item)
        return -1;
    for (size_t i = 0; i < a->Infos.size(); ++i)
        if (a->Infos[i].get() == item)
            return int(i);
    return -1;
}

void ItemListPanel::SelectItem(int row)
{
    const Area *a = area();
    if (!a || row < 0 || row >= int(a->Infos.size()))
        return;
    const Item *chosen = a->Infos[size_t(row)].get();
    m_reading = true;
    m_document->SelectItem(chosen);
    // Selecting an item also renders it again through an edit of the document.
    m_document->EditItem(chosen, [](Item &item) { item.Render(); });
    m_reading = false;
    // One Refresh after all the document calls brings the list and buttons up to date.
    Refresh();
}

void ItemListPanel::MoveItem(int places)
{
    const Area *a = area();
    const int row = SelectedRow();
    if (!a || row < 0)
        return;
    m_reading = true;
    // The document receives only the selected item and the step; the resulting position is its
    // decision.
    m_document->MoveItem(a->Infos[size_t(row)].get(), places);
    m_reading = false;
    Refresh();
}

void ItemListPanel::RemoveItem(int row, bool deleteFiles)
{
    const Area *a = area();
    if (!a || row < 0 || row >= int(a->Infos.size()))
        return;
    const Item *doomed = a->Infos[size_t(row)].get();
    // The editor is closed before the deletion so it is gone before its item is.
    if (doomed == m_editedItem)
        CloseEditor();
    m_reading = true;
    m_document->DeleteItem(doomed, deleteFiles);
    m_reading = false;
    // After a removal, the first item is selected and rendered if any are left; for example,
    // deleting row 2 of 3 selects row 0. Otherwise only a refresh runs.
    if (!a->Infos.empty())
        SelectItem(0);
    else
        Refresh();
}

void ItemListPanel::ShowEditor(QDialog *editor, const Item *item)
{
    CloseEditor();
    m_editor = editor;
    m_editedItem = item;
    // With WA_DeleteOnClose, the QPointer m_editor turns null by itself once the window closes.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the editor refreshes the item's entry.
    connect(editor, &QDialog::finished, this, [this] { Refresh(); });
    // An editor opens where the operator last left one of its kind.
    static QHash<QByteArray, QRect> placeOfKind;
    // Places are remembered per editor class name, in one table shared by all panels.
    const QByteArray kind(editor->metaObject()->className());
    // The editor is the connection's context, so the connection cannot fire after the editor is
    // gone; only an editor that finishes records its geometry.
    connect(editor, &QDialog::finished, editor, [editor, kind] { placeOfKind.insert(kind, editor->geometry()); });
    if (const auto place = placeOfKind.constFind(kind); place != placeOfKind.cend())
        editor->setGeometry(*place);
    editor->show();
}

void ItemListPanel::CloseEditor()
{
    // Both pointers are cleared before the delete, so nothing reached during destruction sees the
    // old editor.
    m_editedItem = nullptr;
    if (m_editor) {
        QDialog *editor = m_editor;
        m_editor = nullptr;
        // Deleting directly emits no finished, so no place is recorded and no Refresh runs; the
        // editor's connections to the panel are cut first.
        editor->disconnect(this);
        delete editor;
    }
}
