/*
 * Checks the font and icon helpers against what Qt itself resolves on the running machine.
 * InstalledFamily is driven by a table of requested family, installed families and expected name.
 * DesignFont and UseInstalledFamilies are compared with the faces QFontInfo reports and with how a
 * window passes its font to its children. TDeferredIconEngine is checked for building its icon
 * lazily and only once, and TScaledStyle's toolbar overflow arrows are compared pixel by pixel
 * with a plain Fusion style.
 */
#include "controls/DesignFonts.h"
#include "controls/Scaling.h"
#include "controls/TDeferredIconEngine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

// One row of the InstalledFamily table: the requested family, the families reported as installed,
// and the name the call must return. The lowercase row shows that matching ignores case and that
// the result takes the installed spelling.
struct TFamilyCase {
    const char* family;
    QStringList installed;
    const char* expected;
};

class InstalledFamilyTest : public testing::TestWithParam<TFamilyCase> {};

TEST_P(InstalledFamilyTest, NamesTheFaceFontconfigWouldGive)
{
    EXPECT_EQ(InstalledFamily(QString::fromLatin1(GetParam().family), GetParam().installed),
              QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Families, InstalledFamilyTest,
    testing::Values(
        // The design family wins wherever it is installed.
        TFamilyCase{"Arial", {"Arial", "Liberation Sans"}, "Arial"},
        TFamilyCase{"Arial", {"DejaVu Sans", "Liberation Sans", "Arimo"}, "Arimo"},
        TFamilyCase{"arial", {"liberation sans"}, "Liberation Sans"},
        TFamilyCase{"Times New Roman", {"Liberation Serif", "Liberation Sans"}, "Liberation Serif"},
        TFamilyCase{"Bookman Old Style", {"URW Bookman", "Liberation Serif"}, "URW Bookman"},
        TFamilyCase{"Bookman Old Style", {"URW Bookman L"}, "URW Bookman L"},
        // Nothing to stand in: fontconfig keeps its own fallback.
        TFamilyCase{"Arial", {"DejaVu Sans"}, "Arial"},
        // Not a design family.
        TFamilyCase{"DejaVu Sans", {"DejaVu Sans", "Liberation Sans"}, "DejaVu Sans"},
        TFamilyCase{"MS Sans Serif", {"Liberation Sans"}, "MS Sans Serif"}));

// The face a family gives on this machine, as Qt resolves it.
QString Face(const QFont& font)
{
    // QFontInfo reports the family Qt actually matched rather than the one requested, so two fonts
    // compare equal here only when they land on the same face.
    return QFontInfo(font).family();
}

TEST(DesignFonts, GiveTheSameFaceAsTheDesignFamilyOnThisMachine)
{
    for (const char* family : {"Arial", "Times New Roman", "Bookman Old Style"}) {
        QFont design{QString::fromLatin1(family)};
        // The reference is built bold at the same pixel size passed to DesignFont; only the faces
        // Qt resolves are compared, not the fonts requested.
        design.setPixelSize(20);
        design.setBold(true);
        EXPECT_EQ(Face(DesignFont(QString::fromLatin1(family), 20)), Face(design)) << family;
    }
}

TEST(DesignFonts, TheWindowsFontsFromADesignNameTheInstalledFamily)
{
    QWidget window;
    window.setFont(QFont(QStringLiteral("Times New Roman")));
    auto* inherits = new QLabel(QStringLiteral("a"), &window);
    auto* own = new QPushButton(QStringLiteral("F1"), &window);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(16);
    arial.setBold(true);
    own->setFont(arial);

    // The label has no font of its own and inherits the window's, while the button sets its own.
    // Afterwards the window's family is replaced, the label follows it, and the button keeps its
    // pixel size and weight with only its family changed.
    UseInstalledFamilies(window);

    EXPECT_EQ(window.font().family(), InstalledFamily(QStringLiteral("Times New Roman")));
    EXPECT_EQ(inherits->font().family(), window.font().family());
    EXPECT_EQ(own->font().family(), InstalledFamily(QStringLiteral("Arial")));
    EXPECT_EQ(own->font().pixelSize(), 16);
    EXPECT_TRUE(own->font().bold());
}

TEST(DeferredIcon, IsMadeOnFirstUseOnceAndDrawsAsTheIconItStandsFor)
{
    int made = 0;
    const QIcon real = QApplication::style()->standardIcon(QStyle::SP_DialogOkButton);
    // The factory counts its calls: copying the icon must not run it, and drawing from both the
    // copy and the original at two sizes must run it just once, because QIcon copies share one
    // engine.
    const QIcon deferred(new TDeferredIconEngine([&] {
        ++made;
        return real;
    }));
    const QIcon copy = deferred;
    EXPECT_EQ(made, 0);

    EXPECT_EQ(copy.pixmap(QSize(16, 16)).toImage(), real.pixmap(QSize(16, 16)).toImage());
    EXPECT_EQ(deferred.pixmap(QSize(32, 32)).toImage(), real.pixmap(QSize(32, 32)).toImage());
    EXPECT_FALSE(deferred.isNull());
    EXPECT_EQ(made, 1);
}

TEST(DeferredIcon, TheOverflowArrowsLookAsTheBaseStylesOwn)
{
    const TScaledStyle style(QStringLiteral("Fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap arrow :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QImage drawn = static_cast<const QStyle&>(style).standardIcon(arrow).pixmap(QSize(16, 16)).toImage();
        // Checking for a null image keeps two empty images from passing the equality test below.
        EXPECT_FALSE(drawn.isNull());
        EXPECT_EQ(drawn, fusion->standardIcon(arrow).pixmap(QSize(16, 16)).toImage());
    }
}
