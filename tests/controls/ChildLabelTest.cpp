/*
 * Checks where TChildLabel places itself beside its owner widget for each position and alignment.
 * It also checks that the label's text falls back to the owner's object name until a caption is
 * set, and that the label follows the owner's geometry, parent and visibility. A click on the
 * label emits Clicked and moves the focus to the owner. Deleting the owner clears Owner() and
 * leaves the label alive.
 */
#include "controls/TChildLabel.h"
#include "tests/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace {

struct PlacementCase {
    const char* name;
    TLabelPosition position;
    TAlignment alignment;
    QPoint expected; // owner at (200, 100) 96 x 20, label 40 x 14, spacing 10
};

class ChildLabelPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(ChildLabelPlacement, StandsWhereTheRuleSays)
{
    QWidget window;
    auto* owner = new QLineEdit(&window);
    owner->setGeometry(200, 100, 96, 20);
    TChildLabel label(owner);
    label.resize(40, 14);
    label.SetLabelSpacing(10);
    label.SetLabelAlignment(GetParam().alignment);
    label.SetLabelPosition(GetParam().position);
    EXPECT_EQ(label.pos(), GetParam().expected);
    EXPECT_EQ(label.size(), QSize(40, 14)) << "placing never resizes";
}

// Above puts the label's top at 100 - 14 - 10 = 76, and below at 100 + 20 + 10 = 130; alignment
// then works against the owner's edges, so centre gives 200 + (96 - 40) / 2 = 228. Left and right
// anchor at the owner's edge minus or plus the spacing, 190 or 306, and alignment picks which edge
// of the label sits there: right-justified on the left gives 190 - 40 = 150.
const PlacementCase Placements[] = {
    {"AboveLeft", lpAbove, taLeftJustify, {200, 76}},    {"AboveRight", lpAbove, taRightJustify, {256, 76}},
    {"AboveCenter", lpAbove, taCenter, {228, 76}},       {"BelowLeft", lpBelow, taLeftJustify, {200, 130}},
    {"BelowRight", lpBelow, taRightJustify, {256, 130}}, {"BelowCenter", lpBelow, taCenter, {228, 130}},
    {"LeftLeft", lpLeft, taLeftJustify, {190, 103}},     {"LeftRight", lpLeft, taRightJustify, {150, 103}},
    {"LeftCenter", lpLeft, taCenter, {170, 103}},        {"RightLeft", lpRight, taLeftJustify, {306, 103}},
    {"RightRight", lpRight, taRightJustify, {266, 103}}, {"RightCenter", lpRight, taCenter, {286, 103}},
};
INSTANTIATE_TEST_SUITE_P(Rule, ChildLabelPlacement, testing::ValuesIn(Placements),
                         [](const testing::TestParamInfo<PlacementCase>& c) { return std::string(c.param.name); });

TEST(ChildLabel, HalvesTruncateTowardZero)
{
    QWidget window;
    auto* owner = new QLineEdit(&window);
    owner->setGeometry(100, 50, 95, 21);
    TChildLabel label(owner);
    label.resize(30, 14);
    label.SetLabelSpacing(0);
    label.SetLabelPosition(lpBelow);
    label.SetLabelAlignment(taCenter);
    EXPECT_EQ(label.x(), 132); // 100 + 65 / 2
    label.SetLabelPosition(lpLeft);
    // Resizing the label places it again, with the new width.
    label.resize(31, 14);
    EXPECT_EQ(label.pos(), QPoint(85, 53)); // 100 - 31 / 2, 50 + 7 / 2
}

TEST(ChildLabel, ConfigurationColumnOfCaptions)
{
    QWidget window;
    auto* owner = new QLineEdit(&window);
    owner->setGeometry(586, 200, 96, 21);
    TChildLabel label(owner);
    label.SetCaption(QStringLiteral("Giri per cambio"));
    // With no position or alignment set, x is 586 - 550 = 36, the LeftLeft rule; y centres the
    // caption, whose height comes from its font.
    label.SetLabelSpacing(550);
    EXPECT_EQ(label.x(), 36);
    EXPECT_EQ(label.y(), 200 + (21 - label.height()) / 2);
}

TEST(ChildLabel, TakesTheOwnersNameUntilGivenACaptionOfItsOwn)
{
    QWidget window;
    auto* owner = new QLineEdit(&window);
    owner->setObjectName(QStringLiteral("QorValEditNGiriCambio"));
    TChildLabel label(owner);
    EXPECT_EQ(label.text(), QStringLiteral("QorValEditNGiriCambio"));
    // The label is a sibling of the owner under the owner's parent, not a child of the owner.
    EXPECT_EQ(label.parentWidget(), &window);
    // Renaming the owner renames the label as long as it has no caption.
    owner->setObjectName(QStringLiteral("Other"));
    EXPECT_EQ(label.text(), QStringLiteral("Other"));
    label.SetCaption(QStringLiteral("Giri"));
    owner->setObjectName(QStringLiteral("Third"));
    EXPECT_EQ(label.text(), QStringLiteral("Giri"));
}

TEST(ChildLabel, FollowsTheOwnersMovesSizeParentAndVisibility)
{
    QWidget window;
    window.resize(800, 600);
    auto* owner = new QLineEdit(&window);
    owner->setGeometry(300, 100, 96, 20);
    TChildLabel label(owner);
    label.resize(40, 14);
    label.SetLabelSpacing(5);
    label.SetLabelPosition(lpRight);
    ShowActive(window);
    ASSERT_TRUE(label.isVisible());

    owner->move(310, 200);
    // Right of the owner, x is 310 + 96 + 5 and y is 200 + (20 - 14) / 2 = 203.
    EXPECT_EQ(label.pos(), QPoint(310 + 96 + 5, 203));
    owner->resize(120, 30);
    // The taller owner moves y to 200 + (30 - 14) / 2 = 208.
    EXPECT_EQ(label.pos(), QPoint(310 + 120 + 5, 208));
    label.SetWidth(60);
    // Left-justified, widening the label keeps its left edge at the anchor, 435.
    EXPECT_EQ(label.pos(), QPoint(435, 208));

    owner->hide();
    EXPECT_FALSE(label.isVisible());
    owner->show();
    EXPECT_TRUE(label.isVisible());

    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 800, 600);
    panel->show();
    // Reparenting the owner carries the label to the new parent.
    owner->setParent(panel);
    owner->show();
    EXPECT_EQ(label.parentWidget(), panel);
    EXPECT_TRUE(label.isVisible());
}

TEST(ChildLabel, ClickGivesTheOwnerTheFocus)
{
    QWidget window;
    window.resize(400, 300);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 10, 50, 20);
    auto* owner = new QLineEdit(&window);
    owner->setGeometry(200, 100, 96, 20);
    TChildLabel label(owner);
    label.SetCaption(QStringLiteral("Caption"));
    ShowActive(window);
    other->setFocus();
    int clicks = 0;
    QObject::connect(&label, &TChildLabel::Clicked, [&] { ++clicks; });
    // (2, 2) lies inside the label.
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(owner->hasFocus());
}

TEST(ChildLabel, OutlivesNeitherSideBadly)
{
    QWidget window;
    auto* owner = new QLineEdit(&window);
    auto* label = new TChildLabel(owner);
    // The label lives under window, so deleting its owner leaves it alive with Owner() cleared.
    delete owner;
    EXPECT_EQ(label->Owner(), nullptr);
    label->SetLabelPosition(lpAbove); // without an owner nothing happens
    delete label;
}

} // namespace
