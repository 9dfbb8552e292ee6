// Packing an item's content band by band: each band drawn on its own lands where
// packing the whole content at once puts it.
#include "items/bitmapitemdata.h"
#include "items/packplanes.h"
#include "model/effectcode.h"
#include "model/item.h"
#include "model/nodekind.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

class PatternItem : public Item
{
public:
    int EncodeData(std::vector<quint8> &) const override { return 0; }
    void ExchangeProperties(QStringList &, bool) override {}

protected:
    void Draw() override {}
};

// Every component takes every value somewhere, the thresholds 2 and 129 among them.
QRgb PatternAt(int x, int y)
{
    return qRgb((x * 37 + y * 11) & 0xFF, ((x * 5) ^ (y * 3)) & 0xFF, (x + y * 7) & 0xFF);
}

void DrawPattern(QImage &image, int top)
{
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = PatternAt(x, top + y);
    }
}

struct BandCase
{
    const char *name;
    int type, effect, colors;
    bool negate;
    int width, height, itemHeight;
};

} // namespace

TEST(BandedEncoding, EachBandLandsWhereThePackedWholeContentHasIt)
{
    // Contents of a few times ContentBandDots, so that they take several bands, and
    // one that takes one.
    const BandCase cases[] = {
        {"whole planes, width not a multiple of 8", KindSubtitle, MoveLeftEffect, 0, false, 4099, 1030, 64},
        {"whole planes, full colour", KindSubtitle, MoveUpEffect, 2, false, 4096, 1000, 100},
        {"pages, two colours, rows below the last page", KindSubtitle, StaticEffect, 1, false, 3000, 1050, 100},
        {"pages wider than a band, picture threshold negated", KindPicture, StaticEffect, 2, true, 8192, 900, 300},
        {"one band", KindText, MoveRightEffect, 2, false, 64, 32, 32},
    };
    for (const BandCase &c : cases) {
        SCOPED_TRACE(c.name);
        PatternItem item;
        item.type = quint8(c.type);
        item.effect = quint8(c.effect);
        item.colorNegate = c.negate ? 1 : 0;
        item.renderContext.colors = c.colors;
        item.SetItemSize(c.width, c.itemHeight);
        QImage whole(c.width, c.height, QImage::Format_RGB32);
        DrawPattern(whole, 0);
        std::vector<quint8> expected{0x5A};
        ASSERT_GT(AppendPlanes(whole, expected, true, PlanePacking::Of(item)), 0);

        std::vector<quint8> banded{0x5A};
        std::vector<int> bandTops;
        qint64 largestBand = 0;
        const int length = EncodeBitmapItemInBands(
            item, whole.size(),
            [&](QImage &band, int top) {
                bandTops.push_back(top);
                largestBand = qMax(largestBand, qint64(band.width()) * band.height());
                DrawPattern(band, top);
            },
            banded);
        EXPECT_EQ(length, int(expected.size()) - 1);
        EXPECT_TRUE(banded == expected);
        // Never more drawn at once than a band's dots, or one page or eight rows.
        const int unit = PlanePacking::Of(item).UsesPageOrder() ? c.itemHeight : 8;
        EXPECT_LE(largestBand, qMax(ContentBandDots, qint64(c.width) * unit));
        if (qint64(c.width) * c.height > 2 * ContentBandDots)
            EXPECT_GT(bandTops.size(), 1u);
    }
}

TEST(BandedEncoding, FrameEffectsAndEmptyContentsAreLeftToTheWholeDrawing)
{
    PatternItem item;
    item.type = KindSubtitle;
    item.SetItemSize(64, 16);
    std::vector<quint8> out{1, 2};
    const auto never = [](QImage &, int) { ADD_FAILURE() << "nothing is drawn"; };
    item.effect = StretchEffect;
    EXPECT_EQ(EncodeBitmapItemInBands(item, QSize(64, 16), never, out), -1);
    item.effect = StaticEffect;
    EXPECT_EQ(EncodeBitmapItemInBands(item, QSize(), never, out), 0);
    // In page order, a content shorter than one page has nothing to send.
    EXPECT_EQ(EncodeBitmapItemInBands(item, QSize(64, 15), never, out), 0);
    EXPECT_EQ(out, (std::vector<quint8>{1, 2}));
}
