/*
 * Builds the panel for the selected date and time item on top of ClockPanel: two layout radio
 * buttons, font controls, and one row per part (date, weekday, time) with a check box, a format
 * list and a colour list. Each control's signal writes its value into the selected DateTimeItem
 * through ChangeItem, always passing true as the second argument. ReadItem copies the item's
 * values back into the controls, and TogglePart refuses to untick the last ticked part by reading
 * the item again. RetitleControls replaces the built-in texts with those of the DateDlg section.
 */
#include "shell/datepanel.h"

#include "items/datetimeitem.h"
#include "persistence/messenger.h"
#include "shell/fontcontrols.h"
#include "shell/formatcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString DateSection = QStringLiteral("MyBottomView/DateDlg");
// Indexed by part, in the same order as PartTexts, the format lists and DateTimeItem's parts.
const char *const PartKeys[] = {"Date", "Week", "Time"};
const char *const PartTexts[] = {"日期", "星期", "时间"};

} // namespace

DatePanel::DatePanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : ClockPanel(KindDate, document, messenger, parent)
    , m_group(new QGroupBox(QStringLiteral("时间属性"), this))
    , m_singleLine(new QRadioButton(QStringLiteral("单行显示"), m_group))
    , m_linePerPart(new QRadioButton(QStringLiteral("多行显示"), m_group))
    , m_font(new FontControls(m_group))
{
    // Indexed by part: 0 date, 1 weekday, 2 time.
    const QStringList formats[] = {DateTimeItem::DateFormats(), DateTimeItem::WeekdayFormats(), DateTimeItem::TimeFormats()};
    auto *grid = new QGridLayout;
    for (int part = 0; part < DateTimeItem::PartCount; ++part) {
        // m_parts has three entries, so PartCount must not exceed three.
        PartControls &c = m_parts[size_t(part)];
        c.box = new QCheckBox(QString::fromUtf8(PartTexts[part]), m_group);
        c.format = new QComboBox(m_group);
        c.format->addItems(formats[part]);
        c.colour = new QComboBox(m_group);
        grid->addWidget(c.box, part, 0);
        grid->addWidget(c.format, part, 1);
        grid->addWidget(c.colour, part, 2);
    }
    auto *layouts = new QHBoxLayout;
    layouts->addWidget(m_singleLine);
    layouts->addWidget(m_linePerPart);
    layouts->addStretch();
    auto *groupLayout = new QVBoxLayout(m_group);
    groupLayout->addLayout(layouts);
    groupLayout->addWidget(m_font);
    groupLayout->addLayout(grid);
    groupLayout->addStretch();
    body()->addWidget(m_group, 1);

    // Only the button that turns on writes, so one switch of layout stores once rather than twice.
    connect(m_singleLine, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ChangeItem<DateTimeItem>([](DateTimeItem &d) { d.layout = DateTimeItem::SingleLine; }, true);
    });
    connect(m_linePerPart, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ChangeItem<DateTimeItem>([](DateTimeItem &d) { d.layout = DateTimeItem::LinePerPart; }, true);
    });
    connect(m_font, &FontControls::fontChanged, this,
            [this](const FontRecord &font) { ChangeItem<DateTimeItem>([&font](DateTimeItem &d) { d.font = font; }, true); });
    for (int part = 0; part < DateTimeItem::PartCount; ++part) {
        const PartControls &c = m_parts[size_t(part)];
        connect(c.box, &QCheckBox::toggled, this, [this, part](bool on) { TogglePart(part, on); });
        connect(c.format, &QComboBox::currentTextChanged, this, [this, part](const QString &format) {
            ChangeItem<DateTimeItem>([&](DateTimeItem &d) { d.parts[size_t(part)].format = format; }, true);
        });
        connect(c.colour, &QComboBox::currentIndexChanged, this, [this, part](int index) {
            // An index of -1, which means an empty list, is ignored.
            if (index >= 0)
                ChangeItem<DateTimeItem>([&](DateTimeItem &d) { d.parts[size_t(part)].colorIndex = index; }, true);
        });
    }
    Retitle();
    FollowSelection();
}

void DatePanel::TogglePart(int part, bool on)
{
    const auto *date = dynamic_cast<const DateTimeItem *>(SelectedItem());
    // m_reading guards against ticks made while the controls are being filled from the item.
    if (m_reading || !date)
        return;
    if (!on) {
        int ticked = 0;
        for (const DateTimeItem::PartSettings &p : date->parts)
            ticked += p.enabled ? 1 : 0;
        // The last ticked box ticks itself again and nothing changes.
        if (ticked <= 1 && date->parts[size_t(part)].enabled) {
            Refresh();
            return;
        }
    }
    // Stored as 1 or 0, not as a bool.
    ChangeItem<DateTimeItem>([&](DateTimeItem &d) { d.parts[size_t(part)].enabled = on ? 1 : 0; }, true);
}

void DatePanel::ReadItem(const Item *item)
{
    const auto *date = dynamic_cast<const DateTimeItem *>(item);
    // A selection that is not a date item disables the whole group and leaves its controls
    // unchanged.
    m_group->setEnabled(date != nullptr);
    if (!date)
        return;
    const int colors = ScreenContext().colors;
    (date->layout == DateTimeItem::LinePerPart ? m_linePerPart : m_singleLine)->setChecked(true);
    m_font->ShowFont(date->font);
    for (int part = 0; part < DateTimeItem::PartCount; ++part) {
        const PartControls &c = m_parts[size_t(part)];
        const DateTimeItem::PartSettings &settings = date->parts[size_t(part)];
        c.box->setChecked(settings.enabled != 0);
        // A format missing from the built-in list is appended so it can be shown; the list keeps
        // it afterwards.
        if (c.format->findText(settings.format) < 0)
            c.format->addItem(settings.format);
        c.format->setCurrentIndex(c.format->findText(settings.format));
        // The colour list is refilled for the screen's colour count, with the part's colour
        // chosen.
        FillColourList(c.colour, colors, settings.colorIndex);
        // Format and colour lists are enabled only while the part's box is ticked.
        c.format->setEnabled(settings.enabled != 0);
        c.colour->setEnabled(settings.enabled != 0);
    }
}

void DatePanel::RetitleControls(const Messenger &messenger)
{
    const auto own = [&](const char *key) { return messenger.Text(DateSection, QLatin1String(key)); };
    m_group->setTitle(own("TimeAttributes"));
    m_singleLine->setText(own("Single-line"));
    m_linePerPart->setText(own("Multi-line"));
    m_font->Retitle(messenger);
    for (int part = 0; part < DateTimeItem::PartCount; ++part)
        m_parts[size_t(part)].box->setText(own(PartKeys[part]));
}
