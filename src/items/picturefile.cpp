/*
 * Loads a picture file under size limits, checked both from the header and after decoding, and
 * draws any transparency onto black so that each loaded result is RGB32.
 */
#include "items/picturefile.h"

#include "persistence/safefile.h"

#include <QImageReader>
#include <QPainter>

namespace PictureFile {

namespace {

// Four bytes per pixel at the pixel limit, 64 Mi x 4, gives the reader a 256 MB allocation limit.
constexpr int AllocationLimitMegabytes = int(MaxPixels * 4 / (1024 * 1024));

bool WithinLimits(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= MaxSideDots && size.height() <= MaxSideDots
           && qint64(size.width()) * size.height() <= MaxPixels;
}

} // namespace

QImage OnBlack(const QImage &image)
{
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage result(image.size(), QImage::Format_RGB32);
    if (result.isNull())
        return {};
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    return result;
}

std::optional<QImage> Load(const QString &path)
{
    // A device or a FIFO named like a picture is never opened.
    if (CheckRegularFile(path, FileLimits::MediaBytes) != FileError::None)
        return std::nullopt;
    QImageReader reader(path);
    reader.setAllocationLimit(AllocationLimitMegabytes);
    // Orientation metadata is not applied, so the pixels are used as stored.
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return std::nullopt;
    // A header that claims an enormous picture is refused before decoding.
    const QSize announced = reader.size();
    // A reader that announces no size is not refused here; the decoded size is checked below
    // instead.
    if (announced.isValid() && !WithinLimits(announced))
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull() || !WithinLimits(image.size()))
        return std::nullopt;
    QImage result = OnBlack(image);
    if (result.isNull())
        return std::nullopt;
    return result;
}

} // namespace PictureFile
