#include "shell/shellicons.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Whether any dot of the caption's band lies within `margin` pixels of the sides:
// the band's background is a vertical gradient, so a dot differing from the
// middle column's colour of its row is drawn text.
bool CaptionReachesTheSides(const QImage &splash, int margin)
{
    for (int y = 90; y < 160; ++y) {
        const QRgb background = splash.pixel(2, y);
        for (int x = 0; x < splash.width(); ++x) {
            const bool side = x < margin || x >= splash.width() - margin;
            if (side && splash.pixel(x, y) != background)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(Splash, ACaptionStaysInsideItsMargins)
{
    for (const char *caption : {"Brivane", "澜川LED显示屏控制系统", "Brivane LED message sign editor and controller"}) {
        SCOPED_TRACE(caption);
        const QImage splash = ShellIcons::BuiltInSplash(QString::fromUtf8(caption), QStringLiteral("V1.0")).toImage();
        ASSERT_EQ(splash.size(), QSize(480, 280));
        EXPECT_FALSE(CaptionReachesTheSides(splash, 16));
    }
}
