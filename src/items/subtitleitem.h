#pragma once

#include "items/bitmapitemdata.h"
#include "model/item.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One page of a laid-out subtitle: its lines, top to bottom. Move effects 15 and 16
// give one line per page, 17 and 18 all lines in one page, 19 and 20 the whole text
// as one line.
// Formerly CaptionPage.
struct SubtitlePage
{
    QStringList lines;
    bool operator==(const SubtitlePage &) const = default;
};

// A subtitle: plain text in one font and colour, laid out by its display effect into
// item-sized pages, screen-wide steps or one long strip. The area owns it.
// Formerly CCaptionInfo.
class SubtitleItem : public Item
{
public:
    // Number of property strings of a subtitle in the project file.
    static constexpr int PropertyCount = 13;
    static constexpr int MaxCharacterSpacingDots = 19;
    static constexpr int MinFontHeight = 1;
    static constexpr int MaxFontHeight = 300;
    static constexpr int MaxContentDots = MaxBitmapContentDots;

    // `defaultText` is the text of a new subtitle (the panel passes the language
    // text DefaultDisplayText).
    explicit SubtitleItem(const QString &defaultText = QString());

    // Lays the text out, recreates and draws the content bitmap in the colours of
    // renderContext, applies vertical stretch and offset, shows the first page and
    // sets the page count: ceiling(content width x content height / (item width x item
    // height)). The page count is -1 (bitmaps null) without an item size or when the
    // content would be larger than MaxContentDots either way; contentSize still tells
    // the laid-out size.
    void Draw() override;
    // Effects below 25: the packed content bitmap (PackPlanes, colour planes, page
    // order). Effects 25 and above: every frame of the effect's frame sequence, drawn
    // by a temporary EffectEngine from page 0 into an item-sized frame and packed,
    // one after another. Colour planes by renderContext. Returns the bytes appended;
    // 0 without a rendered content.
    int EncodeData(std::vector<quint8> &out) const override;
    // Lays the text out and sets contentSize and the page count as Draw does, without
    // drawing; false when Draw would have nothing to draw.
    bool ReleaseUndrawn() override;
    // EncodeData drawn band by band: the lines crossing each band, shifted to it (with
    // vertical stretch and offset, the unadjusted rows the band shows).
    int EncodeReleasedData(std::vector<quint8> &out) const override;
    // The 13 strings: face, height, bold, italic, underline, colour index, character
    // spacing, text, effect, speed, hold time, vertical stretch, vertical offset.
    void ExchangeProperties(QStringList &properties, bool store) override;
    std::unique_ptr<Item> Clone() const override { return std::make_unique<SubtitleItem>(*this); }

    // The pages of the current text for the item's size, font, spacing and effect.
    std::vector<SubtitlePage> LayOutPages() const;
    // The content bitmap size those pages need (see Render); empty without item size.
    QSize ContentSizeFor(const std::vector<SubtitlePage> &pages) const;
    // True when the last Render laid out more than MaxContentDots in either direction.
    bool IsTooLong() const;
    // The text as one list entry shows it: the first 30 characters.
    QString ListEntry() const;

    // Size of the content bitmap after the last layout, in dots.
    QSize contentSize{0, 0};
    int characterSpacingDots = 0;   // extra dots after every character, 0-19

private:
    // Whether a content of `size` can be drawn: item size, and no side over MaxContentDots.
    bool FitsContent(QSize size) const;
    // Rows of the bands vertical stretch and offset treat alike.
    int AdjustBandHeight(const std::vector<SubtitlePage> &pages, QSize size) const;
    // Draws the lines of `pages` where Draw places them, `top` rows higher.
    void DrawLines(QImage &target, int top, const std::vector<SubtitlePage> &pages) const;
    int PageCountFor(QSize size) const;
};
