/*
 * Tests the unit board size dialog for one scan mode. The dialog opens with the LedConfig width
 * and height of that mode and writes the edited values back to LedConfig on accept. A zero size is
 * refused: the dialog stays open and stores neither value.
 */
#include "persistence/ledconfig.h"
#include "shell/boardsizedialog.h"

#include "shellfixture.h"

#include <QSpinBox>

#include <gtest/gtest.h>

TEST(UnitBoardSizeDialog, ShowsAndWritesTheScanModeBoardSize)
{
    ShellDataDir data;
    const LedConfig config;
    BoardSizeDialog dialog(2, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("单元板尺寸"));
    EXPECT_EQ(dialog.widthField()->value(), config.PerWidthDots(2));
    EXPECT_EQ(dialog.heightField()->value(), config.PerHeightDots(2));
    dialog.widthField()->setValue(64);
    dialog.heightField()->setValue(32);
    // Accepting stores both fields, so LedConfig now reads 64 and 32 for mode 2.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(config.PerWidthDots(2), 64);
    EXPECT_EQ(config.PerHeightDots(2), 32);
}

TEST(UnitBoardSizeDialog, ZeroSizeStaysOpenAndWritesNothing)
{
    ShellDataDir data;
    const LedConfig config;
    const int widthBefore = config.PerWidthDots(3);
    BoardSizeDialog dialog(3, nullptr);
    dialog.widthField()->setValue(widthBefore + 16);
    dialog.heightField()->setValue(0);
    // The height is 0, so the dialog does not accept. The changed width is not stored either.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(config.PerWidthDots(3), widthBefore);
}
