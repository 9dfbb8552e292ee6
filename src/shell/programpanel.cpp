/*
 * Builds the property pane's program page and keeps it in step with the current program in the
 * document. The constructor creates the play mode, timed play and border groups, and wires each
 * control to write straight into the program through Edit. Refresh copies the program into the
 * controls with m_loading set, and Edit checks that flag so the controls' own change signals do
 * not write those values back. UpdateEnabling then enables only the controls of the chosen play
 * mode, plus the border settings when the border is on. Border changes run inside a document
 * Change and emit borderSettingsChanged.
 */
#include "shell/programpanel.h"

#include "model/borderpatterns.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "effects/borderanimator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimeEdit>

namespace {

// The section path under which the language file holds this panel's texts.
const QStringList ProgramDlgSection{QStringLiteral("MyBottomView"), QStringLiteral("ProgramDlg")};

QString Builtin(const char *text)
{
    return QString::fromUtf8(text);
}

// The text of `key`, or the built-in Chinese text when the language file has none.
QString TextOr(const Messenger *messenger, const char *key, const char *builtIn)
{
    // A missing messenger and an empty text both fall back to the built-in text.
    const QString text = messenger ? messenger->Text(ProgramDlgSection, QString::fromLatin1(key)) : QString();
    return text.isEmpty() ? Builtin(builtIn) : text;
}

// The picture of a border pattern in the pattern list: the top strip's first
// repeats, enlarged so that one dot is clearly visible.
QIcon PatternIcon(int pattern)
{
    // A throwaway program carries the pattern so the border animator can produce its strips. When
    // none come back, the icon stays plain black.
    Program program;
    program.Show = 1;
    program.SetBorder(pattern);
    QPixmap pixmap(56, 16);
    pixmap.fill(Qt::black);
    if (const auto segments = BorderAnimator::PatternSegments(program)) {
        const QImage &top = (*segments)[0];
        // A strip 2 dots high gives 16 / 2 / 2 + 1 = 5, so it is drawn 10 pixels high at y = (16 -
        // 10) / 2 = 3. A strip 16 high gives scale 1.
        const int scale = qMax(1, 16 / qMax(1, top.height()) / 2 + 1);
        QPainter painter(&pixmap);
        const int shownWidth = top.width() * scale;
        for (int x = 0; x < 56; x += shownWidth)
            painter.drawImage(QRect(x, (16 - top.height() * scale) / 2, shownWidth, top.height() * scale), top);
    }
    return QIcon(pixmap);
}

void SetWeekdayNames(std::array<QCheckBox *, 7> &boxes, const Messenger *messenger)
{
    // Index 0 is Monday; the panel uses the same index into Program::Weekdays.
    static const char *const keys[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char *const builtIn[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    for (int i = 0; i < 7; ++i)
        boxes[i]->setText(TextOr(messenger, keys[i], builtIn[i]));
}

} // namespace

CorrectingSpinBox::CorrectingSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    // The range matches the 16-bit FixedLength field the value is stored in.
    setRange(0, 65535);
    setSingleStep(1);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State CorrectingSpinBox::validate(QString &input, int &) const
{
    // Accepts optional spaces around an optional minus sign followed by digits; anything else is
    // rejected outright.
    static const QRegularExpression number(QStringLiteral("^\\s*-?\\d*\\s*$"));
    if (!number.match(input).hasMatch())
        return QValidator::Invalid;
    bool ok = false;
    // An empty field or a lone minus cannot be parsed and stays Intermediate. Digits out of range
    // are still Acceptable, because valueFromText clamps them.
    input.trimmed().toLongLong(&ok);
    return ok ? QValidator::Acceptable : QValidator::Intermediate;
}

int CorrectingSpinBox::valueFromText(const QString &text) const
{
    bool ok = false;
    const qint64 typed = text.trimmed().toLongLong(&ok);
    if (!ok)
        return value();
    // 70000 becomes 65535 and -5 becomes 0. A number too large for qint64 fails to parse and keeps
    // the current value.
    return int(qBound(qint64(minimum()), typed, qint64(maximum())));
}

ProgramPanel::ProgramPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_messenger(messenger)
{
    setObjectName(QStringLiteral("programPanel"));

    // Play mode.
    m_playModeGroup = new QGroupBox(this);
    m_playModeButtons = new QButtonGroup(this);
    auto *modeLayout = new QGridLayout(m_playModeGroup);
    // Button ids are the play mode numbers stored in Program::Type. The third row spans one column
    // so the seconds field and its label fit beside it.
    for (int type = 0; type < 3; ++type) {
        m_playModes[type] = new QRadioButton(m_playModeGroup);
        m_playModeButtons->addButton(m_playModes[type], type);
        modeLayout->addWidget(m_playModes[type], type, 0, 1, type == 2 ? 1 : 3);
    }
    m_seconds = new CorrectingSpinBox(m_playModeGroup);
    m_seconds->setMinimumWidth(80);
    m_secondsLabel = new QLabel(m_playModeGroup);
    modeLayout->addWidget(m_seconds, 2, 1);
    modeLayout->addWidget(m_secondsLabel, 2, 2);
    modeLayout->setColumnStretch(3, 1);
    modeLayout->setRowStretch(3, 1);

    // Timed play.
    m_playTimeGroup = new QGroupBox(this);
    auto *timeLayout = new QGridLayout(m_playTimeGroup);
    m_startLabel = new QLabel(m_playTimeGroup);
    m_endLabel = new QLabel(m_playTimeGroup);
    m_everyDayStartLabel = new QLabel(m_playTimeGroup);
    m_everyDayEndLabel = new QLabel(m_playTimeGroup);
    m_startDate = new QDateEdit(m_playTimeGroup);
    m_endDate = new QDateEdit(m_playTimeGroup);
    m_startTime = new QTimeEdit(m_playTimeGroup);
    m_endTime = new QTimeEdit(m_playTimeGroup);
    for (QDateEdit *edit : {m_startDate, m_endDate}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 40);
    }
    for (QTimeEdit *edit : {m_startTime, m_endTime}) {
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 36);
    }
    timeLayout->addWidget(m_startLabel, 0, 0);
    timeLayout->addWidget(m_startDate, 0, 1);
    timeLayout->addWidget(m_everyDayStartLabel, 0, 2);
    timeLayout->addWidget(m_startTime, 0, 3);
    timeLayout->addWidget(m_endLabel, 1, 0);
    timeLayout->addWidget(m_endDate, 1, 1);
    timeLayout->addWidget(m_everyDayEndLabel, 1, 2);
    timeLayout->addWidget(m_endTime, 1, 3);
    auto *weekdayRow = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        m_weekdays[i] = new QCheckBox(m_playTimeGroup);
        // Four boxes per row: Monday to Thursday on the first row, Friday to Sunday on the second.
        weekdayRow->addWidget(m_weekdays[i], i / 4, i % 4);
    }
    timeLayout->addLayout(weekdayRow, 2, 0, 1, 5);
    timeLayout->setColumnStretch(4, 1);
    timeLayout->setRowStretch(3, 1);

    // Border.
    m_borderGroup = new QGroupBox(this);
    auto *borderLayout = new QGridLayout(m_borderGroup);
    m_showBorder = new QCheckBox(m_borderGroup);
    m_patternLabel = new QLabel(m_borderGroup);
    m_stepsLabel = new QLabel(m_borderGroup);
    m_speedLabel = new QLabel(m_borderGroup);
    m_styleLabel = new QLabel(m_borderGroup);
    m_pattern = new QComboBox(m_borderGroup);
    m_pattern->setIconSize(QSize(56, 16));
    m_pattern->setMinimumWidth(120);
    m_steps = new QComboBox(m_borderGroup);
    // Entry index + 1 is the stored step count, as the activated handler below writes.
    for (int step = 1; step <= 8; ++step)
        m_steps->addItem(QString::number(step));
    m_speed = new QComboBox(m_borderGroup);
    for (int speed = 1; speed <= 15; ++speed)
        m_speed->addItem(QString::number(speed));
    m_style = new QComboBox(m_borderGroup);
    // The style texts stay empty until Retitle fills them.
    for (int i = 0; i < 4; ++i)
        m_style->addItem(QString());
    borderLayout->addWidget(m_showBorder, 0, 0, 1, 2);
    borderLayout->addWidget(m_patternLabel, 1, 0);
    borderLayout->addWidget(m_pattern, 1, 1);
    borderLayout->addWidget(m_stepsLabel, 2, 0);
    borderLayout->addWidget(m_steps, 2, 1);
    borderLayout->addWidget(m_speedLabel, 3, 0);
    borderLayout->addWidget(m_speed, 3, 1);
    borderLayout->addWidget(m_styleLabel, 4, 0);
    borderLayout->addWidget(m_style, 4, 1);
    borderLayout->setColumnStretch(1, 1);
    borderLayout->setRowStretch(5, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_playModeGroup, 2);
    layout->addWidget(m_playTimeGroup, 4);
    layout->addWidget(m_borderGroup, 3);

    // Every change is stored at once.
    connect(m_playModeButtons, &QButtonGroup::idClicked, this, &ProgramPanel::OnPlayMode);
    // Value, date, time and toggle signals also fire when Refresh sets the controls, which is why
    // Edit ignores them while m_loading is set. The combo boxes use activated, which only a user
    // choice emits.
    connect(m_seconds, &QSpinBox::valueChanged, this,
            [this](int seconds) { Edit([seconds](Program &p) { p.FixedLength = quint16(seconds); }); });
    connect(m_startDate, &QDateEdit::dateChanged, this,
            [this](QDate date) { Edit([date](Program &p) { p.StartDate = QDateTime(date, p.StartDate.time()); }); });
    connect(m_endDate, &QDateEdit::dateChanged, this,
            [this](QDate date) { Edit([date](Program &p) { p.EndDate = QDateTime(date, p.EndDate.time()); }); });
    connect(m_startTime, &QTimeEdit::timeChanged, this,
            [this](QTime time) { Edit([time](Program &p) { p.StartTime = QDateTime(p.StartTime.date(), time); }); });
    connect(m_endTime, &QTimeEdit::timeChanged, this,
            [this](QTime time) { Edit([time](Program &p) { p.EndTime = QDateTime(p.EndTime.date(), time); }); });
    for (int i = 0; i < 7; ++i)
        connect(m_weekdays[i], &QCheckBox::toggled, this,
                [this, i](bool on) { Edit([i, on](Program &p) { p.Weekdays[i] = on ? 1 : 0; }); });
    connect(m_showBorder, &QCheckBox::toggled, this, &ProgramPanel::OnBorderShown);
    connect(m_pattern, &QComboBox::activated, this, &ProgramPanel::OnPattern);
    connect(m_steps, &QComboBox::activated, this,
            [this](int index) { Edit([index](Program &p) { p.Steps = quint8(index + 1); }); });
    connect(m_speed, &QComboBox::activated, this,
            [this](int index) { Edit([index](Program &p) { p.Speed = quint8(index + 1); }); });
    connect(m_style, &QComboBox::activated, this,
            [this](int index) { Edit([index](Program &p) { p.Style = quint8(index); }); });

    if (document) {
        // A hidden panel skips refreshes on selection changes. Screen changes always refresh,
        // because the pattern list depends on the screen's colours.
        connect(document, &ProjectDocument::selectionChanged, this, [this] {
            if (isVisible())
                Refresh();
        });
        connect(document, &ProjectDocument::screenChanged, this, [this] { Refresh(); });
    }
    if (messenger)
        connect(messenger, &Messenger::languageChanged, this, &ProgramPanel::Retitle);
    Retitle();
    Refresh();
}

NodeId ProgramPanel::ProgramNode() const
{
    return m_document ? m_document->CurrentProgram() : NoNode;
}

template <typename EditFunction>
void ProgramPanel::Edit(EditFunction edit)
{
    if (m_loading || !m_document)
        return;
    // The target program is looked up afresh on each edit through ProgramNode.
    m_document->EditProgram(ProgramNode(), edit);
}

void ProgramPanel::Retitle()
{
    const Messenger *m = m_messenger;
    m_playModeGroup->setTitle(TextOr(m, "PlayMode", "播放方式"));
    m_playModes[PlayInOrder]->setText(TextOr(m, "OrderPlay", "顺序播放"));
    m_playModes[PlayTimed]->setText(TextOr(m, "TimingPlay", "定时播放"));
    m_playModes[PlayFixedLength]->setText(TextOr(m, "Fixed-lengthPlay", "定长播放"));
    m_secondsLabel->setText(TextOr(m, "Second", "秒"));
    m_playTimeGroup->setTitle(TextOr(m, "PlayTime", "播放时间"));
    m_startLabel->setText(TextOr(m, "StartTime", "开始时间:"));
    m_endLabel->setText(TextOr(m, "EndTime", "结束时间:"));
    m_everyDayStartLabel->setText(TextOr(m, "EveryDay", "每天："));
    m_everyDayEndLabel->setText(TextOr(m, "EveryDay", "每天："));
    SetWeekdayNames(m_weekdays, m);
    m_borderGroup->setTitle(TextOr(m, "LacePattern", "花边图案"));
    m_showBorder->setText(TextOr(m, "ShowLace", "显示花边"));
    m_patternLabel->setText(TextOr(m, "LacePattern", "花边图案"));
    m_stepsLabel->setText(TextOr(m, "MoveSteps", "移动步长"));
    m_speedLabel->setText(TextOr(m, "RunSpeed", "移动速度"));
    // Only the first and last speed entries get words; entries 2 to 14 stay plain numbers.
    m_speed->setItemText(0, QStringLiteral("1 ") + TextOr(m, "Fastest", "最快"));
    m_speed->setItemText(14, QStringLiteral("15 ") + TextOr(m, "Slowest", "最慢"));
    static const char *const builtInStyles[] = {"静止显示", "顺时针移动", "逆时针移动", "闪烁"};
    // The style label and the four entries come from one language list. Each empty piece falls
    // back to its own built-in text.
    const LanguageList styles = m ? m->document().List(ProgramDlgSection, QStringLiteral("DisplayMode")) : LanguageList{};
    m_styleLabel->setText(styles.label.isEmpty() ? Builtin("显示效果") : styles.label);
    for (int i = 0; i < 4; ++i) {
        const QString text = ItemAt(styles, i);
        m_style->setItemText(i, text.isEmpty() ? Builtin(builtInStyles[i]) : text);
    }
}

void ProgramPanel::FillPatterns(int colors)
{
    // m_patternColors starts at -1, so the first call always fills the list. After that the list
    // is rebuilt only when the colour count changes, which otherwise keeps the current selection.
    if (colors == m_patternColors)
        return;
    m_patternColors = colors;
    m_pattern->clear();
    // Each entry's text is the pattern's thickness in dots, and its index is the pattern number
    // given to SetBorder.
    for (int i = 0; i < BorderPatternsOffered(colors); ++i)
        m_pattern->addItem(PatternIcon(i), QString::number(BorderPatterns[i].thicknessDots));
}

void ProgramPanel::Refresh()
{
    m_loading = true;
    const Program *program = m_document ? m_document->program(ProgramNode()) : nullptr;
    const Screen *screen = m_document ? m_document->screen(m_document->CurrentScreen()) : nullptr;
    FillPatterns(screen ? screen->Colors : 0);
    if (program) {
        // Stored values are clamped to the controls' ranges. A Type above 2 shows as the third
        // mode, a Border past the list selects pattern 0, and Steps or Speed of 0 select the first
        // entry.
        m_playModes[qBound(0, int(program->Type), 2)]->setChecked(true);
        m_seconds->setValue(program->FixedLength);
        m_startDate->setDate(program->StartDate.date());
        m_endDate->setDate(program->EndDate.date());
        m_startTime->setTime(program->StartTime.time());
        m_endTime->setTime(program->EndTime.time());
        for (int i = 0; i < 7; ++i)
            m_weekdays[i]->setChecked(program->Weekdays[i] != 0);
        m_showBorder->setChecked(program->Show != 0);
        m_pattern->setCurrentIndex(program->Border < m_pattern->count() ? program->Border : 0);
        m_steps->setCurrentIndex(qBound(0, program->Steps - 1, 7));
        m_speed->setCurrentIndex(qBound(0, program->Speed - 1, 14));
        m_style->setCurrentIndex(qBound(0, int(program->Style), 3));
    } else {
        // Only the play settings get defaults; the pattern, steps, speed and style lists keep what
        // they showed.
        const QDate today = QDate::currentDate();
        m_playModes[PlayInOrder]->setChecked(true);
        m_seconds->setValue(300);
        m_startDate->setDate(today);
        m_endDate->setDate(today);
        m_startTime->setTime(QTime(0, 0));
        m_endTime->setTime(QTime(23, 59, 59));
        for (QCheckBox *box : m_weekdays)
            box->setChecked(true);
        m_showBorder->setChecked(false);
    }
    m_loading = false;
    // Enabling must be redone here, because setChecked does not emit idClicked, so OnPlayMode
    // never ran for the loaded mode.
    UpdateEnabling();
}

void ProgramPanel::UpdateEnabling()
{
    // checkedId is -1 when no mode button is checked, which disables both the timed and the
    // fixed-length controls.
    const int type = m_playModeButtons->checkedId();
    const bool timed = type == PlayTimed;
    for (QWidget *w : std::initializer_list<QWidget *>{m_startDate, m_endDate, m_startTime, m_endTime})
        w->setEnabled(timed);
    for (QCheckBox *box : m_weekdays)
        box->setEnabled(timed);
    m_seconds->setEnabled(type == PlayFixedLength);
    const bool bordered = m_showBorder->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m_pattern, m_steps, m_speed, m_style})
        w->setEnabled(bordered);
}

void ProgramPanel::OnPlayMode(int type)
{
    Edit([type](Program &p) { p.Type = quint8(type); });
    UpdateEnabling();
}

void ProgramPanel::OnBorderShown(bool shown)
{
    // Enabling follows the box even while Refresh loads it; the document is only written after the
    // guard.
    UpdateEnabling();
    if (m_loading || !m_document)
        return;
    // The current index is -1 when the pattern list is empty; pattern 0 is used then.
    const int pattern = qMax(0, m_pattern->currentIndex());
    // The border and the areas fitted inside it undo together.
    const ProjectDocument::Change change(*m_document);
    Edit([shown, pattern](Program &p) {
        p.Show = shown ? 1 : 0;
        if (shown)
            p.SetBorder(pattern);
    });
    // Emitted before `change` leaves scope, so the window's response runs while the change is
    // still open.
    emit borderSettingsChanged(ProgramNode(), shown);
}

void ProgramPanel::OnPattern(int index)
{
    // Only a user choice emits activated, so this does not run during Refresh. Edit still checks
    // m_loading.
    if (index < 0 || !m_document)
        return;
    const ProjectDocument::Change change(*m_document);
    Edit([index](Program &p) { p.SetBorder(index); });
    // The signal carries the box's current state, so picking a pattern while the border is off
    // reports it as off.
    emit borderSettingsChanged(ProgramNode(), m_showBorder->isChecked());
}
