/*
 * Builds the value dialog at fixed, unscaled positions: a number field, a group of three mode
 * buttons with ids 0 to 2, and OK and Cancel buttons wired to accept and reject. The mode buttons
 * get an event filter after the mnemonics are made immediate, so a mode's shortcut checks that
 * mode and hands the keys back to the number field. Closing by any route stores the checked id in
 * mode_, which Mode() then reports. Each showing puts the focus on the number field with its text
 * selected.
 */
#include "controls/map/TFormModMappa.h"

#include "controls/fields/ImmediateMnemonics.h"
#include "controls/Scaling.h"
#include "controls/fields/TNumericEdit.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace {
// The client size before ScaleToScreen runs; every child geometry below uses the same unscaled
// pixels.
constexpr int ClientWidth = 250;
constexpr int ClientHeight = 149;
} // namespace

TFormModMappa::TFormModMappa(QWidget* owner)
    : QDialog(owner), editValore_(new TNumericEdit(this)), groupModalita_(new QGroupBox(this)),
      modes_(new QButtonGroup(this)), buttonOk_(new QPushButton(QStringLiteral("&OK"), this)),
      buttonAnnulla_(new QPushButton(QStringLiteral("&Annulla"), this))
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Modifica valore"));
    resize(ClientWidth, ClientHeight);
    editValore_->setObjectName(QStringLiteral("EditValore"));
    editValore_->setGeometry(24, 24, 113, 21);
    editValore_->SetValidation(false);
    groupModalita_->setObjectName(QStringLiteral("GroupModalita"));
    groupModalita_->setTitle(QStringLiteral("Modalità"));
    groupModalita_->setGeometry(16, 64, 129, 73);
    const QString items[] = {QStringLiteral("A&ssoluta"), QStringLiteral("&Relativa"), QStringLiteral("&Percentuale")};
    // The ids 0, 1 and 2 given here are the values that Mode() returns and SetMode takes; each
    // button sits 18 pixels below the one before.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(items[i], groupModalita_);
        button->setGeometry(8, 16 + 18 * i, 113, 17);
        modes_->addButton(button, i);
    }
    buttonOk_->setObjectName(QStringLiteral("ButtonOK"));
    buttonOk_->setGeometry(160, 32, 75, 25);
    buttonOk_->setDefault(true);
    buttonAnnulla_->setObjectName(QStringLiteral("ButtonAnnulla"));
    buttonAnnulla_->setGeometry(160, 64, 75, 25);
    buttonAnnulla_->setAutoDefault(false);
    connect(buttonOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonAnnulla_, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(editValore_, modes_->button(0));
    setTabOrder(modes_->button(0), buttonOk_);
    setTabOrder(buttonOk_, buttonAnnulla_);

    MakeMnemonicsImmediate(this);
    // Filters run newest first: a mode's key is handled here, not by the immediate click.
    for (QAbstractButton* mode : modes_->buttons())
        mode->installEventFilter(this);
    // Starts at 0 with its text selected, so the first digit typed replaces it.
    editValore_->SetDouble(0);
    editValore_->selectAll();
    // mode_ is still 0 here, so the first item starts checked.
    SetMode(mode_);
    ScaleToScreen(this);
    // Frozen at the size after scaling, because the children keep fixed geometries.
    setFixedSize(size());
    // Centred on its screen; with no screen the position is left as it is.
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

// Null for an id outside 0 to 2, because the group has no button with that id.
QRadioButton* TFormModMappa::ModeButton(int mode) const
{
    return qobject_cast<QRadioButton*>(modes_->button(mode));
}

void TFormModMappa::SetMode(int mode)
{
    // An id with no button is ignored and the current choice stays checked.
    if (QAbstractButton* button = modes_->button(mode))
        button->setChecked(true);
}

bool TFormModMappa::eventFilter(QObject* watched, QEvent* event)
{
    auto* mode = qobject_cast<QAbstractButton*>(watched);
    // Only Shortcut events on this group's own buttons are taken over; everything else goes
    // through as usual.
    if (!mode || event->type() != QEvent::Shortcut || !modes_->buttons().contains(mode))
        return QDialog::eventFilter(watched, event);
    // Choosing how to apply the value comes before or after typing it: the
    // value field keeps the keys.
    mode->click();
    editValore_->setFocus(Qt::ShortcutFocusReason);
    editValore_->selectAll();
    return true;
}

void TFormModMappa::done(int result)
{
    // checkedId() is -1 when no button is checked, and that is stored as 0, the absolute mode.
    mode_ = std::max(0, modes_->checkedId());
    QDialog::done(result);
}

void TFormModMappa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a window manager nothing activates the dialog, and it must take the keys.
    QTimer::singleShot(0, this, [this] { activateWindow(); });
    // Set on every showing, so a reopened dialog again lets typing replace the value.
    editValore_->setFocus(Qt::OtherFocusReason);
    editValore_->selectAll();
}
