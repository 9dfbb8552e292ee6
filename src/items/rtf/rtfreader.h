#pragma once

#include <QByteArray>

class QTextDocument;

enum class RtfReadError {
    None,
    NotRtf,   // the bytes do not start with "{\rtf" (leading white space allowed)
};

// Reads an RTF file into `document`, replacing its content: the font table with
// the fonts' character sets, sizes, colours, bold, italic, underline, strike-out,
// paragraph alignment, line spacing and the space before and after paragraphs,
// text as \uN (with its fallback skipped), as \'hh bytes in the code page of the
// font in use, or as plain bytes. Destinations it does not show (style sheet,
// information, pictures, fields' instructions, anything marked \*) are skipped
// with all their groups; unbalanced braces and a truncated file end the text where
// it stops. Sizes and spacings become dots (items/rtf/richtextformat.h). An empty
// input gives an empty document.
//
// Characters of the East Asian scripts take the font, size, bold and italic given
// for double-byte text (\dbch with \af, \afs, \ab, \ai), as word processors write
// them, when there are such; other characters those of \f, \fs, \b and \i.
RtfReadError ReadRtf(const QByteArray &rtf, QTextDocument &document);
