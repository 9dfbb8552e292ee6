#include "items/animationitem.h"

#include "items/packplanes.h"
#include "items/picturefile.h"
#include "model/effectcode.h"
#include "persistence/mediafiles.h"
#include "persistence/safefile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

int NumberOf(const QString &s)
{
    return s.trimmed().toInt();
}

// Walks the blocks of a GIF file and counts its images; -1 when the file ends before
// its trailer or a block is malformed. The decoder quietly drops a last frame that
// was cut off, so a truncated file is found here.
//
//   "GIF87a"/"GIF89a", logical screen: width, height (16 bits), flags, background,
//   aspect; global colour table of 3 x 2^(flags & 7 + 1) bytes when flags & 0x80;
//   then blocks: 0x21 label sub-blocks (extension), 0x2C image (9 bytes of position,
//   size and flags, local colour table as above, LZW code size, sub-blocks), 0x3B end.
//   Sub-blocks: a length byte and that many bytes, up to a length of 0.
int GifImageCount(const QByteArray &bytes)
{
    qsizetype at = 13;
    if (bytes.size() < at || !(bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")))
        return -1;
    const auto byteAt = [&](qsizetype i) { return i < bytes.size() ? int(quint8(bytes[i])) : -1; };
    const auto skipColourTable = [&](int flags) {
        if (flags & 0x80)
            at += 3 * (qsizetype(1) << ((flags & 7) + 1));
    };
    const auto skipSubBlocks = [&]() {
        for (;;) {
            const int length = byteAt(at);
            if (length < 0)
                return false;
            at += 1 + length;
            if (length == 0)
                return true;
        }
    };
    skipColourTable(byteAt(10));
    int images = 0;
    for (;;) {
        switch (byteAt(at)) {
        case 0x3B:
            return images;
        case 0x21:
            at += 2;
            if (!skipSubBlocks())
                return -1;
            break;
        case 0x2C: {
            const int flags = byteAt(at + 9);
            if (flags < 0)
                return -1;
            at += 10;
            skipColourTable(flags);
            if (byteAt(at) < 0)
                return -1;
            at += 1;
            if (!skipSubBlocks())
                return -1;
            ++images;
            break;
        }
        default:
            return -1;
        }
    }
}

} // namespace

AnimationItem::AnimationItem() : Item(KindAnimation) {}

int AnimationItem::CorrectResidenceTimeMs(qint64 typedMs)
{
    return int(qBound(qint64(0), typedMs, qint64(MaxResidenceTimeMs)));
}

bool AnimationItem::Load(const QString &path)
{
    FileReadResult file = ReadRegularFile(MediaFiles::Resolve(path), FileLimits::MediaBytes);
    if (!file.ok())
        return false;
    QByteArray &bytes = file.bytes;
    const int imageCount = GifImageCount(bytes);
    if (imageCount < 1)
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    reader.setAllocationLimit(int(MaxTotalPixels * 4 / (1024 * 1024)));
    if (!reader.canRead())
        return false;
    const QSize announced = reader.size();
    if (announced.isValid()
        && (announced.width() > PictureFile::MaxSideDots || announced.height() > PictureFile::MaxSideDots))
        return false;
    std::vector<QImage> frames;
    qint64 pixels = 0;
    // The reader gives every frame at the animation's full size, composed as shown.
    while (reader.canRead()) {
        const QImage frame = reader.read();
        // A frame that cannot be decoded (a corrupt or truncated file) refuses the whole file.
        if (frame.isNull())
            return false;
        pixels += qint64(frame.width()) * frame.height();
        if (int(frames.size()) >= MaxFrames || pixels > MaxTotalPixels)
            return false;
        frames.push_back(PictureFile::OnBlack(frame));
        if (frames.back().isNull())
            return false;
    }
    if (int(frames.size()) != imageCount)
        return false;
    AnimationItem loaded;
    loaded.m_frames = std::move(frames);
    loaded.text = path;
    TakeFrames(std::move(loaded));
    return true;
}

void AnimationItem::TakeFrames(AnimationItem &&loaded)
{
    m_frames = std::move(loaded.m_frames);
    text = loaded.text;
    m_lastItemSize = QSize(0, 0);
    contentBitmap = QImage();
    frameBitmap = QImage();
    pageCount = frameCount();
    currentPage = 0;
}

bool AnimationItem::LoadMedia()
{
    if (!text.isEmpty() && Load(text))
        return true;
    m_frames.clear();
    return false;
}

void AnimationItem::Draw()
{
    const QSize itemSize(widthDots(), heightDots());
    currentPage = 0;
    if (m_frames.empty() || itemSize.isEmpty()) {
        contentBitmap = QImage();
        frameBitmap = QImage();
        pageCount = -1;
        return;
    }
    if (itemSize != m_lastItemSize || contentBitmap.isNull() || frameBitmap.isNull()) {
        if (!ResetBitmaps(itemSize.width(), itemSize.height())) {
            pageCount = -1;
            return;
        }
        m_lastItemSize = itemSize;
    }
    DrawFrame(0);
    pageCount = frameCount();
}

void AnimationItem::DrawScaledFrame(int index, QImage &target) const
{
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target.rect(), m_frames[size_t(index)]);
}

void AnimationItem::DrawFrame(int index)
{
    if (index < 0 || index >= frameCount() || contentBitmap.isNull() || frameBitmap.isNull())
        return;
    DrawScaledFrame(index, contentBitmap);
    QPainter painter(&frameBitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, contentBitmap);
    currentPage = index;
}

void AnimationItem::ShowPage(int page)
{
    if (frameCount() > 0)
        DrawFrame(qBound(0, page, frameCount() - 1));
}

int AnimationItem::EncodeData(std::vector<quint8> &out) const
{
    if (m_frames.empty() || contentBitmap.isNull())
        return 0;
    const PlanePacking packing = PlanePacking::Of(*this);
    // Each frame is drawn into a bitmap of the encoder's own: the item, and the
    // frame the preview shows, stay as they are.
    QImage frame(contentBitmap.size(), QImage::Format_RGB32);
    if (frame.isNull())
        return 0;
    std::vector<quint8> packed;
    qint64 appended = 0;
    for (int i = 0; i < frameCount(); ++i) {
        DrawScaledFrame(i, frame);
        const int count = PackPlanes(frame, packed, true, packing);
        if (count == 0)
            return 0;
        out.insert(out.end(), packed.begin(), packed.end());
        appended += count;
    }
    return int(appended);
}

void AnimationItem::ExchangeProperties(QStringList &properties, bool store)
{
    if (store) {
        properties = QStringList{QString::number(residenceTimeMs), text, QString::number(colorNegate)};
        return;
    }
    if (properties.size() != PropertyCount)
        return;
    residenceTimeMs = CorrectResidenceTimeMs(NumberOf(properties[0]));
    text = properties[1];
    colorNegate = NumberOf(properties[2]) != 0 ? 1 : 0;
}
