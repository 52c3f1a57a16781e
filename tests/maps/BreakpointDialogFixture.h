// The breakpoint dialog opened from the map grid's header: a word axis of
// any length, typed breakpoints, and whether a field shows its whole number.
#pragma once

#include "controls/map/TFormRiferimenti.h"
#include "controls/fields/TNumericEdit.h"
#include "tests/maps/MapFixture.h"

#include <QScrollArea>
#include <QStyleOptionFrame>

class BreakpointDialog : public TMapGridTest {
protected:
    // A word vector of `count` breakpoints at byte 64 (the trim words), as the column header.
    TQorVector* WordAxisAsColumns(int count, TRefSortType sort)
    {
        auto* axis = MakeOwned<TQorVector>(&owner);
        axis->SetByAddress(true);
        axis->SetAddress(64);
        axis->SetDataLength(2);
        axis->SetDataSigned(true);
        axis->SetMinValue(-32768);
        axis->SetMaxValue(32767);
        axis->SetArrayDimension(count);
        axis->SetConnection(&table->QorConnection());
        grid->ColReferences().SetData(axis);
        grid->ColReferences().SetSortType(sort);
        return axis;
    }

    int EcuWord(int address)
    {
        const int word = EcuByte(address) | (EcuByte(address + 1) << 8);
        return word >= 0x8000 ? word - 0x10000 : word;
    }

    // Double-click on the header row and type each value, Enter after each.
    void TypeBreakpoints(const std::vector<const char*>& values, const std::function<void(QDialog*)>& then)
    {
        AnswerModal([values, then](QDialog* dialog) {
            for (const char* value : values) {
                Type(value);
                Press(Qt::Key_Return);
            }
            then(dialog);
        });
        QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, CellCentre(1, 0));
    }

    static QString FocusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : ""; }
};

// Whether `field` shows all of its text and lies in the part of its scroll
// box that can be seen.
inline void ExpectShownWhole(const TFormRiferimenti& dialog, const TNumericEdit& field)
{
    SCOPED_TRACE(field.objectName().toStdString());
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    const QRect text = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    EXPECT_LE(field.fontMetrics().horizontalAdvance(field.text()), text.width());
    EXPECT_LE(field.fontMetrics().height(), text.height());
    EXPECT_TRUE(field.parentWidget()->rect().contains(field.geometry())) << "within its row";
    const QWidget& view = *dialog.BoxRiferimenti()->viewport();
    const QRect onView(field.mapTo(&view, QPoint(0, 0)), field.size());
    EXPECT_TRUE(view.rect().contains(onView)) << "in view";
}

