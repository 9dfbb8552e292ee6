#pragma once

#include "items/tablegrid.h"
#include "model/item.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class PictureItem;
class Messenger;
class ProjectDocument;
class QComboBox;
class QFontComboBox;
class QSpinBox;
class QTableWidget;
class QToolButton;

// The table editor ("表格编辑") of a table item: a grid whose fixed first row and
// column are the headers (column letters, row numbers), with New, Open (.tab and
// .xls), Save, insert and delete rows or columns, merge and split cells, and the
// font face, size, colour, bold, italic, underline, strike-out and alignment of the
// selected cells. The editor keeps the table as a TableGrid and shows it in a
// QTableWidget; Save writes the table file and gives the item the new table through
// the document. Does not own the document, the messenger or the item; the item
// must stay alive while the editor is open (its panel closes the editor first).
class TableEditor : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MinFontSize = 5;
    static constexpr int MaxFontSize = 300;
    // Asks for a file to open or to save; an empty text when cancelled. Tests replace them.
    using FileChooser = std::function<QString(QWidget *parent, bool save)>;

    // The face new cells get: the UI font's face.
    static QString DefaultFace();

    TableEditor(ProjectDocument *document, Messenger *messenger, const PictureItem *item, const RenderContext &context,
                QWidget *parent = nullptr);

    const PictureItem *item() const { return m_item; }
    const TableGrid &grid() const { return m_grid; }
    QTableWidget *table() const { return m_table; }
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    void Retitle();

    // The operations of the tool row, with the values their small dialogs ask for.
    void NewTable(int rows, int columns);                   // values below 1 count as 1
    bool OpenFile(const QString &path);                     // .tab or .xls; refused with a message
    bool SaveFile(const QString &path);                     // an empty path: the item's own file
    void InsertRowsOrColumns(bool rows, int count, bool atEnd);   // before the current cell, or at the end
    void DeleteRowOrColumn(bool row);                       // the current row or column
    void MergeSelection();
    void SplitSelection();
    void SetFace(const QString &face);
    void SetFontSize(int dots);
    void SetColourIndex(int index);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetStrikeOut(bool on);
    void SetHorizontalAlignment(qint32 flag);               // CellFormat::Left, Centre, Right
    void SetVerticalAlignment(qint32 flag);                 // CellFormat::Top, VerticalCentre, Bottom
    // Selects grid cells (grid coordinates: the fixed row and column are 0).
    void SelectCells(int top, int left, int bottom, int right);

    QToolButton *button(const QString &name) const;

private:
    // The grid shown again in the widget (after a change of its structure).
    void ShowGrid();
    void ShowCell(int row, int column);
    // The selected cells as a rectangle in grid coordinates; false without selection.
    bool SelectedRange(int &top, int &left, int &bottom, int &right) const;
    // Applies `change` to every selected cell.
    void ChangeSelectedCells(const std::function<void(TableCell &)> &change);
    void ReadFormatOfCurrentCell();
    QString ChooseFile(bool save);
    // A Prompt message of the language file.
    void ShowPrompt(const QString &key) const;

    ProjectDocument *m_document;
    QPointer<Messenger> m_messenger;
    const PictureItem *m_item;
    RenderContext m_context;   // the screen's colours, for the colour list
    TableGrid m_grid;
    bool m_showing = false;
    FileChooser m_chooser;

    QTableWidget *m_table = nullptr;
    QFontComboBox *m_face = nullptr;
    QSpinBox *m_size = nullptr;
    QComboBox *m_colour = nullptr;
    std::vector<QToolButton *> m_buttons;
};
