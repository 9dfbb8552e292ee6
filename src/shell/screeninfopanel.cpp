/*
 * Shows read-only facts about the document's current screen in three label pairs: the card name,
 * the communication mode, and an attributes line of size, colours and estimated data size against
 * the card's storage. The constructor builds the grid, then ties Refresh to document signals and
 * to language changes, where Retitle runs first so labels and values switch together. Refresh
 * rereads everything from the screen and the LED configuration each time. When the estimate
 * exceeds the card's storage or the format's length field, it turns the attributes red and stores
 * the warning as their tooltip, which sizeWarning returns.
 */
#include "shell/screeninfopanel.h"

#include "model/projectdocument.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "shell/commmodename.h"
#include "shell/settingtext.h"
#include "screendata/screendatabuilder.h"
#include "screendata/sendcheck.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Language section holding the panel's labels and colour names; Refresh also looks up the colour
// keys in it.
const QStringList ScreenDlgSection{QStringLiteral("MyBottomView"), QStringLiteral("ScreenDlg")};

// Falls back to the built-in words when there is no messenger or the language text is empty.
QString TextOr(const Messenger *messenger, const QStringList &section, const QString &key, const char *builtIn)
{
    const QString text = messenger ? messenger->Text(section, key) : QString();
    return text.isEmpty() ? QString::fromUtf8(builtIn) : text;
}

QString BuiltInColourName(int colors)
{
    static const char *const names[] = {"单色", "双色", "全彩"};
    // Colour counts are clamped to 0-2, so any value above 2 gets the third name and any negative
    // value the first.
    return QString::fromUtf8(names[qBound(0, colors, 2)]);
}

} // namespace

ScreenInfoPanel::ScreenInfoPanel(ProjectDocument *document, Messenger *messenger, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_messenger(messenger)
{
    setObjectName(QStringLiteral("screenInfoPanel"));
    m_group = new QGroupBox(this);
    auto *grid = new QGridLayout(m_group);
    m_cardLabel = new QLabel(m_group);
    m_commLabel = new QLabel(m_group);
    m_attributesLabel = new QLabel(m_group);
    m_cardValue = new QLabel(m_group);
    m_commValue = new QLabel(m_group);
    m_attributesValue = new QLabel(m_group);
    int row = 0;
    // Row i holds label i in column 0 and its value in column 1; each value's object name records
    // its row, value0 to value2.
    for (auto [label, value] : {std::pair{m_cardLabel, m_cardValue}, std::pair{m_commLabel, m_commValue},
                                std::pair{m_attributesLabel, m_attributesValue}}) {
        value->setObjectName(QStringLiteral("value%1").arg(row));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(220);
        value->setFrameShape(QFrame::StyledPanel);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    // An empty stretching third column and a stretching row below the last pair keep the pairs
    // packed at the top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row, 1);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_group);
    layout->addStretch(1);

    // Without a document no signal is connected, and Refresh keeps the values empty.
    if (document) {
        const auto refresh = [this] { Refresh(); };
        connect(document, &ProjectDocument::selectionChanged, this, refresh);
        connect(document, &ProjectDocument::screenChanged, this, refresh);
        connect(document, &ProjectDocument::nodeAdded, this, refresh);
        // Items and areas change at every step of a drag or a typed character, while
        // the pane mostly shows their own panel: a hidden page waits for the next
        // selection of a screen, which refreshes it.
        const auto refreshShown = [this] {
            if (!isHidden())
                Refresh();
        };
        connect(document, &ProjectDocument::itemChanged, this, refreshShown);
        connect(document, &ProjectDocument::areaChanged, this, refreshShown);
    }
    if (messenger)
        connect(messenger, &Messenger::languageChanged, this, [this] {
            Retitle();
            Refresh();
        });
    Retitle();
    Refresh();
}

void ScreenInfoPanel::Retitle()
{
    const Messenger *m = m_messenger;
    // The group has no title; the three field labels carry all the text.
    m_group->setTitle(QString());
    m_cardLabel->setText(TextOr(m, ScreenDlgSection, QStringLiteral("DeviceType"), "控制卡类型"));
    m_commLabel->setText(TextOr(m, ScreenDlgSection, QStringLiteral("CommunicationModes"), "通讯方式"));
    m_attributesLabel->setText(TextOr(m, ScreenDlgSection, QStringLiteral("ScreenAttributes"), "屏幕属性"));
}

QString ScreenInfoPanel::AttributesText(int widthDots, int heightDots, const QString &colourName, qint64 sizeBytes,
                                        const QString &romSizeText)
{
    // Up to exactly 1 MiB the size is given in KB: 1048576 bytes gives 1024.00KB, while 2097152
    // gives 2.00MBytes.
    const QString size = sizeBytes <= 1048576
                             ? QString::asprintf("%.2fKB", double(sizeBytes) / 1024.0)
                             : QString::asprintf("%.2fMBytes", double(sizeBytes) / 1024.0 / 1024.0);
    // Example: 128, 32, a colour name, 3072 bytes and storage text 4 give 128*32, the name, then
    // 3.00KB/4MBytes.
    return QString::asprintf("%d*%d", widthDots, heightDots) + QLatin1Char(' ') + colourName + QLatin1Char(' ')
           + size + QLatin1Char('/') + romSizeText + QStringLiteral("MBytes");
}

void ScreenInfoPanel::Refresh()
{
    // A QPointer document that has been destroyed reads as null, so the panel clears its values.
    const Screen *screen = m_document ? m_document->screen(m_document->CurrentScreen()) : nullptr;
    if (!screen) {
        m_cardValue->clear();
        m_commValue->clear();
        m_attributesValue->clear();
        return;
    }
    const LedConfig config;
    // Screen sizes are stored at the document's zoom; dividing by it (at least 1) gives LED dots,
    // so width 256 at zoom 2 shows 128.
    const int zoom = qMax(1, m_document->zoom());
    // Controller 0 shows no card name.
    m_cardValue->setText(screen->Controller == 0 ? QString() : config.CardSection(screen->Controller));
    m_commValue->setText(CommModeName(m_messenger, screen->CommMode));
    const QString colourKey = QStringLiteral("ScreenColor%1").arg(screen->Colors);
    // The colour name comes from the ScreenColor key for the colour count, or from the built-in
    // names when the language has none.
    const QString colourName = m_messenger ? m_messenger->Text(ScreenDlgSection, colourKey) : QString();
    const qint64 estimate = EstimatedSize(*m_document, m_document->CurrentScreen());
    m_attributesValue->setText(AttributesText(screen->Width / zoom, screen->Height / zoom,
                                              colourName.isEmpty() ? BuiltInColourName(screen->Colors) : colourName,
                                              estimate, config.RomSizeText(screen->Controller)));
    // The same estimate the check before sending uses warns while the operator edits.
    const double romBytes = config.RomSizeMegabytes(screen->Controller) * 1024.0 * 1024.0;
    // A screen estimated at 5 MiB against a 4 MB card gives 5242880 > 4194304, so it is flagged;
    // any estimate over the format's length field is also flagged, even when the card is larger.
    const bool tooLarge = double(estimate) > romBytes || estimate > qint64(ScreenDataBuilder::MaxLengthField);
    const QString warning = !tooLarge ? QString()
                            : LanguageTextOr(m_messenger, QStringLiteral("Prompt"),
                                             "TheProgramIsTooLargeToExceedTheInvalidStorageSpace",
                                             "节目过大，超出控制卡存储空间！");
    // The tooltip is both the visible warning and the value sizeWarning reports; an empty string
    // clears both the tooltip and the red style.
    m_attributesValue->setToolTip(warning);
    m_attributesValue->setStyleSheet(tooLarge ? QStringLiteral("color: rgb(200, 0, 0);") : QString());
}

QString ScreenInfoPanel::sizeWarning() const { return m_attributesValue->toolTip(); }

QString ScreenInfoPanel::cardText() const { return m_cardValue->text(); }
QString ScreenInfoPanel::commModeText() const { return m_commValue->text(); }
QString ScreenInfoPanel::attributesText() const { return m_attributesValue->text(); }
