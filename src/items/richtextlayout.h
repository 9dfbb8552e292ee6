#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class QTextDocument;

// Lays the rich text of a text item out in lines of a given width and draws them as
// the sign shows text: every run in the font the subtitles use for its face and
// cell height (TextRasteriser), dots fully on or off, each line as high as its
// tallest cell times its paragraph's line spacing, plus the paragraph's spacing
// before its first and after its last line. Colours are those of the colour table
// nearest to the text's own colours; text in black or in the automatic colour is
// drawn in colour index 0. Holds no reference to the document after construction.
class RichTextLayout
{
public:
    // A run of whole lines: what one page holds.
    struct Range
    {
        int firstLine = 0;
        int lineCount = 0;
        int heightDots = 0;
        bool operator==(const Range &) const = default;
    };

    // `singleLine`: paragraph and line breaks become spaces, so the whole text is
    // one paragraph (in the first paragraph's alignment). `pixels` is the screen's
    // Pixels setting, which swaps red and green.
    RichTextLayout(const QTextDocument &document, bool singleLine, int pixels);
    ~RichTextLayout();
    RichTextLayout(const RichTextLayout &) = delete;
    RichTextLayout &operator=(const RichTextLayout &) = delete;

    // Breaks the paragraphs into lines at most `widthDots` wide (a word wider than
    // that is broken anywhere). Every query below is about the last layout.
    void LayOut(int widthDots);
    int lineCount() const { return int(m_lines.size()); }
    int LineHeight(int line) const;
    int TotalHeight() const;
    // The width the text needs to stand in one line per paragraph, without trailing
    // spaces.
    int NaturalWidth() const;

    // The lines from `firstLine` on that fit `heightDots` one under another, as a
    // page of that height takes them; at least one line while lines remain, so a
    // line taller than the page gets a page of its own.
    Range Fit(int firstLine, int heightDots) const;
    // Every line in pages of `pageHeightDots` (Fit after Fit); one empty range for a
    // layout without lines.
    std::vector<Range> Paginate(int pageHeightDots) const;

    // Draws the lines of `range` into `target` (Format_RGB32), the first line's top
    // at `topLeft`, lines aligned within the layout width from topLeft.x(). Nothing
    // is drawn outside `clip`; the dots drawn are made fully on or off.
    void Draw(QImage &target, QPoint topLeft, const Range &range, const QRect &clip) const;

private:
    struct Paragraph;
    struct Line
    {
        int paragraph = 0;
        int lineInParagraph = 0;
        int heightDots = 0;
        int textTopDots = 0;     // top of the text's cells within the line
        int baselineDots = 0;    // within the text's cells
        int cellHeightDots = 0;  // of the tallest cell
    };

    std::vector<std::unique_ptr<Paragraph>> m_paragraphs;
    std::vector<Line> m_lines;
    std::vector<qint64> m_lineTops;   // prefix sums of the line heights
};
