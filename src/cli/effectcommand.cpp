/*
 * Renders one display effect to PNG files, for viewing without a sign. ReadOptions checks and
 * converts the options into EffectOptions, and TextContent or PictureContent paints the page the
 * effect works on. An EffectEngine, set up with that page and a frame-sized image, draws each step
 * of its frame sequence into the frame. Each frame is saved and collected for ContactSheet.
 * Argument errors exit 2 with the help; file errors exit 1 without it.
 */
#include "cli/effectcommand.h"

#include "cli/commandline.h"
#include "effects/effectengine.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

const char *const EffectSummary =
    "Plays display effect N (1-59) on a page of W x H dots and writes every frame of its\n"
    "frame sequence as DIR/frame_0000.png ... and a contact sheet DIR/contact.png.\n"
    "The page shows the text T (drawn with a plain non-antialiased font) or the picture FILE;\n"
    "I is the colour index 0-6 of the text and the effect (default 0, red).";

// Filled only by ReadOptions. colourIndex stays 0 when --color is absent, and text stays empty
// until RunEffectCommand supplies its default.
struct EffectOptions
{
    int code = 0;
    int widthDots = 0;
    int heightDots = 0;
    QString text;
    QString imagePath;
    int colourIndex = 0;
    QString outDir;
};

std::optional<int> ParseInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

const QCommandLineOption CodeOption(QStringLiteral("code"), QStringLiteral("The effect code, 1-59."), QStringLiteral("N"));
const QCommandLineOption SizeOption(QStringLiteral("size"), QStringLiteral("The page size in dots, 1-4096 each."),
                                    QStringLiteral("WxH"));
const QCommandLineOption TextOption(QStringLiteral("text"), QStringLiteral("The text on the page."), QStringLiteral("T"));
const QCommandLineOption ImageOption(QStringLiteral("image"), QStringLiteral("The picture on the page."),
                                     QStringLiteral("FILE"));
const QCommandLineOption ColorOption(QStringLiteral("color"), QStringLiteral("The colour index, 0-6."),
                                     QStringLiteral("I"));
const QCommandLineOption OutOption(QStringLiteral("out"), QStringLiteral("The folder of the frames."),
                                   QStringLiteral("DIR"));

// Reads the options; on failure returns the message.
QString ReadOptions(const CommandLine &line, EffectOptions *options)
{
    // No positional argument is taken; the first stray one is named.
    if (!line.arguments().isEmpty())
        return QStringLiteral("unexpected argument \"%1\"").arg(line.arguments().first());
    if (!line.isSet(CodeOption))
        return QStringLiteral("--code is required");
    if (!line.isSet(SizeOption))
        return QStringLiteral("--size is required");
    if (!line.isSet(OutOption) || line.value(OutOption).isEmpty())
        return QStringLiteral("--out is required");
    const QString codeText = line.value(CodeOption);
    const auto code = ParseInt(codeText);
    if (!code || *code < 1 || *code > 59)
        return QStringLiteral("--code must be an effect code 1-59, not \"%1\"").arg(codeText);
    options->code = *code;
    // Up to five digits each: "5000x10" matches and then fails the 4096 limit, and "0x8" fails the
    // lower bound. Text that does not match, such as "32*16", leaves both at 0 and fails too.
    static const QRegularExpression sizePattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QString sizeText = line.value(SizeOption);
    const auto match = sizePattern.match(sizeText);
    const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (w < 1 || h < 1 || w > 4096 || h > 4096)
        return QStringLiteral("--size must be WxH with 1-4096 dots each, not \"%1\"").arg(sizeText);
    options->widthDots = w;
    options->heightDots = h;
    options->text = line.value(TextOption);
    options->imagePath = line.value(ImageOption);
    if (line.isSet(ColorOption)) {
        const QString colourText = line.value(ColorOption);
        const auto index = ParseInt(colourText);
        if (!index || *index < 0 || *index > 6)
            return QStringLiteral("--color must be a colour index 0-6, not \"%1\"").arg(colourText);
        options->colourIndex = *index;
    }
    options->outDir = line.value(OutOption);
    if (!options->text.isEmpty() && !options->imagePath.isEmpty())
        return QStringLiteral("give either --text or --image, not both");
    return {};
}

// The text in one line, left-aligned and vertically centred, on black pages of the frame
// size. Continuous moves get one strip (wide for left and right, tall for up and down);
// other effects get as many pages in a row as the text needs.
QImage TextContent(const EffectOptions &options)
{
    const int w = options.widthDots, h = options.heightDots;
    QFont font;
    font.setStyleStrategy(QFont::NoAntialias);
    // The glyphs fill most of the page height: h = 16 gives a 14-pixel font, and h = 1 still gives
    // 1.
    font.setPixelSize(std::max(1, h - h / 8));
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(options.text);
    // An index the engine has no colour for falls back to red.
    const QRgb colour = EffectEngine::EffectColourOf(options.colourIndex).value_or(qRgb(255, 0, 0));

    QSize size(w, h);
    // Codes 19 and 20 widen to the text width when it exceeds the page, and 17 and 18 double the
    // height for a second line. Others, apart from frame effects and code 2, widen to whole pages:
    // w = 32 and a text 70 wide give (70 + 31) / 32 = 3 pages, 96 dots. Empty text still gets one
    // page.
    if (options.code == 19 || options.code == 20)
        size.setWidth(std::max(w, textWidth));
    else if (options.code == 17 || options.code == 18)
        size.setHeight(2 * h);
    else if (!IsFrameEffect(options.code) && options.code != 2)
        size.setWidth(std::max(1, (textWidth + w - 1) / w) * w);
    QImage content(size, QImage::Format_RGB32);
    content.fill(Qt::black);
    QPainter painter(&content);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(colour));
    const int baseline = (h - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(0, baseline, options.text);
    if (options.code == 17 || options.code == 18) // a second line below, so the strip moves on
        painter.drawText(0, h + baseline, options.text);
    painter.end();
    // Only fully lit or dark dots, as on the sign.
    for (int y = 0; y < content.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(content.scanLine(y));
        for (int x = 0; x < content.width(); ++x)
            line[x] = (qRed(line[x]) | qGreen(line[x]) | qBlue(line[x])) >= 128 ? colour : qRgb(0, 0, 0);
    }
    return content;
}

// The picture on black, at least one frame in size.
QImage PictureContent(const QImage &picture, int w, int h)
{
    // Pictures larger than the frame keep their full size and are not scaled; smaller ones sit at
    // the top-left with black around them.
    QImage content(std::max(w, picture.width()), std::max(h, picture.height()), QImage::Format_RGB32);
    content.fill(Qt::black);
    QPainter painter(&content);
    painter.drawImage(0, 0, picture);
    return content;
}

// All frames in rows, each magnified so that small signs stay readable, on dark grey.
QImage ContactSheet(const std::vector<QImage> &frames, int w, int h)
{
    // Magnifies by 256 over the longer side, limited to 1-4: a 32 x 16 page gives 8, clamped to 4,
    // and a 300-dot side gives 0, raised to 1.
    const int zoom = std::clamp(256 / std::max(w, h), 1, 4);
    const int gap = 2;
    const int cellWidth = w * zoom + gap, cellHeight = h * zoom + gap;
    const int count = int(frames.size());
    // Columns fit a sheet about 1600 pixels wide but never exceed the frame count: 32-dot frames
    // at zoom 4 make 130-pixel cells, so 12 columns. With no frames, one column and zero rows
    // leave a strip just the gap high.
    const int columns = std::clamp(1600 / cellWidth, 1, std::max(1, count));
    const int rows = (count + columns - 1) / columns;
    QImage sheet(gap + columns * cellWidth, gap + rows * cellHeight, QImage::Format_RGB32);
    sheet.fill(qRgb(64, 64, 64));
    QPainter painter(&sheet);
    for (int i = 0; i < count; ++i) {
        const QRect target(gap + (i % columns) * cellWidth, gap + (i / columns) * cellHeight, w * zoom, h * zoom);
        painter.drawImage(target, frames[i]);
    }
    return sheet;
}

} // namespace

int RunEffectCommand(const QStringList &args)
{
    CommandLine line("effect", QString::fromLatin1(EffectSummary));
    for (const QCommandLineOption &option : {CodeOption, SizeOption, TextOption, ImageOption, ColorOption, OutOption})
        line.AddOption(option);
    if (const std::optional<int> done = line.Parse(args))
        return *done;
    EffectOptions options;
    if (const QString error = ReadOptions(line, &options); !error.isEmpty())
        return line.Fail(error);
    // Past the argument checks, failures exit 1, and Fail prints no help for them.
    const auto Fail = [&line](const QString &message) { return line.Fail(message, 1); };

    QImage content;
    if (!options.imagePath.isEmpty()) {
        QImage picture;
        if (!picture.load(options.imagePath))
            return Fail(QStringLiteral("cannot read the picture \"%1\"").arg(options.imagePath));
        content = PictureContent(picture.convertToFormat(QImage::Format_RGB32), options.widthDots, options.heightDots);
    } else {
        if (options.text.isEmpty())
            options.text = QStringLiteral("LED 123");
        content = TextContent(options);
    }

    const QDir outDir(options.outDir);
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(options.outDir))
        return Fail(QStringLiteral("cannot create the folder \"%1\"").arg(options.outDir));

    QImage frame(options.widthDots, options.heightDots, QImage::Format_RGB32);
    frame.fill(Qt::black);
    EffectEngine engine;
    // Setup receives pointers to content and frame, and both stay alive until the loop ends. After
    // each Step the frame holds the new picture, which is why frame itself is saved.
    engine.Setup(&content, &frame, options.code, options.colourIndex);
    const std::vector<int> sequence = engine.FrameSequence();
    std::vector<QImage> frames;
    frames.reserve(sequence.size());
    for (size_t i = 0; i < sequence.size(); ++i) {
        engine.Step(0, sequence[i]);
        // copy() stores a separate image, so the later steps leave the frames kept for the contact
        // sheet unchanged.
        frames.push_back(frame.copy());
        // Names are zero-padded to four digits, so index 7 gives frame_0007.png and the files sort
        // in play order.
        const QString path = outDir.filePath(QStringLiteral("frame_%1.png").arg(int(i), 4, 10, QLatin1Char('0')));
        if (!frame.save(path, "PNG"))
            return Fail(QStringLiteral("cannot write \"%1\"").arg(path));
    }
    const QString sheetPath = outDir.filePath(QStringLiteral("contact.png"));
    if (!ContactSheet(frames, options.widthDots, options.heightDots).save(sheetPath, "PNG"))
        return Fail(QStringLiteral("cannot write \"%1\"").arg(sheetPath));
    std::printf("frames: %d\n", int(frames.size()));
    return 0;
}
