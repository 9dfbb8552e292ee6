/*
 * Shows and edits the border of one area: whether it is drawn, its colour index and its movement.
 * Refresh reads the area through the document and sets the controls with m_reading raised, so the
 * signals those setters emit write nothing back. A change the operator makes goes through the
 * shared edit lambda to ProjectDocument::EditArea. FillColourList sizes the colour list to the
 * area's screen, and Retitle swaps the built-in labels and movement names for those of the
 * language file.
 */
#include "shell/areaborderbox.h"

#include "items/colourtable.h"
#include "items/effecttable.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>

void FillColourList(QComboBox *list, int colors, int index)
{
    // While the list is cleared and refilled, no currentIndexChanged goes out, so a refill never
    // writes a colour into the area.
    const QSignalBlocker blocker(list);
    list->setIconSize(QSize(32, 16));
    list->clear();
    for (int i = 0; i < ColourIndexCount(colors); ++i)
        list->addItem(QIcon(QPixmap::fromImage(ColourSwatch(i))), QString());
    // The stored index is clamped to the swatches offered; for example, index 5 on a screen
    // offering three swatches selects row 2.
    list->setCurrentIndex(qBound(0, index, list->count() - 1));
}

AreaBorderBox::AreaBorderBox(ProjectDocument *document, QWidget *parent)
    : QGroupBox(QStringLiteral("显示"), parent)
    , m_document(document)
    , m_border(new QCheckBox(QStringLiteral("边框"), this))
    , m_colourLabel(new QLabel(QStringLiteral("边框颜色"), this))
    , m_colour(new QComboBox(this))
    , m_moveLabel(new QLabel(QStringLiteral("边框特技"), this))
    , m_move(new QComboBox(this))
{
    // The movement rows are filled once here; Retitle later renames them in place.
    m_move->addItems(FrameMoveNames());
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_border, 0, 0, 1, 2);
    layout->addWidget(m_colourLabel, 1, 0);
    layout->addWidget(m_colour, 1, 1);
    layout->addWidget(m_moveLabel, 2, 0);
    layout->addWidget(m_move, 2, 1);

    // The area is looked up by node on every change, and nothing is written while Refresh is
    // setting the controls or when no area is shown.
    const auto edit = [this](auto change) {
        CArea *a = m_document ? m_document->area(m_areaNode) : nullptr;
        if (a && !m_reading)
            m_document->EditArea(a, change);
    };
    connect(m_border, &QCheckBox::toggled, this, [edit](bool on) { edit([on](CArea &r) { r.Border = on ? 1 : 0; }); });
    connect(m_colour, &QComboBox::currentIndexChanged, this, [edit](int index) {
        // Index -1 arrives when the list is cleared, and it is not a choice.
        if (index >= 0)
            edit([index](CArea &r) { r.Color = quint8(index); });
    });
    connect(m_move, &QComboBox::currentIndexChanged, this, [edit](int index) {
        if (index >= 0)
            edit([index](CArea &r) { r.MoveWay = quint8(index); });
    });
    // Starts with no area, so the box is disabled.
    SetArea(NoNode);
}

void AreaBorderBox::SetArea(NodeId areaNode)
{
    m_areaNode = areaNode;
    Refresh();
}

void AreaBorderBox::Refresh()
{
    m_reading = true;
    const CArea *a = m_document ? m_document->area(m_areaNode) : nullptr;
    // The colour count belongs to the screen, not the area, so the screen is found through
    // ScreenOf; with no area, 0 is used.
    const CScreenInfo *screen = a ? m_document->screen(m_document->ScreenOf(m_areaNode)) : nullptr;
    FillColourList(m_colour, screen ? screen->Colors : 0, a ? a->Color : 0);
    if (a) {
        m_border->setChecked(a->Border != 0);
        // A stored MoveWay past the last row shows as the last row.
        m_move->setCurrentIndex(qBound(0, int(a->MoveWay), m_move->count() - 1));
    }
    setEnabled(a != nullptr);
    // Cleared only after every setter has run, so none of their signals counted as an edit.
    m_reading = false;
}

void AreaBorderBox::Retitle(const Messenger &messenger)
{
    if (!messenger.document().IsLoaded())
        return;
    const QString common = QStringLiteral("MyBottomView/Common");
    setTitle(messenger.Text(common, QStringLiteral("Display")));
    m_border->setText(messenger.Text(common, QStringLiteral("Border")));
    m_colourLabel->setText(messenger.Text(common, QStringLiteral("BorderColor")));
    const LanguageList moves = messenger.document().List(common, QStringLiteral("BorderStunt"));
    m_moveLabel->setText(moves.label);
    const QSignalBlocker blocker(m_move);
    // Rows past the end of either list keep their current text.
    for (int i = 0; i < moves.items.size() && i < m_move->count(); ++i)
        m_move->setItemText(i, moves.items[i]);
}
