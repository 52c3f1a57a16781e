#include "controls/TFormRiferimenti.h"

#include "controls/ErrorBox.h"
#include "controls/ImmediateMnemonics.h"
#include "controls/TNumericEdit.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>

namespace {
constexpr int ClientWidth = 226;
constexpr int ClientHeight = 355;
constexpr int RowPitch = 32;
const QColor Cream(0xFF, 0xFB, 0xF0);
} // namespace

TFormRiferimenti::TFormRiferimenti(QWidget* owner)
    : QDialog(owner), labelTitolo_(new QLabel(QStringLiteral("Riferimenti"), this)),
      box_(new QScrollArea(this)), rows_(new QWidget), buttonOk_(new QPushButton(QStringLiteral("&OK"), this)),
      buttonAnnulla_(new QPushButton(QStringLiteral("&Annulla"), this))
{
    setWindowTitle(QStringLiteral("Modifica riferimenti mappa"));
    setFixedSize(ClientWidth, ClientHeight);
    labelTitolo_->setObjectName(QStringLiteral("LabelTitolo"));
    labelTitolo_->move(16, 8);
    box_->setObjectName(QStringLiteral("BoxRiferimenti"));
    box_->setGeometry(16, 32, 193, 273);
    QPalette cream = rows_->palette();
    cream.setColor(QPalette::Window, Cream);
    rows_->setPalette(cream);
    rows_->setAutoFillBackground(true);
    rows_->resize(box_->viewport()->width(), 0);
    box_->setWidget(rows_);
    // Enter in a field moves along the fields; only a click or Alt+O closes.
    buttonOk_->setObjectName(QStringLiteral("ButtonOk"));
    buttonOk_->setGeometry(32, 320, 75, 22);
    buttonOk_->setAutoDefault(false);
    buttonAnnulla_->setObjectName(QStringLiteral("ButtonAnnulla"));
    buttonAnnulla_->setGeometry(120, 320, 75, 22);
    buttonAnnulla_->setAutoDefault(false);
    connect(buttonOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonAnnulla_, &QPushButton::clicked, this, &QDialog::reject);
    MakeMnemonicsImmediate(this);
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

TNumericEdit* TFormRiferimenti::AddRow(const QString& caption)
{
    const int i = count_++;
    auto* label = new QLabel(caption, rows_);
    label->move(16, RowPitch * i + 20);
    auto* edit = new TNumericEdit(rows_);
    edit->setObjectName(QStringLiteral("Edit%1").arg(i));
    edit->setGeometry(88, RowPitch * i + 12, 60, 21);
    rows_->resize(box_->viewport()->width(), RowPitch * count_ + 12);
    label->show();
    edit->show();
    if (i == 0)
        setTabOrder(edit, buttonOk_);
    else
        setTabOrder(Field(i - 1), edit);
    return edit;
}

TNumericEdit* TFormRiferimenti::Field(int index) const
{
    return rows_->findChild<TNumericEdit*>(QStringLiteral("Edit%1").arg(index));
}

int TFormRiferimenti::FirstOutOfOrder() const
{
    if (sortType_ == stNone)
        return -1;
    for (int i = 0; i + 1 < count_; ++i) {
        const TNumericEdit* first = Field(i);
        const TNumericEdit* second = Field(i + 1);
        if (!first || !second)
            continue;
        const double a = first->GetDouble();
        const double b = second->GetDouble();
        if (sortType_ == stAscent ? b <= a : b >= a)
            return i;
    }
    return -1;
}

void TFormRiferimenti::done(int result)
{
    if (result == QDialog::Accepted) {
        const int wrong = FirstOutOfOrder();
        if (wrong >= 0) {
            ShowErrorBox(this, windowTitle(), errorText_);
            if (TNumericEdit* field = Field(wrong)) {
                field->setFocus(Qt::OtherFocusReason);
                field->selectAll();
            }
            return;
        }
    }
    QDialog::done(result);
}

void TFormRiferimenti::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a window manager nothing activates the dialog, and it must take the keys.
    QTimer::singleShot(0, this, [this] { activateWindow(); });
    if (TNumericEdit* first = Field(0)) {
        first->setFocus(Qt::OtherFocusReason);
        first->selectAll();
    }
}
