/*
 * Walks a widget tree from a root and records each visible control whose own text needs more
 * pixels than the control gives it. Visit picks a checker by the widget's type; each checker works
 * out the pixels needed from the control's font metrics and style and the pixels available from
 * the control's current size (height instead of width for wrapped labels). Check appends a
 * TextOverflow only when the need is larger, tagged with a slash-joined path from PathOf. All
 * results collect in one vector passed down the recursion, and nothing is laid out, so the sizes
 * are the ones the widgets already have.
 */
#include "shell/textfit.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QToolButton>

namespace {

// Walks up the parents, prepending each object name (or the class name when the name is empty), so
// the path reads from the root down; it stops at root, or at the top widget if root is not an
// ancestor. Example: a nameless QLabel in "box" in root "main" gives "main/box/QLabel".
QString PathOf(const QWidget *widget, const QWidget *root)
{
    QStringList names;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        if (w == root)
            break;
    }
    return names.join(QLatin1Char('/'));
}

// The width of a text as a control draws it: one line, "&" marks a mnemonic.
int TextWidth(const QWidget *widget, const QString &text)
{
    // With TextShowMnemonic an "&" counts as a marker and not as a glyph, so "&Save" measures like
    // "Save".
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

void Check(std::vector<TextOverflow> &found, const QWidget *widget, const QWidget *root, const QString &text,
           int needed, int available)
{
    // Strictly greater: a text exactly as wide as its space counts as fitting.
    if (needed > available)
        found.push_back({PathOf(widget, root), text, needed, available});
}

void CheckLabel(std::vector<TextOverflow> &found, const QLabel *label, const QWidget *root)
{
    if (label->text().isEmpty())
        return;
    // A wrapped label can grow downward, so the height it needs at its current width is compared
    // with its actual height; an unwrapped one compares its minimum width hint with its width.
    if (label->wordWrap()) {
        Check(found, label, root, label->text(), label->heightForWidth(label->width()), label->height());
        return;
    }
    Check(found, label, root, label->text(), label->minimumSizeHint().width(), label->width());
}

void CheckButton(std::vector<TextOverflow> &found, const QAbstractButton *button, const QWidget *root)
{
    if (button->text().isEmpty())
        return;
    // The size hint of a check or radio box already includes its indicator, so the whole widget
    // width is compared.
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
        Check(found, button, root, button->text(), button->sizeHint().width(), button->width());
        return;
    }
    const QStyle *style = button->style();
    const int textWidth = TextWidth(button, button->text());
    // An icon adds its width plus 4 pixels, and only when the button has one.
    const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    if (const auto *tool = qobject_cast<const QToolButton *>(button)) {
        // An icon-only tool button shows no text and is skipped; text under the icon and text only
        // compare the text alone with a fixed allowance; any other style adds the icon. Example: a
        // 40-pixel text in text-only style needs 46, so a 45-pixel button is recorded.
        switch (tool->toolButtonStyle()) {
        case Qt::ToolButtonIconOnly: return;
        case Qt::ToolButtonTextUnderIcon: Check(found, tool, root, tool->text(), textWidth + 4, tool->width()); return;
        case Qt::ToolButtonTextOnly: Check(found, tool, root, tool->text(), textWidth + 6, tool->width()); return;
        default: Check(found, tool, root, tool->text(), iconWidth + textWidth + 6, tool->width()); return;
        }
    }
    // The text against the rectangle the style draws a push button's label in.
    QStyleOptionButton option;
    // initFrom takes the button's current rectangle, state and font, so the style returns the
    // contents rectangle for the button's present size.
    option.initFrom(button);
    option.text = button->text();
    const int contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    Check(found, button, root, button->text(), textWidth + iconWidth, contents);
}

void CheckGroupBox(std::vector<TextOverflow> &found, const QGroupBox *box, const QWidget *root)
{
    if (box->title().isEmpty())
        return;
    // A checkable box draws its indicator in the same row as the title, so the indicator's width
    // joins the title's.
    const int indicator = box->isCheckable() ? box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) + 6 : 0;
    Check(found, box, root, box->title(), TextWidth(box, box->title()) + indicator + 16, box->width());
}

// Each entry against the field the combo box draws its current entry in.
void CheckComboBox(std::vector<TextOverflow> &found, const QComboBox *combo, const QWidget *root)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    // The edit field rectangle for the combo box's current size; every entry is measured against
    // this one width.
    const int field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        int needed = combo->fontMetrics().horizontalAdvance(text) + 2;
        if (!combo->itemIcon(i).isNull())
            needed += combo->iconSize().width() + 4;
        // The loop stops at the first entry that does not fit, so a combo box gives at most one
        // record.
        if (needed > field) {
            Check(found, combo, root, text, needed, field);
            return;   // one entry tells enough
        }
    }
}

void CheckTabBar(std::vector<TextOverflow> &found, const QTabBar *bar, const QWidget *root)
{
    QStringList texts;
    for (int i = 0; i < bar->count(); ++i)
        texts << bar->tabText(i);
    // All tab texts go into one record, joined with " | ", and the bar's natural width for all
    // tabs is compared with its actual width.
    Check(found, bar, root, texts.join(QStringLiteral(" | ")), bar->sizeHint().width(), bar->width());
}

void CheckHeader(std::vector<TextOverflow> &found, const QHeaderView *header, const QWidget *root)
{
    // Only horizontal headers that have a model are measured; vertical headers are skipped.
    if (header->orientation() != Qt::Horizontal || !header->model())
        return;
    // The style's header margin, counted once for each side of the text.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
        if (!text.isEmpty())
            Check(found, header, root, text, TextWidth(header, text) + margin, header->sectionSize(section));
    }
}

void Visit(std::vector<TextOverflow> &found, QWidget *widget, QWidget *root)
{
    // isVisibleTo(root) also fails when an ancestor below root is hidden, so hidden subtrees are
    // skipped whole; root itself is always checked.
    if (widget != root && !widget->isVisibleTo(root))
        return;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        CheckLabel(found, label, root);
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        CheckButton(found, button, root);
    else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        CheckComboBox(found, combo, root);
    else if (const auto *bar = qobject_cast<const QTabBar *>(widget))
        CheckTabBar(found, bar, root);
    else if (const auto *header = qobject_cast<const QHeaderView *>(widget))
        CheckHeader(found, header, root);
    // Group boxes are checked outside the chain above, and their children are still visited below.
    if (const auto *box = qobject_cast<const QGroupBox *>(widget))
        CheckGroupBox(found, box, root);
    // Children that are windows of their own, and children that are not widgets, are not descended
    // into.
    for (QObject *child : widget->children())
        if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
            Visit(found, childWidget, root);
}

} // namespace

std::vector<TextOverflow> FindTextOverflows(QWidget *root)
{
    std::vector<TextOverflow> found;
    // A null root gives an empty list.
    if (root)
        Visit(found, root, root);
    return found;
}
