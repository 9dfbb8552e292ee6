#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Reading pictures for picture items: JPEG, BMP, PNG, GIF (its first frame) and
// TIFF through Qt's image readers, whatever the file's extension says.
namespace PictureFile {

// The largest picture read, in pixels either way, and in all.
constexpr int MaxSideDots = 32767;
constexpr qint64 MaxPixels = qint64(64) * 1024 * 1024;

// The picture in `path` as Format_RGB32, transparent parts on black. Nothing for a
// missing, unreadable, non-regular, truncated or corrupt file, and for a picture larger than
// the limits above (checked from the header before anything is decoded).
std::optional<QImage> Load(const QString &path);

// `image` as Format_RGB32 with transparent parts drawn on black.
QImage OnBlack(const QImage &image);

} // namespace PictureFile
