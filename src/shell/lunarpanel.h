#pragma once

#include "shell/clockpanel.h"

class FontControls;
class QComboBox;
class QGroupBox;

// The lunar panel of the selected lunar calendar area: the font and the colour. A
// font change renders the item and fits the area to the content; a colour change
// renders it only.
class LunarPanel : public ClockPanel
{
    Q_OBJECT
public:
    LunarPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent = nullptr);

    FontControls *fontControls() const { return m_font; }
    QComboBox *colourList() const { return m_colour; }

protected:
    void ReadItem(const Item *item) override;
    void RetitleControls(const Messenger &messenger) override;

private:
    QGroupBox *m_group;
    FontControls *m_font;
    QComboBox *m_colour;
};
