#include "items/rtf/rtfwriter.h"

#include "items/rtf/richtextformat.h"
#include "items/rtf/rtfcodepage.h"

#include <QColor>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <vector>

namespace {

constexpr int WesternCodePage = 1252;
constexpr int ChineseCodePage = 936;
// \sl240 with \slmult1 is single spacing, so a proportional height of 100 maps to 240.
constexpr int SingleLineTwips = 240;

struct FontEntry
{
    QString face;
    int codePage = WesternCodePage;
};

// Checks single UTF-16 units against the CJK radicals-to-ideographs block, compatibility
// ideographs, CJK compatibility forms and halfwidth/fullwidth forms.
bool HasEastAsianText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF)
            || (u >= 0xFE30 && u <= 0xFE4F))
            return true;
    }
    return false;
}

bool HasNonAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return true;
    return false;
}

class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument &document) : m_document(document) {}
    QByteArray Write();

private:
    void CollectTables();
    int FontIndex(const QString &face) const;
    int ColourIndex(const QColor &colour) const;
    void WriteCharacterProperties(const QTextCharFormat &format);
    void WriteParagraphProperties(const QTextBlockFormat &format);
    // `text` in the code page of `codePage`: ASCII as it is, the rest as \uN with
    // the code page's bytes (or "?") as fallback.
    void WriteText(const QString &text, int codePage);
    // A font name: its characters in the font's code page as \'hh where they are not
    // plain ASCII (";" ends the name), \uN where the code page has no form for them.
    void WriteFontName(const QString &face, int codePage);
    // Always two lowercase hex digits, e.g. byte 0x09 gives \'09.
    void Hex(uchar byte)
    {
        m_out += "\\'";
        m_out += QByteArray::number(byte, 16).rightJustified(2, '0');
    }
    void Word(const char *word) { m_out += '\\'; m_out += word; }
    // E.g. Word("fs", 24) appends \fs24.
    void Word(const char *word, qint64 parameter)
    {
        Word(word);
        m_out += QByteArray::number(parameter);
    }

    const QTextDocument &m_document;
    CodePageConverter m_converter;
    std::vector<FontEntry> m_fonts;
    std::vector<QColor> m_colours;   // the colour table after its automatic entry
    int m_fallbackBytes = 1;         // the \uc in force
    QByteArray m_out;
};

void RtfWriter::CollectTables()
{
    // Faces and the text written in them, in order of first use.
    std::vector<std::pair<QString, bool>> faces;   // face, holds East Asian text
    // Linear de-duplication; the East Asian flag is ORed, so one East Asian fragment anywhere is
    // enough to give the face code page 936.
    const auto addFace = [&faces](const QString &face, bool eastAsian) {
        for (auto &entry : faces) {
            if (entry.first == face) {
                entry.second = entry.second || eastAsian;
                return;
            }
        }
        faces.emplace_back(face, eastAsian);
    };
    // Alpha is dropped, so colours that differ only in transparency share one entry; an invalid
    // colour (none set) adds nothing.
    const auto addColour = [this](const QColor &colour) {
        if (!colour.isValid())
            return;
        const QColor opaque(colour.red(), colour.green(), colour.blue());
        for (const QColor &known : m_colours)
            if (known == opaque)
                return;
        m_colours.push_back(opaque);
    };
    // Added first so that it becomes \f0, matching \deff0 and FontIndex's fallback, and so that
    // its code page becomes \ansicpg.
    addFace(RichText::DefaultFace(), false);
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        addFace(RichText::FaceOf(block.charFormat()), false);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            addFace(RichText::FaceOf(fragment.charFormat()), HasEastAsianText(fragment.text()));
            addColour(RichText::ColourOf(fragment.charFormat()));
        }
    }
    // E.g. a face used for Chinese text, or one whose name has non-ASCII characters, gets 936 so
    // that its name and text can be written as that code page's bytes.
    for (const auto &[face, eastAsian] : faces)
        m_fonts.push_back({face, eastAsian || HasNonAscii(face) ? ChineseCodePage : WesternCodePage});
}

// An unknown face maps to 0, the default font.
int RtfWriter::FontIndex(const QString &face) const
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i].face == face)
            return int(i);
    return 0;
}

// Index plus one, because entry 0 of the colour table is the automatic entry; 0 means no \cf is
// written.
int RtfWriter::ColourIndex(const QColor &colour) const
{
    if (!colour.isValid())
        return 0;
    const QColor opaque(colour.red(), colour.green(), colour.blue());
    for (size_t i = 0; i < m_colours.size(); ++i)
        if (m_colours[i] == opaque)
            return int(i) + 1;
    return 0;
}

void RtfWriter::WriteText(const QString &text, int codePage)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            m_out += '\\';
            m_out += char(u);
        } else if (u == '\t') {
            Word("tab");
            m_out += ' ';
        } else if (u == QChar::LineSeparator || u == '\n') {
            Word("line");
            m_out += ' ';
        } else if (u == 0x00A0) {
            m_out += "\\~";
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
            continue;   // control characters and embedded objects have no place in the text
        } else if (u < 0x80) {
            m_out += char(u);
        } else {
            // A surrogate half or a character the code page cannot encode falls back to "?".
            QByteArray fallback = "?";
            if (!c.isSurrogate()) {
                if (const std::optional<QByteArray> bytes = m_converter.Encode(codePage, QString(c)); bytes && !bytes->isEmpty())
                    fallback = *bytes;
            }
            if (int(fallback.size()) != m_fallbackBytes) {
                m_fallbackBytes = int(fallback.size());
                Word("uc", m_fallbackBytes);
            }
            Word("u", qint16(u));
            for (const char byte : fallback) {
                const uchar b = uchar(byte);
                // Bytes that are non-ASCII, control characters or RTF specials go out as \'hh so
                // the reader does not take them as syntax.
                if (b >= 0x80 || b == '\\' || b == '{' || b == '}' || b < 0x20)
                    Hex(b);
                else
                    m_out += char(b);
            }
        }
    }
}

void RtfWriter::WriteFontName(const QString &face, int codePage)
{
    for (const QChar c : face) {
        const char16_t u = c.unicode();
        // ";" goes through the \'hh branch because it would end the name in the font table.
        if (u >= 0x20 && u < 0x80 && u != '\\' && u != '{' && u != '}' && u != ';') {
            m_out += char(u);
            continue;
        }
        if (u < 0x80) {
            // Control characters in a name are dropped.
            if (u >= 0x20)
                Hex(uchar(u));
            continue;
        }
        if (const std::optional<QByteArray> bytes = m_converter.Encode(codePage, QString(c)); bytes && !bytes->isEmpty()) {
            for (const char byte : *bytes)
                Hex(uchar(byte));
        } else {
            // The font's group ends the \uc given here.
            if (m_fallbackBytes != 1) {
                m_fallbackBytes = 1;
                Word("uc", 1);
            }
            Word("u", qint16(u));
            m_out += '?';
        }
    }
}

void RtfWriter::WriteCharacterProperties(const QTextCharFormat &format)
{
    const int font = FontIndex(RichText::FaceOf(format));
    // A run starts from no properties, not from those of the paragraph mark around it.
    Word("plain");
    // The face for low, high and double-byte characters alike, so that word
    // processors show East Asian text in it too.
    Word("loch");
    Word("f", font);
    Word("hich");
    Word("af", font);
    Word("dbch");
    Word("af", font);
    Word("loch");
    // \fs takes half-points, e.g. a 12 pt size gives \fs24.
    const int halfPoints = RichText::HalfPointsFromDots(RichText::SizeDotsOf(format));
    Word("fs", halfPoints);
    // DemiBold or heavier counts as bold; nothing is written for off, because \plain already
    // cleared it.
    if (format.fontWeight() >= QFont::DemiBold)
        Word("b");
    if (format.fontItalic())
        Word("i");
    if (format.fontUnderline())
        Word("ul");
    if (format.fontStrikeOut())
        Word("strike");
    if (const int colour = ColourIndex(RichText::ColourOf(format)); colour > 0)
        Word("cf", colour);
    // Ends the last control word so that the text that follows is not read as part of it.
    m_out += ' ';
}

void RtfWriter::WriteParagraphProperties(const QTextBlockFormat &format)
{
    // \pard resets the previous paragraph's properties, so only non-default ones need writing.
    Word("pard");
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested first; left, leading and absolute alignments fall to \ql.
    if (horizontal & Qt::AlignHCenter)
        Word("qc");
    else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        Word("qr");
    else if (horizontal & Qt::AlignJustify)
        Word("qj");
    else
        Word("ql");
    const qreal height = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // A percentage of single spacing, e.g. 150 gives qRound(150 * 240 / 100) = \sl360.
        Word("sl", qRound(height * SingleLineTwips / 100.0));
        Word("slmult", 1);
        break;
    case QTextBlockFormat::MinimumHeight:
        Word("sl", RichText::TwipsFromDots(qRound(height)));
        Word("slmult", 0);
        break;
    case QTextBlockFormat::FixedHeight:
        // A negative \sl means exactly this height, a positive one (above) at least this height.
        Word("sl", -RichText::TwipsFromDots(qRound(height)));
        Word("slmult", 0);
        break;
    // Other height types, such as single height, write no spacing.
    default:
        break;
    }
    // Zero or negative margins are left out.
    if (format.topMargin() > 0)
        Word("sb", RichText::TwipsFromDots(qRound(format.topMargin())));
    if (format.bottomMargin() > 0)
        Word("sa", RichText::TwipsFromDots(qRound(format.bottomMargin())));
}

QByteArray RtfWriter::Write()
{
    CollectTables();
    // m_fonts is never empty here, because CollectTables always adds the default face.
    const int documentCodePage = m_fonts.front().codePage;
    m_out += "{\\rtf1\\ansi";
    Word("ansicpg", documentCodePage);
    Word("deff", 0);
    // Matches the initial value of m_fallbackBytes.
    Word("uc", 1);
    m_out += "\n{\\fonttbl";
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        m_out += '{';
        Word("f", qint64(i));
        // \fnil: no font family is claimed.
        Word("fnil");
        Word("fcharset", CharsetOfCodePage(m_fonts[i].codePage));
        m_out += ' ';
        WriteFontName(m_fonts[i].face, m_fonts[i].codePage);
        m_out += ";}";
    }
    // The leading ";" is the automatic colour, entry 0.
    m_out += "}\n{\\colortbl;";
    for (const QColor &colour : m_colours) {
        Word("red", colour.red());
        Word("green", colour.green());
        Word("blue", colour.blue());
        m_out += ';';
    }
    m_out += "}\n";
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        WriteParagraphProperties(block.blockFormat());
        // The paragraph mark's own properties: an empty line keeps its height.
        WriteCharacterProperties(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // \uc set inside the run's group ends with it.
            const int outerFallbackBytes = m_fallbackBytes;
            m_out += '{';
            WriteCharacterProperties(fragment.charFormat());
            // The text is encoded in the code page of the font the run uses; an unknown face uses
            // the default font's.
            WriteText(fragment.text(), m_fonts[size_t(FontIndex(RichText::FaceOf(fragment.charFormat())))].codePage);
            m_out += '}';
            m_fallbackBytes = outerFallbackBytes;
        }
        // \par ends the paragraph; the paragraph mark takes the character properties written
        // above.
        Word("par");
        m_out += '\n';
    }
    m_out += "}\n";
    return m_out;
}

} // namespace

// A fresh writer per call, since Write appends to its output and tables.
QByteArray WriteRtf(const QTextDocument &document)
{
    return RtfWriter(document).Write();
}
