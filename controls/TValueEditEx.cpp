/*
 * Edits one number parameter as text. Input is filtered twice: a validator built from NumberForm,
 * and a per-key check in AcceptsCharacter. Enter and losing focus write the text through
 * AcquireValue, which shows what the parameter actually stored whether or not the write succeeded.
 * When validation_ is set, losing focus or hiding instead throws away typed text and shows the
 * stored value. Perform and InitData refresh the text from the parameter, and the height follows
 * the font whenever the box is framed and auto-sized.
 */
#include "controls/TValueEditEx.h"

#include "controls/FocusChain.h"
#include "controls/fields/NumberRules.h"
#include "controls/TChildLabel.h"
#include "controls/TResizer.h"
#include "controls/ValueText.h"
#include "params/TQorNumber.h"
#include "platform/Locale.h"
#include "platform/Screen.h"
#include "storage/TCustomIniFile.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

namespace {
constexpr int DefaultWidth = 96;
// The sunken border of an edit, above and below the text.
constexpr int BorderSpace = 8;

bool HoldsOutsideSelection(const QString& text, const QString& selected, QChar c)
{
    // A character may be typed again only if every copy of it is inside the selection it will
    // replace. For example, with text "-1.5" and "-1" selected, a new '-' is accepted.
    return text.contains(c) && !selected.contains(c);
}

bool IsFocusLeavingTheWindow(Qt::FocusReason reason)
{
    // Popups and switching windows take focus without the user leaving this edit, so they neither
    // commit the value nor select all.
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}
} // namespace

TValueEditEx::TValueEditEx(QWidget* parent)
    : QLineEdit(QStringLiteral("0"), parent), label_(new TChildLabel(this)), resizer_(new TResizer(this))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without a parameter the validator gets no number form.
    setValidator(new TNumberValidator(this, [this]() -> std::optional<TNumberForm> {
        if (!Value())
            return std::nullopt;
        return NumberForm();
    }));
    resize(DefaultWidth, height());
    UpdateHeight();
}

TValueEditEx::~TValueEditEx()
{
    delete label_;
}

TQorNumber* TValueEditEx::Value() const
{
    return static_cast<TQorNumber*>(Observed());
}

void TValueEditEx::SetNumber(TQorNumber* number)
{
    Observe(number);
}

void TValueEditEx::SetAutoSize(bool on)
{
    autoSize_ = on;
    UpdateHeight();
}

void TValueEditEx::SetBorderStyle(bool framed)
{
    setFrame(framed);
    UpdateHeight();
}

int TValueEditEx::AdjustHeight() const
{
    // The height is the font's line height plus 8 for the border.
    return QFontMetrics(font()).height() + BorderSpace;
}

void TValueEditEx::UpdateHeight()
{
    // The height is fixed only for a framed, auto-sized edit; otherwise any earlier fixed height
    // is removed.
    if (autoSize_ && hasFrame()) {
        setFixedHeight(AdjustHeight());
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TValueEditEx::ShowStoredValue()
{
    if (TQorNumber* number = Value())
        setText(ValueText(number->GetDouble()));
}

bool TValueEditEx::AcquireValue()
{
    TQorNumber* number = Value();
    if (!number)
        return false;
    double value = 0;
    // Text that is not a valid number, or that cannot be parsed, is replaced by the stored value,
    // and nothing is written.
    if (!IsNumberText(text(), NumberForm(), true) || !ParseIniFloat(text().toStdString(), value)) {
        double stored = 0;
        number->GetData(&stored);
        setText(ValueText(stored));
        return false;
    }
    const bool written = number->SetData(value);
    // Clamped, refused, or stored without a link: the parameter knows what it holds.
    if (Value())
        ShowStoredValue();
    return written;
}

bool TValueEditEx::InitData()
{
    TQorNumber* number = Value();
    if (!number)
        return true;
    number->InvalidateData();
    double value = 0;
    const bool ok = number->GetData(&value);
    setText(ValueText(value));
    return ok;
}

void TValueEditEx::FocusNextControl()
{
    MoveFocus(this, next_, true);
}

void TValueEditEx::FocusPrevControl()
{
    MoveFocus(this, prev_, false);
}

TNumberForm TValueEditEx::NumberForm() const
{
    TQorNumber* number = Value();
    if (!number)
        return {};
    const double precision = number->Precision();
    // Decimals are allowed when the precision is 0 or when its text holds a separator: 0.1 allows
    // them, 1 does not. Negatives are allowed when the minimum is below 0, or when minimum and
    // maximum are both 0.
    return {precision == 0 || FormatIniFloat(precision).find(DecimalSeparator()) != std::string::npos,
            number->ValueMin() < 0 || (number->ValueMin() == 0 && number->ValueMax() == 0)};
}

bool TValueEditEx::AcceptsCharacter(QChar c) const
{
    if (c.isDigit())
        return true;
    const QChar separator = QLatin1Char(DecimalSeparator());
    const QChar minus = QLatin1Char('-');
    // With a selection, the caret counts from the selection's start, so a selection that begins at
    // 0 can be replaced by a minus sign.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    if (!Value())
        return c == separator || (c == minus && caret == 0);
    const TNumberForm form = NumberForm();
    const QString selected = selectedText();
    if (c == separator)
        return form.decimals && !HoldsOutsideSelection(text(), selected, separator);
    if (c == minus)
        return caret == 0 && form.negatives && !HoldsOutsideSelection(text(), selected, minus);
    return false;
}

void TValueEditEx::Commit()
{
    if (AcquireValue()) {
        FocusNextControl();
        return;
    }
    // The failed commit has shown what the parameter holds: no second read.
    Beep();
    selectAll();
}

void TValueEditEx::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Commit();
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape restores the stored value before the key reaches QLineEdit.
        ShowStoredValue();
        selectAll();
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (arrowMoveFocus_ && plain) {
            if (event->key() == Qt::Key_Up)
                FocusPrevControl();
            else
                FocusNextControl();
            event->accept();
            return;
        }
        break;
    default: break;
    }
    const QString typed = event->text();
    // Printable single characters that are refused are swallowed here; other keys and keys with
    // modifiers go to QLineEdit.
    if (plain && typed.size() == 1 && typed[0].isPrint() && !AcceptsCharacter(typed[0])) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TValueEditEx::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!IsFocusLeavingTheWindow(event->reason()))
        selectAll();
}

void TValueEditEx::focusOutEvent(QFocusEvent* event)
{
    if (!IsFocusLeavingTheWindow(event->reason())) {
        // With validation_ set, leaving the edit drops uncommitted text; without it, the text is
        // written.
        if (validation_ && Value())
            ShowStoredValue();
        else
            AcquireValue();
    }
    QLineEdit::focusOutEvent(event);
}

void TValueEditEx::hideEvent(QHideEvent* event)
{
    // Typing never committed goes with the window that closes over it.
    if (validation_ && isModified() && Value())
        ShowStoredValue();
    QLineEdit::hideEvent(event);
}

void TValueEditEx::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // After a font change the fixed height is worked out again.
    if (event->type() == QEvent::FontChange)
        UpdateHeight();
}

LRESULT TValueEditEx::Perform(unsigned msg, WPARAM wParam, LPARAM)
{
    TQorNumber* number = Value();
    if (!number)
        return 0;
    switch (msg) {
    case WM_DATAAVAILABLE:
        // The new data pointed to by wParam is taken first, then shown.
        number->InitData(reinterpret_cast<const int*>(wParam));
        ShowStoredValue();
        break;
    case WM_DATACHANGED: ShowStoredValue(); break;
    default: break;
    }
    return 0;
}
