/*
 * Shows an area's rectangle as four LED-dot fields. The stored rectangle is in zoomed units:
 * Refresh divides it by the document zoom, and each field edit multiplies back by the zoom before
 * going to LayoutEditing::ApplyAreaRect. X is clamped so the area stays inside the window's client
 * rectangle. Y and height are clamped to the area limit, and width to the client rectangle's right
 * edge. m_reading makes the change handlers ignore values that arrive while a value is being shown
 * or a rectangle applied. X and width step by HorizontalStepDots and are rounded when editing
 * finishes; Y and height step by one dot.
 */
#include "shell/areapositionfields.h"

#include "model/area.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "persistence/messenger.h"
#include "model/layoutediting.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

const QString CommonSection = QStringLiteral("MyBottomView/Common");
// Upper bound of every field, in LED dots.
constexpr int MaxCoordinateDots = 65535;

// The minimum is 0 for X and Y, and the smallest allowed size for width and height.
QSpinBox *MakeField(int minimum, int stepDots, QWidget *parent)
{
    auto *field = new QSpinBox(parent);
    field->setRange(minimum, MaxCoordinateDots);
    field->setSingleStep(stepDots);
    return field;
}

} // namespace

AreaPositionFields::AreaPositionFields(ProjectDocument *document, QWidget *parent)
    : QGroupBox(QStringLiteral("位置"), parent)
    , m_document(document)
    , m_xLabel(new QLabel(QStringLiteral("X坐标"), this))
    , m_yLabel(new QLabel(QStringLiteral("Y坐标"), this))
    , m_widthLabel(new QLabel(QStringLiteral("宽度"), this))
    , m_heightLabel(new QLabel(QStringLiteral("高度"), this))
    , m_x(MakeField(0, HorizontalStepDots, this))
    , m_y(MakeField(0, 1, this))
    , m_width(MakeField(MinWidthDots, HorizontalStepDots, this))
    , m_height(MakeField(MinHeightDots, 1, this))
{
    Q_ASSERT(document);
    setObjectName(QStringLiteral("positionFields"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_xLabel, 0, 0);
    layout->addWidget(m_x, 0, 1);
    layout->addWidget(m_yLabel, 0, 2);
    layout->addWidget(m_y, 0, 3);
    layout->addWidget(m_widthLabel, 1, 0);
    layout->addWidget(m_width, 1, 1);
    layout->addWidget(m_heightLabel, 1, 2);
    layout->addWidget(m_height, 1, 3);

    connect(m_x, &QSpinBox::valueChanged, this, &AreaPositionFields::ChangeX);
    connect(m_y, &QSpinBox::valueChanged, this, &AreaPositionFields::ChangeY);
    connect(m_width, &QSpinBox::valueChanged, this, &AreaPositionFields::ChangeWidth);
    connect(m_height, &QSpinBox::valueChanged, this, &AreaPositionFields::ChangeHeight);
    // Only the horizontal fields are rounded, because the 8-dot columns run across.
    connect(m_x, &QSpinBox::editingFinished, this, [this] { RoundField(m_x); });
    connect(m_width, &QSpinBox::editingFinished, this, [this] { RoundField(m_width); });

    // The area moved elsewhere (dragged, expanded, aligned, rescaled): show it.
    connect(document, &ProjectDocument::areaChanged, this, [this](const Area *area) {
        // Only a change to this panel's own area is shown.
        if (m_document && area == m_document->area(m_areaNode))
            Refresh();
    });
    // The dots shown depend on the zoom, so a zoom change re-reads all four fields.
    connect(document, &ProjectDocument::zoomChanged, this, [this] { Refresh(); });
    SetArea(NoNode);
}

void AreaPositionFields::SetArea(NodeId areaNode)
{
    m_areaNode = areaNode;
    Refresh();
}

void AreaPositionFields::Refresh()
{
    const Area *area = m_document ? m_document->area(m_areaNode) : nullptr;
    setEnabled(area != nullptr);
    if (!area)
        return;
    // The zoom is at least 1, so the division is defined; for example, left 160 at zoom 2 shows
    // 80.
    const int z = qMax(1, m_document->zoom());
    Show(m_x, area->rect.left / z);
    Show(m_y, area->rect.top / z);
    Show(m_width, area->rect.width() / z);
    Show(m_height, area->rect.height() / z);
}

void AreaPositionFields::Show(QSpinBox *field, int dots)
{
    // An unchanged value is left alone, so that a number being typed stays as it is.
    if (field->value() == dots)
        return;
    // setValue here sends no valueChanged, so showing a value never re-applies it.
    const QSignalBlocker blocker(field);
    m_reading = true;
    field->setValue(dots);
    m_reading = false;
}

void AreaPositionFields::Retitle(const Messenger &messenger)
{
    if (!messenger.document().IsLoaded())
        return;   // without a language file the built-in texts stay
    const auto common = [&](const char *key) { return messenger.Text(CommonSection, QLatin1String(key)); };
    setTitle(common("Location"));
    m_xLabel->setText(common("X-coordinate"));
    m_yLabel->setText(common("Y-coordinate"));
    m_widthLabel->setText(common("Width"));
    m_heightLabel->setText(common("Height"));
}

void AreaPositionFields::Nudge(int dxDots, int dyDots)
{
    // Goes through setValue, so a nudge takes the same ChangeX/ChangeY path and clamping as a
    // typed value.
    if (!m_document || !m_document->area(m_areaNode))
        return;
    if (dxDots != 0)
        m_x->setValue(m_x->value() + dxDots);
    if (dyDots != 0)
        m_y->setValue(m_y->value() + dyDots);
}

bool AreaPositionFields::BorderShown() const
{
    // The area is re-rendered on a move only when its program draws a border band.
    return LayoutEditing::BorderBandOf(*m_document, m_document->parentOf(m_areaNode)) > 0;
}

void AreaPositionFields::Apply(const Rect &rect, bool rerender)
{
    const Area *area = m_document->area(m_areaNode);
    // An unchanged rectangle causes no document edit.
    if (!area || rect == area->rect)
        return;
    m_reading = true;
    LayoutEditing::ApplyAreaRect(*m_document, m_areaNode, rect, rerender);
    m_reading = false;
}

void AreaPositionFields::ChangeX(int xDots)
{
    const Area *area = m_document ? m_document->area(m_areaNode) : nullptr;
    if (!area || m_reading)
        return;
    const int z = qMax(1, m_document->zoom());
    const Rect client = LayoutEditing::ClientRectOf(*m_document, m_areaNode);
    const int w = area->rect.width();
    // Past the window's right edge the field takes the largest X that fits.
    const int left = LayoutEditing::ClampedLeft(xDots, z, w, client.right);
    Show(m_x, left / z);
    Apply(Rect{left, area->rect.top, left + w, area->rect.bottom}, BorderShown());
}

void AreaPositionFields::ChangeY(int yDots)
{
    const Area *area = m_document ? m_document->area(m_areaNode) : nullptr;
    if (!area || m_reading)
        return;
    const int z = qMax(1, m_document->zoom());
    const int h = area->rect.height();
    // The lower edge is limited by AreaLimitOf, which lies above the lower border band.
    const int top = LayoutEditing::ClampedTop(yDots, z, h, LayoutEditing::AreaLimitOf(*m_document, m_areaNode));
    Show(m_y, top / z);
    Apply(Rect{area->rect.left, top, area->rect.right, top + h}, BorderShown());
}

void AreaPositionFields::ChangeWidth(int widthDots)
{
    ChangeSize(m_width, widthDots, MinWidthDots, true);
}

void AreaPositionFields::ChangeHeight(int heightDots)
{
    ChangeSize(m_height, heightDots, MinHeightDots, false);
}

void AreaPositionFields::ChangeSize(QSpinBox *field, int dots, int minimumDots, bool horizontal)
{
    const Area *area = m_document ? m_document->area(m_areaNode) : nullptr;
    // Values below the minimum are ignored, so the area does not shrink while a number is half
    // typed.
    if (!area || m_reading || dots < minimumDots)
        return;
    const int z = qMax(1, m_document->zoom());
    // The right edge stops at the window's, the bottom at the lower border band.
    const int start = horizontal ? area->rect.left : area->rect.top;
    const int end = horizontal ? LayoutEditing::ClientRectOf(*m_document, m_areaNode).right
                               : LayoutEditing::AreaLimitOf(*m_document, m_areaNode).bottom;
    // The sum is done in 64 bits because 65535 dots times a large zoom can overflow int. For
    // example, with start 100, end 300, zoom 2 and 120 dots: 100 + 240 > 300, so dots becomes 100
    // and the right edge is 300.
    if (qint64(start) + qint64(dots) * z > end) {
        dots = (end - start) / z;
        Show(field, dots);
        // If even the space left is below the minimum, nothing changes.
        if (dots < minimumDots)
            return;
    }
    // Only the right or bottom edge moves; the left and top stay put.
    Rect resized = area->rect;
    (horizontal ? resized.right : resized.bottom) = start + dots * z;
    // A size change always re-renders the content.
    Apply(resized, true);
}

void AreaPositionFields::RoundField(QSpinBox *field)
{
    // At every zoom the LED-dot value goes to the nearest multiple of 8, so that
    // the area keeps to the controller's 8-dot columns.
    const int rounded = LayoutEditing::RoundToStep(field->value());
    // setValue here goes through ChangeX or ChangeWidth, so the rounded value is clamped and
    // applied like a typed one.
    if (rounded != field->value() && m_document && m_document->area(m_areaNode))
        field->setValue(rounded);
}
