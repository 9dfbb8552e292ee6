#pragma once

#include "model/item.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QTextDocument;

// A text item (type 3): formatted text kept as an RTF file in the project folder,
// single-line or multi-line, laid out by its display effect into item-sized pages
// or one strip and packed like every bitmap item. The text field holds the file's
// path as the project keeps it (relative to the data directory). The area owns it.
// Formerly CTextInfo.
class TextItem : public Item
{
public:
    static constexpr int PropertyCount = 6;

    enum class Kind { MultiLine, SingleLine };
    enum VerticalAlignment : int { AlignTop = 0, AlignCentre = 1, AlignBottom = 2 };

    // A new text of `kind`, in the vertical alignment of its kind.
    explicit TextItem(Kind kind = Kind::MultiLine);
    // Multi-line texts start at the top of their pages, single-line texts in the middle.
    static int DefaultVerticalAlignment(Kind kind) { return kind == Kind::SingleLine ? AlignCentre : AlignTop; }

    // Reads the RTF file and renders it (RenderDocument). When the file is missing
    // or cannot be read the item keeps its bitmaps and page count, and fileMissing()
    // tells so.
    void Draw() override;
    // EncodeBitmapItem: the packed pages, or the packed frames of a frame effect.
    int EncodeData(std::vector<quint8> &out) const override;
    // Reads the file and lays it out as RenderDocument does, without drawing; false
    // when the file cannot be read or the content would be too large.
    bool ReleaseUndrawn() override;
    // EncodeData drawn band by band: the pages crossing each band, shifted to it.
    // -1 when the file cannot be read, as then Render keeps what the item had.
    int EncodeReleasedData(std::vector<quint8> &out) const override;
    // The 6 strings: file path, "M" or "S", vertical alignment ("0" top, "1" centre,
    // "2" bottom), effect, speed, hold time.
    void ExchangeProperties(QStringList &properties, bool store) override;
    std::unique_ptr<Item> Clone() const override { return std::make_unique<TextItem>(*this); }

    // The file read into `document`: RTF, or a file without the RTF header as plain
    // UTF-8 text. False (document unchanged) when there is no such file, or it is no
    // regular file within the media size limit, or it cannot be read.
    bool LoadDocument(QTextDocument &document) const;
    // Lays `document` out for the item's size and effect, draws the pages in the
    // colours of renderContext, applies vertical stretch and offset, shows the first
    // page and sets the page count (content extent in the paging direction over the
    // item's, rounded up; at least 1). Without an item size, or when the content
    // would be wider or taller than MaxBitmapContentDots, the bitmaps are null and
    // the page count -1; contentSize still tells the laid-out size.
    //
    // Multi-line texts are formatted into the visible width. Effects 17 and 18: the
    // whole text once, measured into rectangles four times the height measured
    // before until nothing changes; the content is the item width by that height
    // (at least one item high). Other effects: page after page of item height,
    // each placed by the vertical alignment; pages side by side for effects 15, 16,
    // 19 and 20, one under another otherwise.
    // Single-line texts are one paragraph (breaks in the file count as spaces).
    // Effects 19 and 20: the line in a width widened by item widths until it holds
    // the whole text; other effects: one line of the visible width per page, side
    // by side for 15 and 16, one under another otherwise; each placed by the
    // vertical alignment.
    void RenderDocument(const QTextDocument &document);

    // True when the last Render found no file to read.
    bool fileMissing() const { return m_fileMissing; }
    // True when the last render laid out more than MaxBitmapContentDots either way.
    bool IsTooLong() const;
    bool singleLine() const { return kind == Kind::SingleLine; }

    Kind kind = Kind::MultiLine;
    int verticalAlignment = AlignTop;
    // Size of the content bitmap after the last layout, in dots.
    QSize contentSize{0, 0};

private:
    bool m_fileMissing = false;
};
