/*
 * Lays out the shared clock-panel frame: position fields and display box stacked at the left, the
 * derived panel's body row at the right taking the spare width. Refresh keeps m_reading true while
 * the area and selected item are shown again.
 */
#include "shell/clockpanel.h"

#include "shell/areapositionfields.h"
#include "shell/itemdisplaybox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ClockPanel::ClockPanel(int kind, ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : AreaPanel(kind, document, messenger, false, parent), m_body(new QHBoxLayout)
{
    auto *side = new QVBoxLayout;
    side->addWidget(positionFields());
    side->addWidget(displayBox());
    side->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addLayout(m_body, 1);
}

void ClockPanel::Refresh()
{
    m_reading = true;
    ShowArea(nullptr);
    ReadItem(SelectedItem());
    m_reading = false;
}
