#pragma once

#include "model/item.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

// An animated picture (type 8): the frames of a GIF, each drawn scaled to the item;
// every frame is a page of the item's data and stays for the residence time. The
// GIF is used where it lies (not copied). The area owns it.
// Formerly CAnimationInfo.
class AnimationItem : public Item
{
public:
    static constexpr int PropertyCount = 3;
    static constexpr int DefaultResidenceTimeMs = 50;
    static constexpr int MaxResidenceTimeMs = 255;
    // Frames read from one file at the most (the header's count field is 16 bits),
    // and pixels of all frames together.
    static constexpr int MaxFrames = 65535;
    static constexpr qint64 MaxTotalPixels = qint64(64) * 1024 * 1024;

    AnimationItem();

    // Reads every frame of the GIF file at `path` (resolved from the data directory when
    // relative) and makes it the item's animation; the path is stored as given. False
    // (and nothing changed) for a missing, corrupt, truncated or empty file, and for
    // one beyond the limits above.
    bool Load(const QString &path);
    // Takes the frames and the path of `loaded` (an item that has loaded its file),
    // keeping this item's own settings.
    void TakeFrames(AnimationItem &&loaded);
    // Loads the animation of the item's own path (the project file reader); without
    // a readable file the item has no frames.
    bool LoadMedia() override;

    // Recreates the bitmaps when the item's size changed, draws frame 0, sets the
    // current frame to 0 and the page count to the frame count (-1 and null bitmaps
    // without frames or item size).
    void Draw() override;
    // Every frame drawn and packed in whole-plane order, one after another: frame
    // count x one frame's planes. 0 (an empty block) without frames.
    int EncodeData(std::vector<quint8> &out) const override;
    // 3 strings: residence time, path, colour negate.
    void ExchangeProperties(QStringList &properties, bool store) override;
    std::unique_ptr<Item> Clone() const override { return std::make_unique<AnimationItem>(*this); }
    int frameIntervalMs() const override { return residenceTimeMs; }
    // Draws frame `page` (the frame shown by the page buttons and the preview).
    void ShowPage(int page) override;

    // Draws frame `index` scaled to the item into the content bitmap and copies it to
    // the frame bitmap; an index outside 0 .. count - 1 draws nothing.
    void DrawFrame(int index);
    int frameCount() const { return int(m_frames.size()); }
    bool isAnimated() const { return frameCount() > 1; }
    // The residence time of a typed value: 0-255 ms.
    static int CorrectResidenceTimeMs(qint64 typedMs);

    int residenceTimeMs = DefaultResidenceTimeMs;

private:
    // Draws frame `index` scaled to the whole of `target`.
    void DrawScaledFrame(int index, QImage &target) const;

    std::vector<QImage> m_frames;   // Format_RGB32, at the GIF's own size
    QSize m_lastItemSize{0, 0};
};
