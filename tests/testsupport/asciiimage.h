#pragma once

#include <QImage>

#include <string>
#include <vector>

// Pictures as rows of characters, so that a failing pixel test shows the picture:
// '.' off, 'R' red, 'G' green, 'Y' yellow (red + green), 'B' blue, 'M' magenta,
// 'C' cyan, 'W' white. A component counts as lit from 128 on.
QImage ImageFromRows(const std::vector<std::string> &rows);
std::vector<std::string> RowsFromImage(const QImage &image);
char CharFromPixel(QRgb pixel);
