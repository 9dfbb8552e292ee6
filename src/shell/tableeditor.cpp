/*
 * Edits a table item's grid in a dialog. The table lives in m_grid, a TableGrid addressed from 1
 * (row 0 and column 0 are the fixed headers), and is mirrored into a QTableWidget addressed from
 * 0, so every crossing between the two adds or subtracts 1. Structural operations (new, open,
 * insert, delete, merge, split) change m_grid and redraw everything with ShowGrid, while format
 * operations go through ChangeSelectedCells and redraw only the touched cells with ShowCell.
 * m_showing is raised while the widget is filled from the grid, so the widget's change signals do
 * not write back into the grid. SaveFile writes the table file and, when the target is the item's
 * own file, hands the grid to the item through the document.
 */
#include "shell/tableeditor.h"

#include "items/colourtable.h"
#include "items/pictureitem.h"
#include "items/spreadsheetimport.h"
#include "items/tablefile.h"
#include "items/tablepainter.h"
#include "model/projectdocument.h"
#include "persistence/mediafiles.h"
#include "persistence/messenger.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <optional>

namespace {

// Language file sections: ButtonEntry::textKey chooses TextSection for the alignment buttons and
// TableSection for the rest.
const QString TableSection = QStringLiteral("MyBottomView/TableDlg");
const QString TextSection = QStringLiteral("MyBottomView/TextDlg");

// One tool button. button() finds it by its object name `name`. It shows builtInText until Retitle
// replaces that with the language text for languageKey, and an empty key keeps the built-in text.
struct ButtonEntry
{
    const char *name;
    const char *builtInText;
    const char *languageKey;
    bool checkable;
    bool textKey = false;      // the key is in TextDlg (the alignments), else in TableDlg
};

// The order here is the order of the tool row; the face, size and colour controls are inserted
// right after "split". Names must be unique, because button() returns the first match.
const ButtonEntry Buttons[] = {
    {"new", "新建", "New", false},
    {"open", "打开", "Open", false},
    {"save", "保存", "Save", false},
    {"insert", "添加行/列", "AddRowColum", false},
    {"delete", "删除行/列", "DeleteRowColum", false},
    {"merge", "合并单元格", "MergeCells", false},
    {"split", "拆分单元格", "UnMergeCells", false},
    {"bold", "粗体", "", true},
    {"italic", "斜体", "", true},
    {"underline", "下划线", "", true},
    {"strikeOut", "删除线", "", true},
    {"left", "居左", "HorLeft", false, true},
    {"centre", "居中", "HorCenter", false, true},
    {"right", "居右", "HorRight", false, true},
    {"top", "居上", "VerTop", false, true},
    {"middle", "居中", "VerCenter", false, true},
    {"bottom", "居下", "VerBottom", false, true},
};

// A small dialog of number fields and choices; nothing when cancelled.
class AskDialog : public QDialog
{
public:
    // Lays out the form rows above OK and Cancel; exec() returns Accepted only through OK.
    AskDialog(const QString &title, QWidget *parent) : QDialog(parent), m_form(new QFormLayout)
    {
        setWindowTitle(title);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(m_form);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    // The range allows values below 1, so callers clamp them: NewTable and InsertRowsOrColumns
    // raise them to at least 1.
    QSpinBox *Number(const QString &label, int value)
    {
        auto *field = new QSpinBox(this);
        field->setRange(-999, 9999);
        field->setValue(value);
        m_form->addRow(label, field);
        return field;
    }
    // Returns only the first button, which starts checked, so callers read the choice as
    // first->isChecked(). Each pair gets its own row widget because auto-exclusive radio buttons
    // are exclusive per parent, and two Choice rows in one dialog must not share one choice.
    QRadioButton *Choice(const QString &first, const QString &second, const QString &label)
    {
        auto *row = new QWidget(this);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *a = new QRadioButton(first, row);
        auto *b = new QRadioButton(second, row);
        a->setChecked(true);
        layout->addWidget(a);
        layout->addWidget(b);
        m_form->addRow(label, row);
        return a;
    }

private:
    QFormLayout *m_form;
};

// A cell with the default font takes it as its own before one attribute changes.
void OwnFont(TableCell &cell, const QString &face)
{
    // Acts only on a cell still using the default font, so an attribute set earlier survives the
    // next change. Example: SetBold on a default cell gives it the face, DefaultFontHeight and
    // weight 400, and the caller then sets the weight to 700.
    if (!cell.font.isDefault())
        return;
    cell.font.faceName = face;
    cell.font.height = TableGrid::DefaultFontHeight;
    cell.font.weight = 400;
}

} // namespace

// Takes the first of the three listed names found among the installed families, ignoring case, and
// returns it spelled as in the list. It falls back to the first name even when none is installed.
QString TableEditor::DefaultFace()
{
    const QStringList families = QFontDatabase::families();
    for (const char *face : {"宋体", "宋體", "simsun"}) {
        if (families.contains(QString::fromUtf8(face), Qt::CaseInsensitive))
            return QString::fromUtf8(face);
    }
    return QStringLiteral("宋体");
}

TableEditor::TableEditor(ProjectDocument *document, Messenger *messenger, const PictureItem *item,
                         const RenderContext &context, QWidget *parent)
    : QDialog(parent), m_document(document), m_messenger(messenger), m_item(item), m_context(context)
{
    // Checked only in debug builds; item is dereferenced below without a test.
    Q_ASSERT(document && item);
    setWindowTitle(QStringLiteral("表格编辑"));
    resize(760, 480);
    // The default chooser saves only .tab but opens .xls or .tab; OpenFile decides by extension
    // which reader to use.
    m_chooser = [](QWidget *owner, bool save) {
        return save ? QFileDialog::getSaveFileName(owner, QString(), QStringLiteral("*.tab"), QStringLiteral("TAB Files(*.tab)"))
                    : QFileDialog::getOpenFileName(owner, QString(), QString(), QStringLiteral("XLS/TAB Files(*.xls *.tab)"));
    };

    auto *tools = new QHBoxLayout;
    for (const ButtonEntry &entry : Buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(entry.name));
        button->setText(QString::fromUtf8(entry.builtInText));
        button->setCheckable(entry.checkable);
        tools->addWidget(button);
        m_buttons.push_back(button);
        // The face, size and colour controls are placed on the row just after the split button.
        if (QLatin1String(entry.name) == QLatin1String("split")) {
            m_face = new QFontComboBox(this);
            m_size = new QSpinBox(this);
            m_size->setRange(MinFontSize, MaxFontSize);
            m_size->setValue(TableGrid::DefaultFontHeight);
            m_colour = new QComboBox(this);
            m_colour->setIconSize(QSize(32, 16));
            // One swatch per colour index of the screen's colour set, so the combo row equals the
            // index that SetColourIndex receives.
            for (int index = 0; index < ColourIndexCount(context.colors); ++index)
                m_colour->addItem(QIcon(QPixmap::fromImage(ColourSwatch(index))), QString());
            tools->addWidget(m_face);
            tools->addWidget(m_size);
            tools->addWidget(m_colour);
        }
    }
    tools->addStretch();

    m_table = new QTableWidget(this);
    m_table->setStyleSheet(QStringLiteral("QTableWidget { background: black; gridline-color: red; }"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_table, 1);

    // Both counts default to 3; NewTable clamps values below 1 to 1.
    connect(button(QStringLiteral("new")), &QToolButton::clicked, this, [this] {
        AskDialog ask(QStringLiteral("新建表格"), this);
        QSpinBox *rows = ask.Number(QStringLiteral("行数："), 3);
        QSpinBox *columns = ask.Number(QStringLiteral("列数："), 3);
        if (ask.exec() == QDialog::Accepted)
            NewTable(rows->value(), columns->value());
    });
    connect(button(QStringLiteral("open")), &QToolButton::clicked, this, [this] {
        const QString path = ChooseFile(false);
        if (!path.isEmpty())
            OpenFile(path);
    });
    // A cancelled chooser yields an empty path, which SaveFile treats as the item's own file.
    connect(button(QStringLiteral("save")), &QToolButton::clicked, this, [this] { SaveFile(ChooseFile(true)); });
    connect(button(QStringLiteral("insert")), &QToolButton::clicked, this, [this] {
        AskDialog ask(QStringLiteral("插入行/列"), this);
        QRadioButton *rows = ask.Choice(QStringLiteral("行"), QStringLiteral("列"), QString());
        QSpinBox *count = ask.Number(QStringLiteral("数量："), 1);
        // Checked "当前" inserts at the current cell, so atEnd is its negation.
        QRadioButton *current = ask.Choice(QStringLiteral("当前"), QStringLiteral("最后"), QString());
        if (ask.exec() == QDialog::Accepted)
            InsertRowsOrColumns(rows->isChecked(), count->value(), !current->isChecked());
    });
    connect(button(QStringLiteral("delete")), &QToolButton::clicked, this, [this] {
        AskDialog ask(QStringLiteral("删除行/列"), this);
        QRadioButton *row = ask.Choice(QStringLiteral("行"), QStringLiteral("列"), QString());
        if (ask.exec() == QDialog::Accepted)
            DeleteRowOrColumn(row->isChecked());
    });
    connect(button(QStringLiteral("merge")), &QToolButton::clicked, this, &TableEditor::MergeSelection);
    connect(button(QStringLiteral("split")), &QToolButton::clicked, this, &TableEditor::SplitSelection);
    // toggled fires for programmatic setChecked too; ReadFormatOfCurrentCell blocks the buttons'
    // signals so showing a cell's format does not rewrite it.
    connect(button(QStringLiteral("bold")), &QToolButton::toggled, this, [this](bool on) { SetBold(on); });
    connect(button(QStringLiteral("italic")), &QToolButton::toggled, this, [this](bool on) { SetItalic(on); });
    connect(button(QStringLiteral("underline")), &QToolButton::toggled, this, [this](bool on) { SetUnderline(on); });
    connect(button(QStringLiteral("strikeOut")), &QToolButton::toggled, this, [this](bool on) { SetStrikeOut(on); });
    connect(button(QStringLiteral("left")), &QToolButton::clicked, this, [this] { SetHorizontalAlignment(CellFormat::Left); });
    connect(button(QStringLiteral("centre")), &QToolButton::clicked, this, [this] { SetHorizontalAlignment(CellFormat::Centre); });
    connect(button(QStringLiteral("right")), &QToolButton::clicked, this, [this] { SetHorizontalAlignment(CellFormat::Right); });
    connect(button(QStringLiteral("top")), &QToolButton::clicked, this, [this] { SetVerticalAlignment(CellFormat::Top); });
    connect(button(QStringLiteral("middle")), &QToolButton::clicked, this, [this] { SetVerticalAlignment(CellFormat::VerticalCentre); });
    connect(button(QStringLiteral("bottom")), &QToolButton::clicked, this, [this] { SetVerticalAlignment(CellFormat::Bottom); });
    // The m_showing tests keep format-showing from applying formats back to the selection.
    connect(m_face, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        if (!m_showing)
            SetFace(font.family());
    });
    connect(m_size, &QSpinBox::valueChanged, this, [this](int dots) {
        if (!m_showing)
            SetFontSize(dots);
    });
    // currentIndexChanged sends -1 when the combo has no current item, and that is not a colour
    // index.
    connect(m_colour, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing && index >= 0)
            SetColourIndex(index);
    });
    // ShowCell's setText emits itemChanged, so without the m_showing test every redraw would
    // rewrite the cell's text.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *cellItem) {
        if (m_showing)
            return;
        const int row = cellItem->row() + 1, column = cellItem->column() + 1;
        if (m_grid.IsValidCell(row, column))
            m_grid.cell(row, column).text = cellItem->text();
    });
    // resizeSection in ShowGrid emits sectionResized; the guard keeps redraws from resizing the
    // grid, while user drags are stored under the grid index section + 1.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_showing)
            m_grid.SetColumnWidth(section + 1, size);
    });
    connect(m_table->verticalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_showing)
            m_grid.SetRowHeight(section + 1, size);
    });
    // Keeps the face, size and style buttons in step with the cell under the cursor.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] { ReadFormatOfCurrentCell(); });

    // The item's table, or a new one when it has none yet.
    m_grid = item->table.rowCount() > 1 ? item->table : TableGrid::New(3, 3, DefaultFace());
    ShowGrid();
    Retitle();
}

// A linear search by object name that returns nullptr for an unknown name; callers dereference the
// result directly, so names must match Buttons entries.
QToolButton *TableEditor::button(const QString &name) const
{
    for (QToolButton *b : m_buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

// Without a messenger or a loaded language file the built-in Chinese texts stay; an empty
// translation also keeps the current text.
void TableEditor::Retitle()
{
    if (!m_messenger || !m_messenger->document().IsLoaded())
        return;
    setWindowTitle(m_messenger->Text(TableSection, QStringLiteral("Table")));
    for (const ButtonEntry &entry : Buttons) {
        // The four font style buttons have an empty key and keep their built-in text.
        if (*entry.languageKey == '\0')
            continue;
        const QString text =
            m_messenger->Text(entry.textKey ? TextSection : TableSection, QLatin1String(entry.languageKey));
        if (!text.isEmpty())
            button(QLatin1String(entry.name))->setText(text);
    }
}

QString TableEditor::ChooseFile(bool save)
{
    // With no chooser set, ChooseFile returns an empty path, as for a cancelled dialog.
    return m_chooser ? m_chooser(this, save) : QString();
}

void TableEditor::ShowPrompt(const QString &key) const
{
    if (m_messenger)
        m_messenger->Message(key);
}

// ShowGrid redraws the whole table. Spans from the previous grid are cleared first, or they would
// stay over the new cells. The widget has one row and one column fewer than the grid. Example: a
// grid with rowCount 4 gives widget rows 0..2, labelled RowLabel(1..3) and sized from
// rowHeights()[1..3].
void TableEditor::ShowGrid()
{
    m_showing = true;
    m_table->clearSpans();
    m_table->setRowCount(m_grid.rowCount() - 1);
    m_table->setColumnCount(m_grid.columnCount() - 1);
    QStringList rowLabels, columnLabels;
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        rowLabels << TableGrid::RowLabel(row);
        m_table->verticalHeader()->resizeSection(row - 1, m_grid.rowHeights()[size_t(row)]);
    }
    for (int column = 1; column < m_grid.columnCount(); ++column) {
        columnLabels << TableGrid::ColumnLabel(column);
        m_table->horizontalHeader()->resizeSection(column - 1, m_grid.columnWidths()[size_t(column)]);
    }
    m_table->setVerticalHeaderLabels(rowLabels);
    m_table->setHorizontalHeaderLabels(columnLabels);
    for (int row = 1; row < m_grid.rowCount(); ++row)
        for (int column = 1; column < m_grid.columnCount(); ++column)
            ShowCell(row, column);
    m_showing = false;
}

// Saves and restores m_showing instead of clearing it, because ShowGrid calls this with the flag
// already raised and must keep it up for the rest of the cells.
void TableEditor::ShowCell(int row, int column)
{
    const bool wasShowing = m_showing;
    m_showing = true;
    const TableCell &cell = m_grid.cell(row, column);
    QTableWidgetItem *cellItem = m_table->item(row - 1, column - 1);
    // Existing items are reused; a new item is created only where the widget has none yet, such as
    // after rows are added.
    if (!cellItem) {
        cellItem = new QTableWidgetItem;
        m_table->setItem(row - 1, column - 1, cellItem);
    }
    cellItem->setText(cell.text);
    cellItem->setFont(TablePainter::CellQFont(cell.font, m_grid.newCellFace()));
    cellItem->setForeground(QColor(TablePainter::RgbOf(cell.colour)));
    cellItem->setBackground(Qt::black);
    Qt::Alignment alignment;
    // Unknown or missing horizontal bits show as left, and unknown or missing vertical bits as
    // top.
    switch (cell.format & CellFormat::HorizontalMask) {
    case CellFormat::Centre: alignment |= Qt::AlignHCenter; break;
    case CellFormat::Right: alignment |= Qt::AlignRight; break;
    default: alignment |= Qt::AlignLeft; break;
    }
    switch (cell.format & CellFormat::VerticalMask) {
    case CellFormat::VerticalCentre: alignment |= Qt::AlignVCenter; break;
    case CellFormat::Bottom: alignment |= Qt::AlignBottom; break;
    default: alignment |= Qt::AlignTop; break;
    }
    cellItem->setTextAlignment(alignment);
    // Only the top-left cell of a merged block sets the span, sized from its merge bounds.
    // Example: mergeTop 2, mergeBottom 3, mergeLeft 1, mergeRight 4 gives a 2-row by 4-column span
    // at widget cell (1, 0).
    if (cell.StartsBlock())
        m_table->setSpan(row - 1, column - 1, cell.mergeBottom - cell.mergeTop + 1, cell.mergeRight - cell.mergeLeft + 1);
    m_showing = wasShowing;
}

// With nothing selected, the current cell is used, and false is returned only when there is none.
// Several ranges merge into their bounding rectangle. Example: widget ranges rows 0–1 × column 0
// and row 3 × column 2 give top 1, left 1, bottom 4, right 3, which includes the unselected cells
// between them.
bool TableEditor::SelectedRange(int &top, int &left, int &bottom, int &right) const
{
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    if (ranges.isEmpty()) {
        if (m_table->currentRow() < 0 || m_table->currentColumn() < 0)
            return false;
        top = bottom = m_table->currentRow() + 1;
        left = right = m_table->currentColumn() + 1;
        return true;
    }
    top = left = INT_MAX;
    bottom = right = -1;
    for (const QTableWidgetSelectionRange &range : ranges) {
        top = qMin(top, range.topRow() + 1);
        left = qMin(left, range.leftColumn() + 1);
        bottom = qMax(bottom, range.bottomRow() + 1);
        right = qMax(right, range.rightColumn() + 1);
    }
    return true;
}

// Converts grid coordinates to widget coordinates by subtracting 1. The old selection is cleared
// so only this rectangle stays selected, with its top-left cell current.
void TableEditor::SelectCells(int top, int left, int bottom, int right)
{
    m_table->clearSelection();
    m_table->setCurrentCell(top - 1, left - 1);
    m_table->setRangeSelected(QTableWidgetSelectionRange(top - 1, left - 1, bottom - 1, right - 1), true);
}

// Cells outside the grid are skipped. Each changed cell is redrawn on its own, which is enough
// because format changes do not alter spans.
void TableEditor::ChangeSelectedCells(const std::function<void(TableCell &)> &change)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!SelectedRange(top, left, bottom, right))
        return;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            if (m_grid.IsValidCell(row, column)) {
                change(m_grid.cell(row, column));
                ShowCell(row, column);
            }
}

void TableEditor::ReadFormatOfCurrentCell()
{
    const int row = m_table->currentRow() + 1, column = m_table->currentColumn() + 1;
    // With no current cell, currentRow() is -1, giving row 0; the explicit zero tests also keep
    // the header row and column out.
    if (!m_grid.IsValidCell(row, column) || row == 0 || column == 0)
        return;
    const TableCell &cell = m_grid.cell(row, column);
    m_showing = true;
    // The blocker and m_showing both keep setting the controls from firing SetFace or SetFontSize
    // on the selection.
    const QSignalBlocker faceBlocker(m_face);
    m_face->setCurrentFont(QFont(cell.font.isDefault() ? m_grid.newCellFace() : cell.font.faceName));
    // A zero height means the default size, and a negative height is shown by its magnitude.
    m_size->setValue(cell.font.height != 0 ? qAbs(cell.font.height) : TableGrid::DefaultFontHeight);
    // A weight of 700 or more counts as bold, matching what SetBold writes.
    for (const auto &[name, on] : {std::pair{"bold", cell.font.weight >= 700}, std::pair{"italic", cell.font.italic != 0},
                                   std::pair{"underline", cell.font.underline != 0},
                                   std::pair{"strikeOut", cell.font.strikeOut != 0}}) {
        QToolButton *b = button(QLatin1String(name));
        const QSignalBlocker blocker(b);
        b->setChecked(on);
    }
    m_showing = false;
}

// Replaces the whole grid, dropping its content, with a new one in the default face.
void TableEditor::NewTable(int rows, int columns)
{
    m_grid = TableGrid::New(qMax(1, rows), qMax(1, columns), DefaultFace());
    ShowGrid();
}

bool TableEditor::OpenFile(const QString &path)
{
    std::optional<TableGrid> opened;
    if (SpreadsheetImport::IsSupported(path)) {
        // A spreadsheet becomes plain text cells: the column count is the widest row, and both
        // counts are at least 1. Example: rows {"a","b"} and {"c"} give a 2×2 grid whose cell
        // (2,2) stays empty.
        if (const auto rows = SpreadsheetImport::Read(path)) {
            int columns = 1;
            for (const QStringList &line : *rows)
                columns = qMax(columns, int(line.size()));
            TableGrid grid = TableGrid::New(qMax(1, int(rows->size())), columns, DefaultFace());
            for (size_t r = 0; r < rows->size(); ++r)
                for (int c = 0; c < (*rows)[r].size(); ++c)
                    grid.cell(int(r) + 1, c + 1).text = (*rows)[r][c];
            opened = std::move(grid);
        }
    } else {
        opened = TableFile::Read(path);
    }
    // On a failed read the current grid is left untouched.
    if (!opened) {
        ShowPrompt(QStringLiteral("TheTableFileCannotBeRead"));
        return false;
    }
    m_grid = std::move(*opened);
    ShowGrid();
    return true;
}

bool TableEditor::SaveFile(const QString &path)
{
    // ownFile is resolved even for another target, so the target can be compared with the item's
    // file.
    const QString ownFile = MediaFiles::Resolve(m_item->text);
    const QString target = path.isEmpty() ? ownFile : path;
    // An empty target (no path and no own file) or a failed write shows the message and leaves the
    // item unchanged.
    if (target.isEmpty() || TableFile::Write(m_grid, target) != TableFileError::None) {
        ShowPrompt(QStringLiteral("FailedToSaveCurrentProject"));
        return false;
    }
    // Saving to any other file leaves the item's table unchanged.
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(ownFile).absoluteFilePath())
        return true;
    // The item shows what its file now holds.
    if (TablePainter::SourceBitmap(m_grid).isNull()) {
        ShowPrompt(QStringLiteral("TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords"));
        return true;
    }
    const TableGrid grid = m_grid;
    // The item reaches the editor as const; the document's EditItem gives the callback the mutable
    // item, and SetTable runs before Render so the item renders the new table.
    m_document->EditItem(m_item, [&](Item &info) {
        auto &image = static_cast<PictureItem &>(info);
        image.SetTable(grid);
        image.Render();
    });
    return true;
}

void TableEditor::InsertRowsOrColumns(bool rows, int count, bool atEnd)
{
    // at is a grid index. Without a current cell (current < 1), or when atEnd is set, it is
    // rowCount or columnCount, one past the last content row or column. Example: rowCount 4 with
    // atEnd gives InsertRows(4, count).
    count = qMax(1, count);
    const int current = rows ? m_table->currentRow() + 1 : m_table->currentColumn() + 1;
    const int at = atEnd || current < 1 ? (rows ? m_grid.rowCount() : m_grid.columnCount()) : current;
    if (rows ? m_grid.InsertRows(at, count) : m_grid.InsertColumns(at, count))
        ShowGrid();
}

void TableEditor::DeleteRowOrColumn(bool row)
{
    // With no current cell the index is 0; the widget is redrawn only when the grid reports a
    // change.
    const int current = row ? m_table->currentRow() + 1 : m_table->currentColumn() + 1;
    if (row ? m_grid.DeleteRow(current) : m_grid.DeleteColumn(current))
        ShowGrid();
}

void TableEditor::MergeSelection()
{
    int top = 0, left = 0, bottom = 0, right = 0;
    // The bounding rectangle of the selection is merged; the widget is redrawn only when Merge
    // succeeds.
    if (SelectedRange(top, left, bottom, right) && m_grid.Merge(top, left, bottom, right))
        ShowGrid();
}

void TableEditor::SplitSelection()
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!SelectedRange(top, left, bottom, right))
        return;
    // Split returns nothing, so the widget is always redrawn.
    m_grid.Split(top, left, bottom, right);
    ShowGrid();
}

void TableEditor::SetFace(const QString &face)
{
    ChangeSelectedCells([&](TableCell &cell) {
        OwnFont(cell, face);
        cell.font.faceName = face;
    });
}

void TableEditor::SetFontSize(int dots)
{
    // The size is clamped before use. Example: 400 becomes 300 and 2 becomes 5.
    const int height = qBound(MinFontSize, dots, MaxFontSize);
    ChangeSelectedCells([&](TableCell &cell) {
        OwnFont(cell, m_grid.newCellFace());
        cell.font.height = height;
    });
}

void TableEditor::SetColourIndex(int index)
{
    // The index is turned into the screen colour from m_context.pixels, then into the colour
    // reference the cells store.
    const quint32 colour = TablePainter::ColourRefOf(ColourOf(index, m_context.pixels));
    ChangeSelectedCells([&](TableCell &cell) { cell.colour = colour; });
}

void TableEditor::SetBold(bool on)
{
    ChangeSelectedCells([&](TableCell &cell) {
        OwnFont(cell, m_grid.newCellFace());
        cell.font.weight = on ? 700 : 400;
    });
}

void TableEditor::SetItalic(bool on)
{
    ChangeSelectedCells([&](TableCell &cell) {
        OwnFont(cell, m_grid.newCellFace());
        cell.font.italic = on ? 1 : 0;
    });
}

void TableEditor::SetUnderline(bool on)
{
    ChangeSelectedCells([&](TableCell &cell) {
        OwnFont(cell, m_grid.newCellFace());
        cell.font.underline = on ? 1 : 0;
    });
}

void TableEditor::SetStrikeOut(bool on)
{
    ChangeSelectedCells([&](TableCell &cell) {
        OwnFont(cell, m_grid.newCellFace());
        cell.font.strikeOut = on ? 1 : 0;
    });
}

void TableEditor::SetHorizontalAlignment(qint32 flag)
{
    // Only the horizontal bits are replaced, so the vertical alignment survives;
    // SetVerticalAlignment does the reverse.
    ChangeSelectedCells([&](TableCell &cell) { cell.format = (cell.format & ~CellFormat::HorizontalMask) | flag; });
}

void TableEditor::SetVerticalAlignment(qint32 flag)
{
    ChangeSelectedCells([&](TableCell &cell) { cell.format = (cell.format & ~CellFormat::VerticalMask) | flag; });
}
