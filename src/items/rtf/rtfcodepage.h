#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class QStringDecoder;
class QStringEncoder;

// The 8-bit code pages of RTF text: \'hh bytes and font names are in the code
// page of their font's character set (\fcharset), or of the document (\ansicpg).

// The code page of an RTF font character set; `documentCodePage` for the default
// set (1) and for sets without a code page of their own.
int CodePageOfCharset(int charset, int documentCodePage);
// The font character set that RTF writers give a code page (134 for 936, 0 for
// 1252); 0 for code pages without one.
int CharsetOfCodePage(int codePage);

// Converts between UTF-16 and the code pages; keeps one converter per code page.
// Code pages it does not know are taken as 1252. Not thread-safe; one per reader
// or writer.
class CodePageConverter
{
public:
    CodePageConverter();
    ~CodePageConverter();
    CodePageConverter(const CodePageConverter &) = delete;
    CodePageConverter &operator=(const CodePageConverter &) = delete;

    // `bytes` as text; bytes that form no character become U+FFFD or a private-use
    // character, never an error.
    QString Decode(int codePage, const QByteArray &bytes);
    // The bytes of `text` in the code page, or nothing when a character of it has
    // no form there.
    std::optional<QByteArray> Encode(int codePage, const QString &text);

private:
    QStringDecoder &DecoderFor(int codePage);
    QStringEncoder &EncoderFor(int codePage);

    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
    std::map<int, std::unique_ptr<QStringEncoder>> m_encoders;
};
