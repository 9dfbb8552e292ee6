/*
 * Parses RTF into paragraphs of formatted runs, then writes them into a QTextDocument; ReadRtf
 * checks the header and runs Parse, then Build. Parse reads braces, control words and text bytes.
 * Each '{' pushes a copy of the enclosing group's state and each '}' pops it, so properties end
 * with their group. Text bytes wait in a buffer until a property change, a group edge or an
 * explicit character flushes them. They are then decoded in the code page of the current font and
 * split by AppendText into runs per character class, each with the format FormatFor builds from
 * the group state and the font and colour tables. EndParagraph starts the next paragraph with the
 * same formats.
 */
#include "items/rtf/rtfreader.h"

#include "items/rtf/richtextformat.h"
#include "items/rtf/rtfcodepage.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace {

// Deeper groups are only counted, and everything inside them is ignored until they close.
constexpr int MaxGroupDepth = 1000;
// A longer word keeps only its first 32 letters, but all its letters are consumed.
constexpr int MaxControlWordLetters = 32;
// Further digits are consumed but not added; the value is later clamped to the int range.
constexpr int MaxParameterDigits = 10;
// 24 half-points give (240 + 7) / 15 = 16 dots.
constexpr int DefaultHalfPoints = 24;   // 12 pt when a file gives no size
constexpr int SingleLineTwips = 240;    // \sl with \slmult1: 240 is one line

enum class Destination {
    Text,          // shown text
    FontTable,     // \fonttbl and the groups of its fonts
    ColourTable,   // \colortbl
    UnicodePair,   // \upr: its first group is skipped, its \*\ud group read
    Skip,          // not shown: the group and everything in it
};

// Which characters a \af, \afs, \ab or \ai sets the font properties of: the low
// (ASCII), high (other single-byte) or double-byte (East Asian) characters.
enum CharacterClass { LowCharacters = 0, HighCharacters = 1, DoubleByteCharacters = 2 };

// Properties given for one class of characters; -1 where the base ones apply.
struct AssociatedProperties
{
    int font = -1;
    int halfPoints = -1;
    int bold = -1;
    int italic = -1;
};

// Copied into each new group, so a property set inside a group ends at its '}'.
struct CharacterState
{
    int font = -1;   // -1: \deff
    int halfPoints = DefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int colour = 0;   // colour table index; 0 is the automatic colour
    // Indexed by CharacterClass.
    std::array<AssociatedProperties, 3> associated;
    // Selects which associated entry \af, \afs, \ab and \ai change, and whose font gives the code
    // page of the text bytes.
    CharacterClass characterClass = LowCharacters;
    bool rightToLeft = false;   // \rtlch: associated properties are those of right-to-left text
};

struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int lineSpacingTwips = 0;   // \sl: 0 single, > 0 at least, < 0 exactly
    bool lineSpacingMultiple = false;   // \slmult1: \sl is in 240ths of a line
    int spaceBeforeTwips = 0;
    int spaceAfterTwips = 0;
};

// The whole state one group level holds; the top of the stack is the current one.
struct GroupState
{
    Destination destination = Destination::Text;
    CharacterState character;
    ParagraphState paragraph;
    int fallbackCharacters = 1;   // \uc
};

struct FontEntry
{
    QString name;
    // A \cpg above 0 overrides this.
    int charset = 1;    // \fcharset; 1 takes the document's code page
    int codePage = 0;   // \cpg, which wins over the character set
};

struct Run
{
    QString text;
    QTextCharFormat format;
};

struct Paragraph
{
    QTextBlockFormat block;
    // The paragraph mark's format, from which an empty line takes its height.
    QTextCharFormat mark;   // the format of the paragraph mark: an empty line's height
    std::vector<Run> runs;
};

// Classes a UTF-16 unit as double-byte. High surrogates D840–D8BF cover planes 2 and 3; their low
// surrogates follow the class of the unit before them in AppendText.
bool IsEastAsian(char16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
           || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
           || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0xD840 && c <= 0xD8BF);   // planes 2 and 3: ideographs
}

// \uN: a UTF-16 unit, written signed above 32767; anything else is no character.
char16_t UnicodeOf(int n)
{
    // Negative values from -32768 on wrap into the upper half: -4064 becomes 61472.
    if (n < -32768 || n > 65535)
        return QChar::ReplacementCharacter;
    return char16_t(n < 0 ? n + 65536 : n);
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Destinations that hold no shown text, whether or not marked \*.
bool IsSkippedDestination(const QByteArray &word)
{
    static const QByteArray names[] = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "annotation", "listtable", "listoverridetable", "revtbl",
        "rsidtbl", "filetbl", "pgdsctbl", "fldinst", "shp", "shpinst", "nonshppict", "themedata",
        "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "mmathPr", "generator", "userprops",
        "docvar", "template", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "ftncn", "aftncn", "bkmkstart",
        "bkmkend", "background", "do", "private", "xe", "tc", "txe", "rxe", "atnid", "atnauthor", "atnref",
        "atndate", "atrfstart", "atrfend", "pn", "pnseclvl", "objdata", "comment", "title", "subject",
        "author", "operator", "keywords", "doccomm", "company", "category", "manager", "hlinkbase",
    };
    for (const QByteArray &name : names)
        if (word == name)
            return true;
    return false;
}

bool IsUnderlineWord(const QByteArray &word)
{
    // Every underline style is drawn as a plain underline.
    static const QByteArray names[] = {"ul", "ulw", "uld", "uldb", "ulth", "ulwave", "uldash", "uldashd",
                                       "uldashdd", "ulhwave", "ulldash", "ulthd", "ulthdash", "ulthdashd",
                                       "ulthdashdd", "ulthldash", "ululdbwave"};
    for (const QByteArray &name : names)
        if (word == name)
            return true;
    return false;
}

class RtfParser
{
public:
    // Keeps a reference to the bytes, so they must outlive the parser; ReadRtf keeps them in a
    // local.
    explicit RtfParser(const QByteArray &rtf) : m_in(rtf) {}

    void Parse();
    void Build(QTextDocument &document);

private:
    // Requires a non-empty stack.
    GroupState &state() { return m_stack.back(); }
    Destination parentDestination() const
    {
        return m_stack.size() >= 2 ? m_stack[m_stack.size() - 2].destination : Destination::Text;
    }

    void OpenGroup();
    void CloseGroup();
    void ParseControl();
    void ControlWord(const QByteArray &word, bool hasParameter, int parameter);
    // `escaped`: the byte came as \'hh or \\, \{, \}, so it is text even where a
    // plain ';' would end an entry.
    void TextByte(char byte, bool escaped = false);
    void TextCharacter(char16_t character);
    void SkipBinary(qint64 count);

    void FlushBytes();
    void AppendText(const QString &text);
    void EndParagraph();
    void CommitFont();
    void FlushFontNameBytes();
    void CommitColour();

    int CodePageOfFont(int font) const;
    int CurrentCodePage() const;
    QTextCharFormat FormatFor(CharacterClass characterClass) const;
    QTextBlockFormat BlockFormat() const;

    const QByteArray &m_in;
    qsizetype m_pos = 0;
    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0;   // groups beyond MaxGroupDepth, skipped
    bool m_started = false;
    bool m_finished = false;
    // Cleared by every control word and group edge, so \* only affects the word right after it.
    bool m_ignorable = false;   // the last token was \*
    // Text bytes, control symbols, control words and explicit characters in the text each count as
    // one.
    int m_fallbackLeft = 0;     // characters still to skip after a \uN

    // Changed by \ansi, \mac, \pc, \pca and a positive \ansicpg.
    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    // Keyed by the \f number.
    std::map<int, FontEntry> m_fonts;
    std::vector<QColor> m_colours;

    // The font being defined in the font table.
    int m_fontNumber = -1;
    FontEntry m_fontEntry;
    QByteArray m_fontNameBytes;
    // The colour being defined in the colour table.
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourGiven = false;

    CodePageConverter m_converter;
    // Decoded together, so a two-byte character written as two \'hh escapes joins up.
    QByteArray m_bytes;   // text bytes not yet decoded
    // Starts with one paragraph, so text before any \par has somewhere to go.
    std::vector<Paragraph> m_paragraphs{1};
    // Counts \par, \sect, \page and \row; Build uses it to drop the empty paragraph after the last
    // one.
    int m_paragraphBreaks = 0;
    // Carries over between AppendText calls, so a surrogate pair split across two of them keeps
    // one class.
    CharacterClass m_lastClass = LowCharacters;
};

// Reads until the input ends or the outermost group closes; anything after that closing '}' is
// ignored.
void RtfParser::Parse()
{
    const qsizetype size = m_in.size();
    while (m_pos < size && !m_finished) {
        const char c = m_in[m_pos];
        if (c == '{') {
            ++m_pos;
            OpenGroup();
        } else if (c == '}') {
            ++m_pos;
            CloseGroup();
        } else if (c == '\\') {
            ParseControl();
        } else {
            ++m_pos;
            // Bare line breaks in RTF are not text.
            if (c != '\r' && c != '\n')
                TextByte(c);
        }
    }
    FlushBytes();
    // A file that ends inside the font table still keeps the font being defined.
    if (m_stack.size() > 0 && state().destination == Destination::FontTable)
        CommitFont();
}

void RtfParser::OpenGroup()
{
    // Bytes waiting to be decoded belong to the enclosing group's font, so they are decoded before
    // the state changes.
    FlushBytes();
    m_fallbackLeft = 0;
    m_ignorable = false;
    // The first '{' creates the root state, which has nothing to inherit.
    if (!m_started) {
        m_started = true;
        m_stack.emplace_back();
        return;
    }
    // Once past the depth limit, any further '{' only adds to the count until the matching '}' are
    // read.
    if (m_overflowDepth > 0 || int(m_stack.size()) >= MaxGroupDepth) {
        ++m_overflowDepth;
        return;
    }
    GroupState inner = state();
    // The first group of \upr is the text for readers without Unicode.
    if (inner.destination == Destination::UnicodePair)
        inner.destination = Destination::Skip;
    m_stack.push_back(inner);
}

// Closing an overflow group only lowers the count; no state is popped.
void RtfParser::CloseGroup()
{
    FlushBytes();
    m_fallbackLeft = 0;
    m_ignorable = false;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    if (m_stack.empty())
        return;
    const Destination closing = state().destination;
    // A font written without its closing ';' is still kept when its group closes; after a ';',
    // m_fontNumber is -1 and nothing more is stored.
    if (closing == Destination::FontTable)
        CommitFont();
    m_stack.pop_back();
    // Closing the root group ends the parse.
    if (m_stack.empty())
        m_finished = true;
}

void RtfParser::ParseControl()
{
    const qsizetype size = m_in.size();
    ++m_pos;   // the backslash
    if (m_pos >= size)
        return;
    const char c = m_in[m_pos];
    // A control symbol is a backslash and one non-letter. It is always consumed, but it does
    // nothing before the first group or inside overflow groups.
    if (!IsLetter(c)) {
        ++m_pos;
        if (m_stack.empty() || m_overflowDepth > 0)
            return;
        switch (c) {
        case '\'': {
            const int high = m_pos < size ? HexValue(m_in[m_pos]) : -1;
            const int low = m_pos + 1 < size ? HexValue(m_in[m_pos + 1]) : -1;
            // Without two hex digits only the backslash and quote are consumed, and the characters
            // after them are read as ordinary input.
            if (high < 0 || low < 0)
                return;
            m_pos += 2;
            // For example, \'b0 gives the byte 0xB0 and \'41 gives 'A'.
            TextByte(char(high * 16 + low), true);
            return;
        }
        case '\\': case '{': case '}':
            TextByte(c, true);
            return;
        case '*':
            m_ignorable = true;
            return;
        // A backslash before a line break stands for \par.
        case '\r': case '\n':
            ControlWord("par", false, 0);
            return;
        case '~':
            TextCharacter(0x00A0);
            return;
        case '_':
            TextCharacter(0x2011);
            return;
        default:   // \- optional hyphen, \| \: and others show nothing
            if (m_fallbackLeft > 0)
                --m_fallbackLeft;
            return;
        }
    }
    const qsizetype wordStart = m_pos;
    while (m_pos < size && IsLetter(m_in[m_pos]))
        ++m_pos;
    const QByteArray word = m_in.mid(wordStart, qMin<qsizetype>(m_pos - wordStart, MaxControlWordLetters));
    bool negative = false;
    // A '-' counts as a sign only when a digit follows it.
    if (m_pos < size && m_in[m_pos] == '-' && m_pos + 1 < size && IsDigit(m_in[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    qint64 value = 0;
    int digits = 0;
    while (m_pos < size && IsDigit(m_in[m_pos])) {
        if (digits < MaxParameterDigits)
            value = value * 10 + (m_in[m_pos] - '0');
        ++digits;
        ++m_pos;
    }
    // A single space after a control word only ends it and is not text.
    if (m_pos < size && m_in[m_pos] == ' ')
        ++m_pos;
    if (m_stack.empty())
        return;
    value = qBound<qint64>(-2147483647LL, negative ? -value : value, 2147483647LL);
    // \bin is honoured even inside overflow groups, so its binary bytes are never read as RTF.
    if (word == "bin") {
        SkipBinary(value);
        return;
    }
    if (m_overflowDepth > 0)
        return;
    // \b gives on, \b0 gives off: a word without digits has no parameter.
    ControlWord(word, digits > 0, int(value));
}

void RtfParser::SkipBinary(qint64 count)
{
    FlushBytes();
    if (count > 0)
        m_pos = qMin<qint64>(m_in.size(), m_pos + count);
}

void RtfParser::ControlWord(const QByteArray &word, bool hasParameter, int parameter)
{
    const bool ignorable = m_ignorable;
    m_ignorable = false;
    GroupState &group = state();

    // \*\ud inside \upr holds the Unicode text: it is read like any text.
    if (word == "ud" && parentDestination() == Destination::UnicodePair) {
        group.destination = Destination::Text;
        return;
    }
    if (group.destination == Destination::Skip || group.destination == Destination::UnicodePair)
        return;
    // A \*-marked word is skipped whether or not it is known, together with the rest of its group.
    if (ignorable || IsSkippedDestination(word)) {
        FlushBytes();
        group.destination = Destination::Skip;
        return;
    }

    const int n = hasParameter ? parameter : 0;
    const bool on = !hasParameter || parameter != 0;

    if (group.destination == Destination::FontTable) {
        // A \f inside the table also ends the previous font, for tables that list fonts without
        // groups of their own.
        if (word == "f") {
            CommitFont();
            m_fontNumber = n;
        } else if (word == "fcharset") {
            m_fontEntry.charset = n;
        } else if (word == "cpg") {
            m_fontEntry.codePage = n;
        } else if (word == "u") {
            // Pending name bytes are decoded first, so the name keeps its order.
            FlushFontNameBytes();
            m_fontEntry.name += QChar(UnicodeOf(n));
            m_fallbackLeft = group.fallbackCharacters;
        }
        return;
    }
    if (group.destination == Destination::ColourTable) {
        // Components are clamped to 0–255; the entry is stored at the next unescaped ';'.
        if (word == "red") {
            m_red = qBound(0, n, 255);
            m_colourGiven = true;
        } else if (word == "green") {
            m_green = qBound(0, n, 255);
            m_colourGiven = true;
        } else if (word == "blue") {
            m_blue = qBound(0, n, 255);
            m_colourGiven = true;
        }
        return;
    }

    // Inside a \uN fallback every control word stands for one character.
    if (m_fallbackLeft > 0 && group.destination == Destination::Text) {
        --m_fallbackLeft;
        return;
    }

    CharacterState &character = group.character;
    ParagraphState &paragraph = group.paragraph;
    // Null in right-to-left text, so \af, \afs, \ab and \ai after \rtlch change nothing.
    AssociatedProperties *associated =
        character.rightToLeft ? nullptr : &character.associated[size_t(character.characterClass)];

    // Changing a property ends the text run of the old ones.
    FlushBytes();

    if (word == "rtf" || word == "ansi") {
        // \rtf itself changes nothing; \ansi resets the code page to 1252.
        if (word == "ansi")
            m_documentCodePage = 1252;
    } else if (word == "mac") {
        m_documentCodePage = 10000;
    } else if (word == "pc") {
        m_documentCodePage = 437;
    } else if (word == "pca") {
        m_documentCodePage = 850;
    } else if (word == "ansicpg") {
        if (n > 0)
            m_documentCodePage = n;
    } else if (word == "deff") {
        m_defaultFont = n;
    } else if (word == "fonttbl") {
        group.destination = Destination::FontTable;
        m_fontNumber = -1;
        m_fontEntry = FontEntry{};
        m_fontNameBytes.clear();
    } else if (word == "colortbl") {
        group.destination = Destination::ColourTable;
        m_colourGiven = false;
        m_red = m_green = m_blue = 0;
    } else if (word == "upr") {
        group.destination = Destination::UnicodePair;
    } else if (word == "uc") {
        group.fallbackCharacters = qMax(0, n);
    } else if (word == "u") {
        TextCharacter(UnicodeOf(n));
        m_fallbackLeft = group.fallbackCharacters;
    } else if (word == "par" || word == "sect" || word == "page" || word == "row") {
        EndParagraph();
    } else if (word == "line") {
        TextCharacter(QChar::LineSeparator);
    } else if (word == "tab" || word == "cell") {
        TextCharacter(u'\t');
    } else if (word == "emdash") {
        TextCharacter(0x2014);
    } else if (word == "endash") {
        TextCharacter(0x2013);
    } else if (word == "emspace") {
        TextCharacter(0x2003);
    } else if (word == "enspace") {
        TextCharacter(0x2002);
    } else if (word == "qmspace") {
        TextCharacter(0x2005);
    } else if (word == "bullet") {
        TextCharacter(0x2022);
    } else if (word == "lquote") {
        TextCharacter(0x2018);
    } else if (word == "rquote") {
        TextCharacter(0x2019);
    } else if (word == "ldblquote") {
        TextCharacter(0x201C);
    } else if (word == "rdblquote") {
        TextCharacter(0x201D);
    } else if (word == "zwj") {
        TextCharacter(0x200D);
    } else if (word == "zwnj") {
        TextCharacter(0x200C);
    } else if (word == "plain") {
        // Also resets the associated properties, the character class and the direction.
        character = CharacterState{};
    } else if (word == "pard") {
        paragraph = ParagraphState{};
    } else if (word == "f") {
        character.font = n;
    } else if (word == "fs") {
        // \fs0 or a negative size gives the default 12 pt.
        character.halfPoints = n > 0 ? n : DefaultHalfPoints;
    } else if (word == "b") {
        character.bold = on;
    } else if (word == "i") {
        character.italic = on;
    } else if (IsUnderlineWord(word)) {
        character.underline = on;
    } else if (word == "ulnone") {
        character.underline = false;
    } else if (word == "strike" || word == "striked") {
        character.strikeOut = on;
    } else if (word == "cf") {
        // The index is checked only in FormatFor; an index without a table entry leaves the text
        // in the automatic colour.
        character.colour = n;
    } else if (word == "af") {
        if (associated)
            associated->font = n;
    } else if (word == "afs") {
        if (associated)
            associated->halfPoints = n > 0 ? n : -1;
    } else if (word == "ab") {
        if (associated)
            associated->bold = on ? 1 : 0;
    } else if (word == "ai") {
        if (associated)
            associated->italic = on ? 1 : 0;
    } else if (word == "loch") {
        character.characterClass = LowCharacters;
    } else if (word == "hich") {
        character.characterClass = HighCharacters;
    } else if (word == "dbch") {
        character.characterClass = DoubleByteCharacters;
    } else if (word == "rtlch") {
        character.rightToLeft = true;
    } else if (word == "ltrch") {
        character.rightToLeft = false;
    } else if (word == "ql") {
        paragraph.alignment = Qt::AlignLeft;
    } else if (word == "qc") {
        paragraph.alignment = Qt::AlignHCenter;
    } else if (word == "qr") {
        paragraph.alignment = Qt::AlignRight;
    } else if (word == "qj" || word == "qd") {
        paragraph.alignment = Qt::AlignJustify;
    } else if (word == "sl") {
        paragraph.lineSpacingTwips = n;
    } else if (word == "slmult") {
        paragraph.lineSpacingMultiple = n != 0;
    } else if (word == "sb") {
        paragraph.spaceBeforeTwips = qMax(0, n);
    } else if (word == "sa") {
        paragraph.spaceAfterTwips = qMax(0, n);
    }
}

// In the text, bytes wait in m_bytes until FlushBytes decodes them.
void RtfParser::TextByte(char byte, bool escaped)
{
    if (m_stack.empty() || m_overflowDepth > 0)
        return;
    switch (state().destination) {
    case Destination::Text:
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return;
        }
        m_bytes.append(byte);
        return;
    case Destination::FontTable:
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return;
        }
        // An escaped ';' belongs to the font name.
        if (byte == ';' && !escaped)
            CommitFont();
        else
            m_fontNameBytes.append(byte);
        return;
    case Destination::ColourTable:
        // Bytes in the colour table other than ';' (spaces, digits) do nothing.
        if (byte == ';' && !escaped)
            CommitColour();
        return;
    case Destination::UnicodePair:
    case Destination::Skip:
        return;
    }
}

// Pending bytes are flushed first, so the character comes after them.
void RtfParser::TextCharacter(char16_t character)
{
    if (state().destination != Destination::Text)
        return;
    if (m_fallbackLeft > 0) {
        --m_fallbackLeft;
        return;
    }
    FlushBytes();
    AppendText(QString(QChar(character)));
}

int RtfParser::CodePageOfFont(int font) const
{
    // -1 means \deff. A font missing from the table uses the document's code page, and a \cpg wins
    // over \fcharset.
    const auto found = m_fonts.find(font < 0 ? m_defaultFont : font);
    if (found == m_fonts.end())
        return m_documentCodePage;
    if (found->second.codePage > 0)
        return found->second.codePage;
    return CodePageOfCharset(found->second.charset, m_documentCodePage);
}

int RtfParser::CurrentCodePage() const
{
    const CharacterState &character = m_stack.back().character;
    // The current class's associated font wins over the base font. The class is the one \loch,
    // \hich or \dbch selected, not the class of the bytes themselves.
    const AssociatedProperties &associated = character.associated[size_t(character.characterClass)];
    return CodePageOfFont(associated.font >= 0 ? associated.font : character.font);
}

void RtfParser::FlushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // The buffer is emptied even when no group is open, so leftover bytes are dropped instead of
    // carried into later text.
    const QByteArray bytes = std::exchange(m_bytes, QByteArray());
    if (m_stack.empty())
        return;
    AppendText(m_converter.Decode(CurrentCodePage(), bytes));
}

void RtfParser::AppendText(const QString &text)
{
    if (text.isEmpty())
        return;
    Paragraph &paragraph = m_paragraphs.back();
    // Refreshed on every append, so a paragraph takes the properties in force at its last text;
    // EndParagraph sets them once more at its end.
    paragraph.block = BlockFormat();
    // Runs of one character class share a format.
    std::array<QTextCharFormat, 3> formats;
    std::array<bool, 3> made{false, false, false};
    int runSlot = -1;   // the class of the run the last character went to
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters and embedded objects are nothing a sign can show.
        if ((u < 0x20 && u != u'\t') || u == QChar::ObjectReplacementCharacter)
            continue;
        CharacterClass characterClass;
        // A low surrogate takes its high surrogate's class, so a pair is never split between runs.
        if (c.isLowSurrogate())
            characterClass = m_lastClass;
        else if (IsEastAsian(u))
            characterClass = DoubleByteCharacters;
        else if (u < 0x80)
            characterClass = LowCharacters;
        else
            characterClass = HighCharacters;
        m_lastClass = characterClass;
        const size_t slot = size_t(characterClass);
        // A format is built only for the classes that actually occur, at most once per call.
        if (!made[slot]) {
            formats[slot] = FormatFor(characterClass);
            made[slot] = true;
        }
        if (int(slot) != runSlot) {
            // A new run starts only when the class changes and the format differs from the last
            // run's, so appends with equal formats extend one run.
            if (paragraph.runs.empty() || paragraph.runs.back().format != formats[slot])
                paragraph.runs.push_back(Run{QString(), formats[slot]});
            runSlot = int(slot);
        }
        paragraph.runs.back().text += c;
    }
}

void RtfParser::EndParagraph()
{
    FlushBytes();
    // The ending paragraph's mark takes the low-character format.
    const QTextBlockFormat block = BlockFormat();
    const QTextCharFormat mark = FormatFor(LowCharacters);
    m_paragraphs.back().block = block;
    m_paragraphs.back().mark = mark;
    ++m_paragraphBreaks;
    // The next paragraph starts with the same properties until it says otherwise.
    m_paragraphs.push_back(Paragraph{block, mark, {}});
}

void RtfParser::CommitFont()
{
    if (m_fontNumber >= 0) {
        FlushFontNameBytes();
        const QString name = m_fontEntry.name.trimmed();
        // An empty name does not replace an existing entry of the same number, but it does create
        // one when there is none, so the character set is still known.
        if (!name.isEmpty() || !m_fonts.count(m_fontNumber)) {
            FontEntry entry = m_fontEntry;
            entry.name = name;
            m_fonts[m_fontNumber] = entry;
        }
    }
    m_fontNumber = -1;
    m_fontEntry = FontEntry{};
    m_fontNameBytes.clear();
}

void RtfParser::FlushFontNameBytes()
{
    // Uses whatever \cpg or \fcharset the entry has by now. Empty bytes decode to nothing.
    const int codePage = m_fontEntry.codePage > 0 ? m_fontEntry.codePage
                                                  : CodePageOfCharset(m_fontEntry.charset, m_documentCodePage);
    m_fontEntry.name += m_converter.Decode(codePage, std::exchange(m_fontNameBytes, QByteArray()));
}

void RtfParser::CommitColour()
{
    // An entry without components, such as the first ';' of most tables, is invalid: the automatic
    // colour. Each entry's index is its position.
    m_colours.push_back(m_colourGiven ? QColor(m_red, m_green, m_blue) : QColor());
    m_colourGiven = false;
    m_red = m_green = m_blue = 0;
}

QTextCharFormat RtfParser::FormatFor(CharacterClass characterClass) const
{
    const CharacterState &character = m_stack.back().character;
    const AssociatedProperties &associated = character.associated[size_t(characterClass)];
    const int font = associated.font >= 0 ? associated.font : character.font;
    const auto entry = m_fonts.find(font < 0 ? m_defaultFont : font);
    const QString face = entry != m_fonts.end() && !entry->second.name.isEmpty() ? entry->second.name
                                                                                : RichText::DefaultFace();
    // Each associated value set for the class overrides the base value; -1 means the base applies.
    const int halfPoints = associated.halfPoints > 0 ? associated.halfPoints : character.halfPoints;
    const bool bold = associated.bold >= 0 ? associated.bold != 0 : character.bold;
    const bool italic = associated.italic >= 0 ? associated.italic != 0 : character.italic;

    QTextCharFormat format;
    RichText::SetFace(format, face);
    // For example, 24 half-points give 16 dots and 20 give 13.
    RichText::SetSizeDots(format, RichText::DotsFromHalfPoints(halfPoints));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(character.underline);
    format.setFontStrikeOut(character.strikeOut);
    // Only indexes from 1 up with a valid table entry set a colour; otherwise the format has no
    // foreground, which reads as the automatic colour.
    if (character.colour > 0 && character.colour < int(m_colours.size()) && m_colours[size_t(character.colour)].isValid())
        format.setForeground(m_colours[size_t(character.colour)]);
    return format;
}

QTextBlockFormat RtfParser::BlockFormat() const
{
    const ParagraphState &paragraph = m_stack.empty() ? ParagraphState{} : m_stack.back().paragraph;
    QTextBlockFormat block;
    block.setAlignment(paragraph.alignment);
    if (paragraph.lineSpacingTwips != 0) {
        if (paragraph.lineSpacingMultiple) {
            // In 240ths of a line: \sl360\slmult1 gives 360 × 100 / 240 = 150 percent, clamped to
            // 10–1000.
            const qint64 percent = qint64(qAbs(paragraph.lineSpacingTwips)) * 100 / SingleLineTwips;
            block.setLineHeight(qreal(qBound(qint64(10), percent, qint64(1000))), QTextBlockFormat::ProportionalHeight);
        } else if (paragraph.lineSpacingTwips > 0) {
            // At least the given height, for example \sl300 gives 20 dots.
            block.setLineHeight(RichText::DotsFromTwips(paragraph.lineSpacingTwips), QTextBlockFormat::MinimumHeight);
        } else {
            // Exactly the given height, for example \sl-300 gives 20 dots.
            block.setLineHeight(RichText::DotsFromTwips(-qint64(paragraph.lineSpacingTwips)),
                                QTextBlockFormat::FixedHeight);
        }
    }
    if (paragraph.spaceBeforeTwips > 0)
        block.setTopMargin(RichText::DotsFromTwips(paragraph.spaceBeforeTwips));
    if (paragraph.spaceAfterTwips > 0)
        block.setBottomMargin(RichText::DotsFromTwips(paragraph.spaceAfterTwips));
    return block;
}

void RtfParser::Build(QTextDocument &document)
{
    // The paragraph mark that ends the file makes no line of its own.
    if (m_paragraphBreaks > 0 && m_paragraphs.size() > 1 && m_paragraphs.back().runs.empty())
        m_paragraphs.pop_back();
    // A cleared document still holds one block; the first paragraph reuses it.
    document.clear();
    QTextCursor cursor(&document);
    // The whole document is written in one edit block.
    cursor.beginEditBlock();
    bool first = true;
    for (const Paragraph &paragraph : m_paragraphs) {
        if (first) {
            cursor.setBlockFormat(paragraph.block);
            cursor.setBlockCharFormat(paragraph.mark);
            first = false;
        } else {
            cursor.insertBlock(paragraph.block, paragraph.mark);
        }
        for (const Run &run : paragraph.runs)
            cursor.insertText(run.text, run.format);
    }
    cursor.endEditBlock();
}

} // namespace

RtfReadError ReadRtf(const QByteArray &rtf, QTextDocument &document)
{
    // Leading white space is skipped, and input made only of white space gives an empty document
    // without error.
    qsizetype start = 0;
    while (start < rtf.size() && QChar::isSpace(uchar(rtf[start])))
        ++start;
    if (start == rtf.size()) {
        document.clear();
        return RtfReadError::None;
    }
    // Anything not starting with "{\rtf" leaves the document unchanged.
    if (!rtf.mid(start, 5).startsWith("{\\rtf"))
        return RtfReadError::NotRtf;
    // A local copy that outlives the parser's reference to it.
    const QByteArray body = rtf.mid(start);
    RtfParser parser(body);
    parser.Parse();
    parser.Build(document);
    return RtfReadError::None;
}
