/*
 * Maps RTF character sets to code pages and code pages to Qt converter names. It converts bytes
 * and text through lazily created decoders and encoders, one of each per code page, kept for the
 * converter's lifetime.
 */
#include "items/rtf/rtfcodepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr int WesternCodePage = 1252;

// The converter name of a code page; the Windows ones where the two differ.
QByteArray ConverterName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 10000: return "macintosh";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    default:
        if (codePage >= 1250 && codePage <= 1258)
            return "windows-" + QByteArray::number(codePage);
        return "windows-1252";
    }
}

} // namespace

// Character set 0 always gives 1252, whatever the document's code page.
int CodePageOfCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 0: return WesternCodePage;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 949;    // Johab has no converter here; Hangul is the closest
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return documentCodePage;   // 1 default, 2 symbol and anything unknown
    }
}

// Only the listed code pages have a set, so 1252, 437 and the others give 0. Sets 129 and 130 both
// map to 949, which comes back as 129.
int CharsetOfCodePage(int codePage)
{
    switch (codePage) {
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 874: return 222;
    default: return 0;
    }
}

CodePageConverter::CodePageConverter() = default;
CodePageConverter::~CodePageConverter() = default;

// The converter is created the first time a code page is asked for. When Qt offers no converter of
// that name, windows-1252 is used and cached under the requested code page, so the lookup is not
// repeated.
QStringDecoder &CodePageConverter::DecoderFor(int codePage)
{
    auto &slot = m_decoders[codePage];
    if (!slot) {
        slot = std::make_unique<QStringDecoder>(ConverterName(codePage).constData(), QStringConverter::Flag::Stateless);
        if (!slot->isValid())
            slot = std::make_unique<QStringDecoder>("windows-1252", QStringConverter::Flag::Stateless);
    }
    return *slot;
}

QStringEncoder &CodePageConverter::EncoderFor(int codePage)
{
    auto &slot = m_encoders[codePage];
    if (!slot) {
        slot = std::make_unique<QStringEncoder>(ConverterName(codePage).constData(), QStringConverter::Flag::Stateless);
        if (!slot->isValid())
            slot = std::make_unique<QStringEncoder>("windows-1252", QStringConverter::Flag::Stateless);
    }
    return *slot;
}

// Empty input decodes to empty text without creating a converter.
QString CodePageConverter::Decode(int codePage, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QStringDecoder &decoder = DecoderFor(codePage);
    // Resetting before and after keeps an earlier call's error state or partial bytes from
    // carrying into this one.
    decoder.resetState();
    QString text = decoder.decode(bytes);
    // A lead byte without its trail byte at the end of a run is one bad character.
    if (decoder.hasError() && text.isEmpty())
        text = QString(QChar::ReplacementCharacter);
    decoder.resetState();
    return text;
}

// Unlike Decode, any encoding error makes the whole result empty, so no partial bytes are
// returned.
std::optional<QByteArray> CodePageConverter::Encode(int codePage, const QString &text)
{
    QStringEncoder &encoder = EncoderFor(codePage);
    encoder.resetState();
    QByteArray bytes = encoder.encode(text);
    const bool failed = encoder.hasError();
    encoder.resetState();
    if (failed)
        return std::nullopt;
    return bytes;
}
