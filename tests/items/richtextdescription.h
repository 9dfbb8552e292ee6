#pragma once

#include "items/rtf/richtextformat.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <string>
#include <vector>

// A rich text as lines of words, one per paragraph, so that a failing comparison
// shows what differs:
//   "center 150% | 欢迎:宋体/16/B/#ff0000 | plain:DejaVu Serif/16"
// The paragraph: alignment, then line spacing ("150%", "min 20", "fixed 20") and
// "before N"/"after N" where set. Each run: text:face/size in dots, then B, I, U, S
// and the colour where set. Line breaks inside a paragraph show as "⏎".
inline std::string DescribeRun(const QString &text, const QTextCharFormat &format)
{
    QString run = text;
    run.replace(QChar::LineSeparator, QStringLiteral("⏎"));
    run += QLatin1Char(':') + RichText::FaceOf(format) + QLatin1Char('/') + QString::number(RichText::SizeDotsOf(format));
    if (format.fontWeight() >= QFont::DemiBold)
        run += QStringLiteral("/B");
    if (format.fontItalic())
        run += QStringLiteral("/I");
    if (format.fontUnderline())
        run += QStringLiteral("/U");
    if (format.fontStrikeOut())
        run += QStringLiteral("/S");
    if (const QColor colour = RichText::ColourOf(format); colour.isValid())
        run += QLatin1Char('/') + colour.name();
    return run.toStdString();
}

inline std::string DescribeParagraph(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    QString text = horizontal & Qt::AlignHCenter ? QStringLiteral("center")
                   : horizontal & (Qt::AlignRight | Qt::AlignTrailing) ? QStringLiteral("right")
                   : horizontal & Qt::AlignJustify ? QStringLiteral("justify")
                                                   : QStringLiteral("left");
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        text += QStringLiteral(" %1%").arg(format.lineHeight());
        break;
    case QTextBlockFormat::MinimumHeight:
        text += QStringLiteral(" min %1").arg(format.lineHeight());
        break;
    case QTextBlockFormat::FixedHeight:
        text += QStringLiteral(" fixed %1").arg(format.lineHeight());
        break;
    default:
        break;
    }
    if (format.topMargin() > 0)
        text += QStringLiteral(" before %1").arg(format.topMargin());
    if (format.bottomMargin() > 0)
        text += QStringLiteral(" after %1").arg(format.bottomMargin());
    std::string described = text.toStdString();
    // Neighbouring fragments of one format are one run.
    QString runText;
    QTextCharFormat runFormat;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.length() == 0)
            continue;
        if (!runText.isEmpty() && fragment.charFormat() != runFormat) {
            described += " | " + DescribeRun(runText, runFormat);
            runText.clear();
        }
        runText += fragment.text();
        runFormat = fragment.charFormat();
    }
    if (!runText.isEmpty())
        described += " | " + DescribeRun(runText, runFormat);
    return described;
}

inline std::vector<std::string> DescribeDocument(const QTextDocument &document)
{
    std::vector<std::string> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs.push_back(DescribeParagraph(block));
    return paragraphs;
}
