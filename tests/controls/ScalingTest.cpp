/*
 * Tests the helpers that fit a window designed for an 800 by 600 screen to the screen in use.
 * MulDiv does rounded integer scaling and ScaleWidget scales a tree of widgets, with ScreenScale
 * choosing the ratio. TScaledStyle makes style metrics follow their window's scale. CentreDesign
 * keeps a layout of design width centred in a wider area, and ScaleToScreen gives labels the room
 * their text needs.
 */
#include "controls/Scaling.h"
#include "platform/Screen.h"

#include <gtest/gtest.h>

#include "controls/TChildLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QWidget>

TEST(MulDiv, RoundsHalvesAwayFromZeroAndNeverOverflows)
{
    // MulDiv(a, b, c) is a*b/c rounded to the nearest integer, with halves going away from zero.
    // The product does not overflow int, as 2e9 * 3 shows, and a divisor of zero gives 0.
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

    // At 1024/800 the window keeps its position and becomes 1024 x 768. Each child coordinate is
    // scaled: a width of 113 times 1.28 is 144.64, rounded to 145. The label's own 32-pixel font
    // becomes 41 (from 40.96), and the grandchild inherits that font rather than being scaled
    // again.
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

    // The window's inherited point size is scaled once, and the label, which has no font of its
    // own, follows it.
    EXPECT_DOUBLE_EQ(window.font().pointSizeF(), before * 1024 / 800);
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), before * 1024 / 800);
}

TEST(ScaleToScreen, LeavesAWindowAloneOnTheDesignScreen)
{
    // This assumes the test screen is as wide as the design; on any other screen the window would
    // be scaled.
    ASSERT_EQ(ScreenSize().width, DesignScreenWidth);
    QWidget window;
    window.resize(300, 200);
    ScaleToScreen(&window);
    EXPECT_EQ(window.size(), QSize(300, 200));
}

struct ScreenCase {
    int width;
    int height;
    int thousandths; // the scale, times 1000
};

class ScreenScaleOf : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenScaleOf, IsTheSmallerOfWidthOver800AndHeightOver600)
{
    const ScreenCase& c = GetParam();
    const TScale scale = ScreenScale(TScreenSize{c.width, c.height});
    // The scale is given in thousandths: 1280 x 800 gives min(1.6, 1.333) = 1.333, and 1366 x 768
    // gives min(1.7075, 1.28) = 1.28. The scaled design must also fit the screen in both
    // directions.
    EXPECT_EQ(MulDiv(1000, scale.numerator, scale.denominator), c.thousandths);
    EXPECT_LE(MulDiv(DesignScreenWidth, scale.numerator, scale.denominator), c.width);
    EXPECT_LE(MulDiv(DesignScreenHeight, scale.numerator, scale.denominator), c.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenScaleOf,
                         testing::Values(ScreenCase{800, 600, 1000}, ScreenCase{1024, 768, 1280},
                                         ScreenCase{1280, 800, 1333}, ScreenCase{1366, 768, 1280},
                                         ScreenCase{1920, 1080, 1800}, ScreenCase{2560, 1440, 2400},
                                         ScreenCase{1280, 1024, 1600}, ScreenCase{640, 480, 800}),
                         [](const testing::TestParamInfo<ScreenCase>& param) {
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

TEST(ScaledStyle, GrowsIndicatorsAndListArrowsWithTheirWindowOnly)
{
    TScaledStyle style(QApplication::style()->name());
    QWidget plain;
    auto* plainBox = new QCheckBox(&plain);
    auto* plainCombo = new QComboBox(&plain);
    QWidget scaled;
    auto* box = new QCheckBox(&scaled);
    auto* combo = new QComboBox(&scaled);
    combo->resize(200, 30);
    plainCombo->resize(200, 30);
    // A scale of 2 doubles the check box indicator and the combo arrow of this window only, while
    // the plain window keeps the style's own sizes. The dialog is not scaled even though it is
    // parented to the scaled window.
    ScaleWidget(&scaled, 2, 1);
    // A dialog of the scaled window is a window of its own.
    QDialog dialog(&scaled);
    auto* dialogBox = new QCheckBox(&dialog);

    const int indicator = style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, plainBox);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box), 2 * indicator);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box),
              2 * style.pixelMetric(QStyle::PM_IndicatorHeight, nullptr, plainBox));
    EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, dialogBox), indicator);

    const auto arrow = [&style](QComboBox* list) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.rect = QRect(0, 0, 200, 30);
        return style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list);
    };
    EXPECT_NEAR(arrow(combo).width(), 2 * arrow(plainCombo).width(), 1);
    // The wider arrow keeps its right edge and grows to the left; rounding may leave its width a
    // pixel off double.
    EXPECT_EQ(arrow(combo).right(), arrow(plainCombo).right());
    EXPECT_EQ(WindowScale(combo), 2.0);
    EXPECT_EQ(ScaledPixels(combo, 1), 2);
    EXPECT_EQ(ScaledPixels(plainCombo, 1), 1);
}

TEST(CentreDesign, KeepsTheDesignInTheMiddleOfAWiderArea)
{
    QWidget area;
    area.resize(800, 400);
    auto* field = new QWidget(&area);
    field->setObjectName("field");
    field->setGeometry(500, 10, 100, 20);
    auto* caption = new TChildLabel(field);
    caption->SetLabelSpacing(400);
    auto* note = new QLabel("note", &area);
    note->move(10, 50);
    // On each resize, children move right by half of any width beyond 800, and not at all when the
    // area is narrower: by 100 at 1000 and by 300 at 1400. The field's caption label, kept 400 to
    // its left, moves with the field but not a second time.
    CentreDesign(area, 800);
    area.show();

    const int widths[] = {1000, 1400, 700, 800};
    for (const int width : widths) {
        area.resize(width, 400);
        const int offset = std::max(0, (width - 800) / 2);
        EXPECT_EQ(field->x(), 500 + offset) << width;
        EXPECT_EQ(note->x(), 10 + offset) << width;
        EXPECT_EQ(caption->x(), field->x() - 400) << "follows its field, moved once, at " << width;
    }
}

TEST(ScaleToScreen, GivesALabelTheFewPixelsItsTextNeeds)
{
    QWidget window;
    window.resize(300, 100);
    auto* label = new QLabel("A caption wider than its box", &window);
    label->setGeometry(10, 10, 40, 20);
    auto* centred = new QLabel("Centred caption", &window);
    centred->setAlignment(Qt::AlignCenter);
    centred->setGeometry(100, 40, 30, 20);
    const int centre = centred->geometry().center().x();
    // A label whose text overflows its box is widened to its size hint. A left-aligned label keeps
    // its left edge, and a centred one keeps its centre to within a pixel.
    ScaleToScreen(&window);
    EXPECT_EQ(label->x(), 10);
    EXPECT_EQ(label->width(), label->sizeHint().width());
    EXPECT_EQ(centred->width(), centred->sizeHint().width());
    EXPECT_NEAR(centred->geometry().center().x(), centre, 1);
}
