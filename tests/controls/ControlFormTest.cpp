// One of each control, bound to the device table under the simulated ECU and
// driven with the keyboard alone, as a technician would.
#include "controls/TChildLabel.h"
#include "controls/TQorCheckBox.h"
#include "controls/TQorComboBox.h"
#include "controls/TQorLabel.h"
#include "controls/TValueEditEx.h"
#include "link/TDataRefresher.h"
#include "params/TQorPacketData.h"
#include "tests/controls/ControlEcuFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int SondaByte = 165;   // TIPO_SONDA_LAMBDA: bits 5-7
constexpr int AperturaByte = 207; // MASSIMA_APERTURA_ATTUATORE
constexpr int FlagsByte = 162;    // FLAG_GONFIGURAZIONE: bit 1 enables full throttle

class ControlForm : public TControlEcuTest {
protected:
    void SetUp() override
    {
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
        SetEnv("SERQOR_SIM_TIME_MS", "5000"); // the engine idles
        ASSERT_TRUE(CreateConnected());
        ASSERT_TRUE(SetEcuByte(SondaByte, (1 << 5) | 0x0A));
        ASSERT_TRUE(SetEcuByte(AperturaByte, 200));
        ASSERT_TRUE(SetEcuByte(FlagsByte, 0x20));

        window.resize(420, 200);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        window.setFont(font);

        combo = new TQorComboBox(&window);
        combo->setObjectName(QStringLiteral("QorComboSonda"));
        combo->addItems({"Nessuna", "Zirconio", "Titanio", "Banda larga", "Zirconio 5 fili", "Riservato 5",
                         "Riservato 6", "Riservato 7"});
        combo->setGeometry(230, 20, 170, 24);
        combo->ComboLabel()->SetCaption(QStringLiteral("Tipo sonda lambda"));
        combo->ComboLabel()->SetLabelSpacing(210);

        edit = new TValueEditEx(&window);
        edit->setObjectName(QStringLiteral("QorValEditApertura"));
        edit->move(230, 60);
        edit->EditLabel()->SetCaption(QStringLiteral("Massima apertura attuatore"));
        edit->EditLabel()->SetLabelSpacing(210);

        box = new TQorCheckBox(&window);
        box->setText(QStringLiteral("Abilita Affondata"));
        box->setGeometry(20, 100, 380, 24);
        box->SetCheckCondition(ccMaskedBit);
        box->SetConditionValue(2);
        box->SetCheckedValue(2);

        live = new TQorLabel(&window);
        live->setObjectName(QStringLiteral("QorLabelGiri"));
        live->move(230, 145);
        live->SetDataFormat("###0 RPM");
        live->ChildLabel()->SetCaption(QStringLiteral("Giri motore"));
        live->ChildLabel()->SetLabelSpacing(210);

        combo->SetNextControl(edit);
        combo->SetPrevControl(edit);
        edit->SetNextControl(combo);
        edit->SetPrevControl(combo);
        QWidget::setTabOrder(combo, edit);
        QWidget::setTabOrder(edit, box);

        combo->SetNumber(&Number("TIPO_SONDA_LAMBDA"));
        edit->SetNumber(&Number("MASSIMA_APERTURA_ATTUATORE"));
        box->SetNumber(&Number("FLAG_GONFIGURAZIONE"));
        live->SetNumber(table->LiveValue("VAL_GIRI"));
        ASSERT_TRUE(combo->InitData());
        ASSERT_TRUE(edit->InitData());
        ASSERT_TRUE(box->InitData());

        ASSERT_NO_FATAL_FAILURE(ShowActive(window));
        combo->setFocus(Qt::TabFocusReason);
    }
    int SondaItem() { return EcuByte(SondaByte) >> 5; }

    TQorComboBox* combo = nullptr;
    TValueEditEx* edit = nullptr;
    TQorCheckBox* box = nullptr;
    TQorLabel* live = nullptr;
};

TEST_F(ControlForm, KeyboardOnlyWalkWritesEachStepToTheEcu)
{
    // Choose the next probe type: Enter opens, Down moves, Enter writes.
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);
    EXPECT_EQ(SondaItem(), 1) << "nothing written while the list is open";
    Press(Qt::Key_Return);
    EXPECT_EQ(SondaItem(), 2);
    EXPECT_EQ(EcuByte(SondaByte) & 0x1F, 0x0A);

    // Down along the chain to the edit; digits and Enter write and move on.
    Press(Qt::Key_Down);
    ASSERT_TRUE(edit->hasFocus());
    Type("123");
    Press(Qt::Key_Return);
    EXPECT_EQ(EcuByte(AperturaByte), 123);
    EXPECT_TRUE(combo->hasFocus()) << "the ring goes back to the combo box";

    // Typing then Escape leaves the ECU alone.
    Press(Qt::Key_Down);
    Type("99");
    Press(Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "123");
    EXPECT_EQ(EcuByte(AperturaByte), 123);

    // A value beyond the limit is written clamped.
    Type("250");
    Press(Qt::Key_Return);
    EXPECT_EQ(EcuByte(AperturaByte), 240);

    // In the open list Up from the first item wraps; Escape takes nothing.
    ASSERT_TRUE(combo->hasFocus());
    Press(Qt::Key_Return);
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    Press(Qt::Key_Escape);
    EXPECT_EQ(SondaItem(), 2);
    EXPECT_EQ(combo->currentIndex(), 2);

    // Enter, Up to the first item, Up wraps to the last, Enter writes it.
    Press(Qt::Key_Return);
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    Press(Qt::Key_Return);
    EXPECT_EQ(SondaItem(), 7);

    // Tab past the edit to the check box; Space sets and clears bit 1 only.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(EcuByte(AperturaByte), 240) << "leaving the edit wrote nothing";
    Press(Qt::Key_Space);
    EXPECT_EQ(EcuByte(FlagsByte), 0x22);
    EXPECT_TRUE(box->isChecked());

    // The live engine speed arrives with the refresher's pass.
    TQorPacketData& speed = *table->LiveValue("VAL_GIRI");
    table->DataRefresher().SetEnabled(true);
    clock.Advance(200);
    table->DataRefresher().Worker().RefreshPass();
    table->DataRefresher().SetEnabled(false);
    const QRegularExpressionMatch shown = QRegularExpression("^(\\d+) RPM$").match(live->text());
    ASSERT_TRUE(shown.hasMatch()) << live->text().toStdString();
    EXPECT_EQ(shown.captured(1).toInt(), static_cast<int>(std::lround(speed.GetDouble())));
    EXPECT_GT(speed.GetDouble(), 0) << "the simulated engine runs";

    const QString folder = QStringLiteral(VQP_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(window.grab().save(folder + QStringLiteral("/controls-form.png")));

    Press(Qt::Key_Space);
    EXPECT_EQ(EcuByte(FlagsByte), 0x20);
    EXPECT_FALSE(box->isChecked());
}

} // namespace
