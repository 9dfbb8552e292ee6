#pragma once

#include <QByteArray>

class QTextDocument;

// Writes `document` as RTF that word processors open with the same text and
// formatting: a font table (faces with East Asian text or names get character set
// 134 and their names in code page 936), a colour table, then each paragraph with
// its alignment, line spacing and spacing before and after, and each run in a group
// of its own with face (for all three character classes), size, bold, italic,
// underline, strike-out and colour. Characters beyond ASCII are written as \uN with
// their bytes in the font's code page as fallback ("?" where there are none); every
// paragraph ends with \par. ReadRtf reads it back to the same document.
QByteArray WriteRtf(const QTextDocument &document);
