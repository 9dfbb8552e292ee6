// Pictures and animations: scaling and tiling a 4000 x 3000 JPEG into a 256 x 64
// item, and encoding a 200-frame GIF, each beside decoding the same file alone, so
// the cost of the item's own work reads off as the difference.
#include "items/animationitem.h"
#include "items/pictureitem.h"
#include "items/picturefile.h"
#include "model/effectcode.h"

#include "gifwriter.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QTemporaryDir &Folder()
{
    static const QTemporaryDir folder;
    return folder;
}

// A photo-like 4000 x 3000 JPEG (gradients and shapes, so it compresses as a photo would).
const QString &JpegPath()
{
    static const QString path = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(0.5, Qt::yellow);
        gradient.setColorAt(1, Qt::darkRed);
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 400; ++i)
            painter.fillRect((i * 97) % 3900, (i * 61) % 2900, 40 + i % 60, 30 + i % 50, QColor::fromHsv(i % 360, 200, 220));
        painter.end();
        const QString file = Folder().filePath(QStringLiteral("photo.jpg"));
        QImageWriter(file, "jpeg").write(image);
        return file;
    }();
    return path;
}

// A 200-frame 256 x 64 GIF of a bar moving across.
const QString &GifPath()
{
    static const QString path = [] {
        std::vector<QImage> frames;
        for (int i = 0; i < 200; ++i) {
            QImage frame(256, 64, QImage::Format_RGB32);
            frame.fill(Qt::black);
            QPainter painter(&frame);
            painter.fillRect((i * 5) % 256, 8, 24, 48, i % 2 ? Qt::red : Qt::green);
            painter.end();
            frames.push_back(frame);
        }
        const QString file = Folder().filePath(QStringLiteral("bar.gif"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(WriteGif(frames, 4));
        return file;
    }();
    return path;
}

void BM_DecodeJpegAlone(benchmark::State &state)
{
    const QString &path = JpegPath();
    for (auto _ : state) {
        std::optional<QImage> picture = PictureFile::Load(path);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_DecodeJpegAlone)->Unit(benchmark::kMillisecond);

// Decoding, then scaling by the zoom mode and tiling into pages of 256 x 64.
void BM_DecodeScaleAndTileJpeg(benchmark::State &state)
{
    const QString &path = JpegPath();
    const int zoom = int(state.range(0));
    for (auto _ : state) {
        PictureItem item(KindPicture);
        item.SetItemSize(256, 64);
        item.effect = StaticEffect;
        item.zoomMode = zoom;
        item.sourceBitmap = *PictureFile::Load(path);
        item.Render();
        benchmark::DoNotOptimize(item.contentBitmap);
    }
}
BENCHMARK(BM_DecodeScaleAndTileJpeg)->Arg(ZoomOriginal)->Arg(ZoomToHeight)->Arg(ZoomToItem)->Unit(benchmark::kMillisecond);

void BM_DecodeGifAlone(benchmark::State &state)
{
    const QString &path = GifPath();
    for (auto _ : state) {
        AnimationItem item;
        benchmark::DoNotOptimize(item.Load(path));
    }
}
BENCHMARK(BM_DecodeGifAlone)->Unit(benchmark::kMillisecond);

// Decoding, then drawing and packing every frame for a two-colour screen.
void BM_DecodeAndEncodeGif(benchmark::State &state)
{
    const QString &path = GifPath();
    for (auto _ : state) {
        AnimationItem item;
        item.SetItemSize(256, 64);
        item.renderContext.colors = 1;
        item.Load(path);
        item.Render();
        std::vector<quint8> out;
        benchmark::DoNotOptimize(item.EncodeData(out));
    }
}
BENCHMARK(BM_DecodeAndEncodeGif)->Unit(benchmark::kMillisecond);

} // namespace
