#pragma once

#include "effects/effectrandom.h"
#include "effects/effectrange.h"
#include "effects/snowflake.h"

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

// Paints, frame by frame, what a display effect (codes 1–59) does to the pages of an
// item's content. Each preview area owns one engine and steps it on a timer; the item
// encoder runs a temporary engine through an effect's frame sequence. The engine draws
// into the frame image it is given and reads the content image; it owns neither.
// Everything is in LED dots; both images are Format_RGB32.
class EffectEngine
{
public:
    EffectEngine();

    // Does not take ownership of content or frame; both must stay alive while the
    // engine is stepped. The frame size is the item size W × H, the content size is
    // CW × CH. Sets the effect colour from colourIndex, clears both flags and calls Init().
    void Setup(const QImage *content, QImage *frame, int effect, int colourIndex);

    // Sets the page count and, with no code, goes back to page 0 and takes the range of
    // the engine's own effect; with a code, takes that code's range (effect 2 uses this
    // for the effect it picked). The step value becomes start either way.
    void Init();
    void Init(int code);

    // Paints one frame into the frame image and advances. An empty page or value keeps
    // the engine's own; the preview passes neither, the encoder passes page 0 and each
    // value of the frame sequence in turn.
    void Step(std::optional<int> page = std::nullopt, std::optional<int> value = std::nullopt);

    // The random numbers of effects 2, 27, 34 and 35. below(n) returns 0 … n − 1;
    // reseed (may be empty) is called where a fresh random pattern starts (effect 2 at
    // each page start, effect 27 on every frame, effects 34 and 35 in Init) and is the
    // place for a clock-seeded caller to reseed. By default a fixed-seed EffectRandom
    // runs on without reseeding, so the same input always gives the same frames.
    void SetRandom(std::function<int(int)> below, std::function<void()> reseed = {});

    // The values of s the encoder passes to Step for the current range.
    std::vector<int> FrameSequence() const { return range().FrameSequence(); }
    // The frame sequence of an effect for a frame and content size, without an engine.
    static std::vector<int> FrameSequenceOf(int code, int widthDots, int heightDots, int contentWidthDots,
                                            int contentHeightDots);
    // Effect colour of a colour index: 0 red, 1 green, 2 yellow, 3 blue, 4 magenta,
    // 5 cyan, 6 white; other indexes give nothing (the colour stays as it was).
    static std::optional<QRgb> EffectColourOf(int colourIndex);

    int effect() const { return m_effect; }
    int page() const { return m_page; }
    int pages() const { return m_pages; }
    int stepValue() const { return m_stepValue; }
    EffectRange range() const { return {m_start, m_end, m_step}; }
    bool pageDone() const { return m_pageDone; }
    bool allDone() const { return m_allDone; }
    int randomChoice() const { return m_randomChoice; }
    QRgb effectColour() const { return m_effectColour; }
    const std::vector<Snowflake> &snowflakes() const { return m_snowflakes; }
    int widthDots() const { return m_widthDots; }
    int heightDots() const { return m_heightDots; }

private:
    bool HasSurfaces() const;
    int RandomBelow(int bound) { return m_randomBelow(bound); }
    void Reseed();
    void CreateSnowflakes();

    const QImage *m_content = nullptr;
    QImage m_convertedContent; // used when the content was not Format_RGB32
    QImage *m_frame = nullptr;
    int m_contentWidthDots = 0;
    int m_contentHeightDots = 0;
    int m_widthDots = 0;
    int m_heightDots = 0;

    int m_effect = 1;
    int m_page = 0;
    int m_pages = 1;
    int m_stepValue = 0;
    int m_start = 0;
    int m_end = 0;
    int m_step = 2;
    bool m_pageDone = false;
    bool m_allDone = false;
    int m_randomChoice = 1;
    QRgb m_effectColour = 0xffff0000u;
    std::vector<Snowflake> m_snowflakes;

    EffectRandom m_generator;
    std::function<int(int)> m_randomBelow;
    std::function<void()> m_reseed;
};
