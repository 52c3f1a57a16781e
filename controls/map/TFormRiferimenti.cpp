#include "controls/map/TFormRiferimenti.h"

#include "controls/fields/ErrorBox.h"
#include "controls/fields/ImmediateMnemonics.h"
#include "controls/Scaling.h"
#include "controls/fields/TNumericEdit.h"
#include "controls/ValueText.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QCoreApplication>
#include <QKeyEvent>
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

// The width at which `field` shows the whole of its widest number: its text
// now, or either of its limits.
int WidthShowingWholeNumber(const TNumericEdit& field)
{
    QStringList texts{field.text()};
    if (field.MinValue() != 0 || field.MaxValue() != 0)
        texts << ValueText(field.MinValue()) << ValueText(field.MaxValue());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, field.fontMetrics().horizontalAdvance(text));
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    // The editor keeps a margin of 2 pixels each side and a pixel for the caret.
    constexpr int editorMargins = 2 * 2 + 1;
    return widest + field.width() - contents.width() + editorMargins;
}
} // namespace

TFormRiferimenti::TFormRiferimenti(QWidget* owner)
    : QDialog(owner), labelTitolo_(new QLabel(QStringLiteral("Riferimenti"), this)),
      box_(new QScrollArea(this)), rows_(new QWidget), buttonOk_(new QPushButton(QStringLiteral("&OK"), this)),
      buttonAnnulla_(new QPushButton(QStringLiteral("&Annulla"), this))
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Modifica riferimenti mappa"));
    resize(ClientWidth, ClientHeight);
    labelTitolo_->setObjectName(QStringLiteral("LabelTitolo"));
    labelTitolo_->move(16, 8);
    box_->setObjectName(QStringLiteral("BoxRiferimenti"));
    box_->setGeometry(16, 32, 193, 273);
    QPalette cream = rows_->palette();
    cream.setColor(QPalette::Window, Cream);
    rows_->setPalette(cream);
    rows_->setAutoFillBackground(true);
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
    ScaleToScreen(this);
    setFixedSize(size());
}

TNumericEdit* TFormRiferimenti::AddRow(const QString& caption)
{
    const int i = count_++;
    auto* edit = new TNumericEdit(rows_);
    edit->setObjectName(QStringLiteral("Edit%1").arg(i));
    edit->installEventFilter(this);
    captions_.push_back(new QLabel(caption, rows_));
    if (i == 0)
        setTabOrder(edit, buttonOk_);
    else
        setTabOrder(Field(i - 1), edit);
    return edit;
}

void TFormRiferimenti::LayOutRows()
{
    // By the font: captions as wide as their texts, the fields in one column
    // right of the widest and as wide as their widest number, rows as tall as a field.
    int captionWidth = 0;
    for (const QLabel* caption : captions_)
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    const int fieldLeft = std::max(ScaledPixels(this, FieldLeft),
                                   ScaledPixels(this, CaptionLeft) + captionWidth + ScaledPixels(this, Gap));
    int fieldWidth = ScaledPixels(this, FieldWidth);
    int fieldHeight = 0;
    for (int i = 0; i < count_; ++i) {
        const TNumericEdit* field = Field(i);
        fieldWidth = std::max(fieldWidth, WidthShowingWholeNumber(*field));
        fieldHeight = std::max(fieldHeight, field->sizeHint().height());
    }
    const int pitch = std::max(ScaledPixels(this, RowPitch), fieldHeight + ScaledPixels(this, RowGap));
    const int firstTop = ScaledPixels(this, FirstFieldTop);
    for (int i = 0; i < count_; ++i) {
        const int top = pitch * i + firstTop;
        Field(i)->setGeometry(fieldLeft, top, fieldWidth, fieldHeight);
        QLabel* caption = captions_[static_cast<std::size_t>(i)];
        const int captionHeight = caption->sizeHint().height();
        caption->setGeometry(ScaledPixels(this, CaptionLeft), top + (fieldHeight - captionHeight) / 2, captionWidth,
                             captionHeight);
    }
    rows_->setMinimumSize(fieldLeft + fieldWidth + firstTop, pitch * std::max(0, count_ - 1) + fieldHeight + 2 * firstTop);
    // Rows wider than the box shows beside its scroll bar widen the dialog.
    const int needed = rows_->minimumWidth() + 2 * box_->frameWidth() +
                       (rows_->minimumHeight() > box_->height() - 2 * box_->frameWidth()
                            ? box_->verticalScrollBar()->sizeHint().width()
                            : 0);
    const int extra = needed - box_->width();
    if (extra > 0) {
        setFixedWidth(width() + extra);
        box_->resize(box_->width() + extra, box_->height());
        for (QPushButton* button : {buttonOk_, buttonAnnulla_})
            button->move(button->x() + extra / 2, button->y());
    }
    // The box takes the rows' new size now, scroll bar included, not at some later layout pass.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(box_, &request);
}

bool TFormRiferimenti::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves the focus down the fields: the one that takes it comes into view.
    if (event->type() == QEvent::FocusIn)
        if (auto* field = qobject_cast<TNumericEdit*>(watched))
            box_->ensureWidgetVisible(field, 0, ScaledPixels(this, FirstFieldTop));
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
        const double a = stored_(first->GetDouble());
        const double b = stored_(second->GetDouble());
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
    // The fields hold their numbers and limits only now, and the font is final.
    LayOutRows();
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
    QDialog::showEvent(event);
    // Without a window manager nothing activates the dialog, and it must take the keys.
    QTimer::singleShot(0, this, [this] { activateWindow(); });
    if (TNumericEdit* field = Field(std::clamp(focusedRow_, 0, std::max(0, count_ - 1)))) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
}

void TFormRiferimenti::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
