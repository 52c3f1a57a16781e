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

#include <algorithm>

namespace {
constexpr int ClientWidth = 226;
constexpr int ClientHeight = 355;
constexpr int RowPitch = 32;
constexpr int FirstFieldTop = 12;
constexpr int CaptionLeft = 16;
constexpr int FieldLeft = 88;
constexpr int FieldWidth = 60;
// Room between a caption and its field, and below a row's field.
constexpr int Gap = 4;
constexpr int RowGap = 11;
const QColor Cream(0xFF, 0xFB, 0xF0);

// A caption wider than the room left of its field gets a smaller font, so
// that it neither runs under the field nor loses letters.
void FitCaption(QLabel& caption)
{
    constexpr int room = FieldLeft - Gap - CaptionLeft;
    QFont font = caption.font();
    while (QFontMetrics(font).horizontalAdvance(caption.text()) > room && font.pointSizeF() > 6.0)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    caption.setFont(font);
    caption.resize(room, caption.sizeHint().height());
}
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
    // The rows take the view's width, whatever it turns out to be; never less than the fields need.
    rows_->setMinimumWidth(FieldLeft + FieldWidth + Gap);
    box_->setWidgetResizable(true);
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
    auto* edit = new TNumericEdit(rows_);
    edit->setObjectName(QStringLiteral("Edit%1").arg(i));
    // Rows as tall as the font needs, never closer than the design's.
    const int fieldHeight = edit->sizeHint().height();
    const int pitch = std::max(RowPitch, fieldHeight + RowGap);
    const int top = pitch * i + FirstFieldTop;
    edit->setGeometry(FieldLeft, top, FieldWidth, fieldHeight);
    edit->installEventFilter(this);
    auto* label = new QLabel(caption, rows_);
    FitCaption(*label);
    label->move(CaptionLeft, top + (fieldHeight - label->height()) / 2);
    rows_->setMinimumHeight(top + fieldHeight + FirstFieldTop);
    label->show();
    edit->show();
    if (i == 0)
        setTabOrder(edit, buttonOk_);
    else
        setTabOrder(Field(i - 1), edit);
    return edit;
}

bool TFormRiferimenti::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves the focus down the fields: the one that takes it comes into view.
    if (event->type() == QEvent::FocusIn)
        if (auto* field = qobject_cast<TNumericEdit*>(watched))
            box_->ensureWidgetVisible(field, 0, FirstFieldTop);
    return QDialog::eventFilter(watched, event);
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
