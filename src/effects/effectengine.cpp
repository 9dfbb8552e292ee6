/*
 * Runs one content-to-frame effect. Setup binds a content image and a frame image, both brought to
 * Format_RGB32, and Init derives the page count and the step range for the effect code. Each Step
 * paints one frame through the painter table with a PaintContext that shares the colour, the
 * snowflakes and the random source, then advances the step value, or the page when the range ends.
 * Step sets m_pageDone at each page end and m_allDone after the last page.
 */
#include "effects/effectengine.h"

#include "effects/effectpainters.h"
#include "effects/framedrawing.h"

#include <algorithm>

namespace {

constexpr int LastPage = 5;
constexpr int MaxRandomDraws = 1000;

} // namespace

EffectEngine::EffectEngine()
{
    // The default random source. SetRandom can replace it, and passing an empty function there
    // restores this one.
    m_randomBelow = [this](int bound) { return m_generator.Below(bound); };
}

void EffectEngine::Setup(const QImage *content, QImage *frame, int effect, int colourIndex)
{
    Q_ASSERT(content && frame);
    m_content = content;
    if (content && content->format() != QImage::Format_RGB32) {
        // The converted copy is held by the engine so that m_content stays valid; the caller's
        // content image is left as it was.
        m_convertedContent = content->convertToFormat(QImage::Format_RGB32);
        m_content = &m_convertedContent;
    }
    m_frame = frame;
    if (frame && frame->format() != QImage::Format_RGB32)
        *frame = frame->convertToFormat(QImage::Format_RGB32);
    m_contentWidthDots = m_content ? m_content->width() : 0;
    m_contentHeightDots = m_content ? m_content->height() : 0;
    m_widthDots = frame ? frame->width() : 0;
    m_heightDots = frame ? frame->height() : 0;
    m_effect = effect;
    // An index outside 0-6 keeps the previous colour.
    if (const auto colour = EffectColourOf(colourIndex))
        m_effectColour = *colour;
    m_pageDone = false;
    m_allDone = false;
    Init();
}

void EffectEngine::Init()
{
    m_page = 0;
    Init(m_effect);
}

void EffectEngine::Init(int code)
{
    const int w = m_widthDots, h = m_heightDots;
    // Other codes get one page per frame-sized area of content, truncated. Content 128 × 64 on a
    // 64 × 32 frame gives 8192 ÷ 2048 = 4 pages; qint64 keeps the products from overflowing.
    if (IsContinuousMove(m_effect) || m_effect > 24)
        m_pages = 1;
    else
        m_pages = (w > 0 && h > 0) ? int(qint64(m_contentHeightDots) * m_contentWidthDots / (qint64(h) * w)) : 0;
    // The current m_step is passed in before the range's own step replaces it.
    const EffectRange range = EffectRange::Of(code, w, h, m_contentWidthDots, m_contentHeightDots, m_step);
    m_start = range.start;
    m_end = range.end;
    m_step = range.step;
    m_stepValue = m_start;
    if (code == 34 || code == 35)
        CreateSnowflakes();
}

void EffectEngine::CreateSnowflakes()
{
    Reseed();
    const int w = m_widthDots, h = m_heightDots;
    m_snowflakes.clear();
    m_snowflakes.reserve(std::max(0, w / 2));
    for (int i = 0; i < w / 2; ++i) {
        Snowflake flake;
        // Positions are drawn in hundredths of the frame: with w 64, a draw of 50 gives x 32.
        // There are w ÷ 2 flakes, with size 0-2 and sway 0-20.
        flake.x = RandomBelow(100) * w / 100;
        flake.y = RandomBelow(100) * h / 100;
        flake.homeX = flake.x;
        flake.size = RandomBelow(3);
        flake.sway = RandomBelow(21);
        flake.direction = 1;
        flake.colour = m_effectColour;
        m_snowflakes.push_back(flake);
    }
}

void EffectEngine::SetRandom(std::function<int(int)> below, std::function<void()> reseed)
{
    if (below)
        m_randomBelow = std::move(below);
    else
        m_randomBelow = [this](int bound) { return m_generator.Below(bound); };
    m_reseed = std::move(reseed);
}

void EffectEngine::Reseed()
{
    if (m_reseed)
        m_reseed();
}

bool EffectEngine::HasSurfaces() const
{
    return m_content && m_frame && m_widthDots > 0 && m_heightDots > 0;
}

void EffectEngine::Step(std::optional<int> page, std::optional<int> value)
{
    m_pageDone = false;
    m_allDone = false;
    if (!HasSurfaces())
        return;
    const bool continuous = IsContinuousMove(m_effect);
    // Continuous moves, and effect 27 after its first step, paint over the previous frame instead
    // of a cleared one.
    if (!(m_effect == 27 && m_stepValue != m_start) && !continuous)
        m_frame->fill(FrameDrawing::Black);
    if (page)
        m_page = *page;
    if (value)
        m_stepValue = *value;
    m_page = std::clamp(m_page, 0, LastPage);

    const int w = m_widthDots, h = m_heightDots;
    int x0 = 0, y0 = 0;
    if (!continuous) {
        // A content narrower than the frame still holds one page per row.
        const int perRow = std::max(1, m_contentWidthDots / w);
        y0 = (m_page / perRow) * h;
        x0 = w * (m_page % perRow);
    }

    int code = m_effect;
    if (m_effect == 2) {
        // A new code is drawn only at the start of each page and reused until its range ends.
        if (m_stepValue == m_start) {
            Reseed();
            // A generator that kept giving excluded codes would hang the caller; after
            // enough draws the page simply plays statically.
            int choice = 1;
            for (int draws = 0; draws < MaxRandomDraws; ++draws) {
                const int drawn = RandomBelow(24);
                if (drawn != 2 && !IsContinuousMove(drawn)) {
                    choice = drawn;
                    break;
                }
            }
            m_randomChoice = choice;
            Init(choice);
        }
        code = m_randomChoice;
    }

    PaintContext context{*m_content, *m_frame, x0, y0, w, h, m_stepValue, range(), m_effectColour,
                         m_snowflakes, m_randomBelow, m_reseed};
    // The clamp keeps any code within the table's indices 0-255.
    EffectPainterTable()[std::clamp(code, 0, 255)](context);

    if (range().NotYetAtEnd(m_stepValue)) {
        m_stepValue += m_step;
        return;
    }
    ++m_page;
    m_pageDone = true;
    m_stepValue = m_start;
    if (m_page < m_pages)
        return;
    m_allDone = true;
    m_page = 0;
    // Codes 25 and above end on a static copy of the content's top-left frame-sized block.
    if (m_effect >= 25) {
        m_frame->fill(FrameDrawing::Black);
        FrameDrawing::CopyBlock(*m_frame, 0, 0, *m_content, 0, 0, w, h);
    }
}

std::vector<int> EffectEngine::FrameSequenceOf(int code, int widthDots, int heightDots, int contentWidthDots,
                                               int contentHeightDots)
{
    return EffectRange::Of(code, widthDots, heightDots, contentWidthDots, contentHeightDots).FrameSequence();
}

std::optional<QRgb> EffectEngine::EffectColourOf(int colourIndex)
{
    static const QRgb colours[] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0), qRgb(0, 0, 255),
                                   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    if (colourIndex < 0 || colourIndex > 6)
        return std::nullopt;
    return colours[colourIndex];
}
