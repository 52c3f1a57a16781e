#include "controls/Scaling.h"
#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

TEST(MulDiv, RoundsHalvesAwayFromZeroAndNeverOverflows)
{
    EXPECT_EQ(MulDiv(113, 1024, 800), 145); // 144.64
    EXPECT_EQ(MulDiv(5, 3, 2), 8);          // 7.5
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);
    EXPECT_EQ(MulDiv(1, 1, 0), 0);
}

TEST(ScaleWidget, ScalesChildGeometryAndSetFontsButOnlyTheWindowsSize)
{
    QWidget window;
    window.setGeometry(10, 20, 800, 600);
    auto* label = new QLabel("x", &window);
    label->setGeometry(48, 100, 113, 46);
    QFont font = label->font();
    font.setPixelSize(32);
    label->setFont(font);
    auto* inherits = new QLabel("y", label);
    inherits->setGeometry(4, 4, 20, 10);

    ScaleWidget(&window, 1024, 800);

    EXPECT_EQ(window.pos(), QPoint(10, 20));
    EXPECT_EQ(window.size(), QSize(1024, 768));
    EXPECT_EQ(label->geometry(), QRect(61, 128, 145, 59));
    EXPECT_EQ(label->font().pixelSize(), 41);
    EXPECT_EQ(inherits->geometry(), QRect(5, 5, 26, 13));
    EXPECT_EQ(inherits->font().pixelSize(), 41); // follows its parent, not scaled twice
}

TEST(ScaleWidget, ScalesTheInheritedFontOfTheWindowOnce)
{
    QWidget window;
    window.resize(800, 600);
    auto* label = new QLabel("x", &window);
    const qreal before = label->font().pointSizeF();

    ScaleWidget(&window, 1024, 800);

    EXPECT_DOUBLE_EQ(window.font().pointSizeF(), before * 1024 / 800);
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), before * 1024 / 800);
}

TEST(ScaleToScreen, LeavesAWindowAloneOnTheDesignScreen)
{
    ASSERT_EQ(ScreenSize().width, DesignScreenWidth);
    QWidget window;
    window.resize(300, 200);
    ScaleToScreen(&window);
    EXPECT_EQ(window.size(), QSize(300, 200));
}
