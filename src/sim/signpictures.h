#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

// One picture of what the sign would show: a page, a strip or a frame of an item.
struct SignPicture
{
    QString name;     // "p1-a2-i1-page3": program, area and item from 1, then the page
    QImage image;     // QImage::Format_RGB32, one pixel per LED dot, lit planes at 255
};

// The verdict on one received screen data image and the pictures of its items.
struct SignPictureResult
{
    bool valid = false;
    QString summary;           // "213 bytes, 1 program, 1 area, 1 item"
    QStringList faults;        // what is wrong, one finding of the validator each
    QStringList notes;         // items shown without pictures (clock-like data blocks)
    std::vector<SignPicture> pictures;

    // "valid: <summary>" or "invalid: <faults>; <summary>".
    QString Verdict() const;
};

// Checks a screen data image as a controller would (ScreenDataValidator) and, when
// it is valid, unpacks the bit planes of every bitmap item: one picture per page for
// the page effects, the whole content strip for the move effects, one picture per
// frame for the frame effects and for animations. The clock-like items (dial clock,
// date and time, timing, lunar calendar) hold glyph tables whose layout belongs to
// their kinds; they are noted, not drawn.
class SignPictures
{
public:
    static SignPictureResult Decode(const QByteArray &image);
};
