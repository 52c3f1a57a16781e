/*
 * Checks the screen size reported on the 1024 by 768 offscreen platform, and that ScaleToScreen
 * grows an 800 by 600 window by 1024/800 = 1.28.
 */
#include "controls/Scaling.h"
#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <QWidget>

TEST(QtScreen, ReportsTheOffscreenScreenTheTestRunsOn)
{
    const TScreenSize size = ScreenSize();
    EXPECT_EQ(size.width, 1024);
    EXPECT_EQ(size.height, 768);
}

TEST(ScaleToScreen, ScalesByScreenWidthOver800)
{
    QWidget window;
    window.resize(800, 600);
    ScaleToScreen(&window);
    EXPECT_EQ(window.size(), QSize(1024, 768));
}
