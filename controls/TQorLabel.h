// A read-only display of a live value (a number in a digit picture, or an
// on/off state) or of a text stored in the ECU as a vector of character codes.
#pragma once

#include "controls/TChildLabel.h"
#include "controls/TParameterObserver.h"
#include "controls/TResizer.h"

#include <QColor>
#include <QLabel>
#include <QPointer>

#include <string>


enum TLabelStyle { lsValue, lsLabeledValue, lsFlag, lsLabeledFlag };

class TQorLabel : public QLabel, public TParameterObserver {
    Q_OBJECT
public:
    explicit TQorLabel(QWidget* parent = nullptr);
    ~TQorLabel() override;

    TResizer* Resizer() const { return resizer_; }
    TQorSerialData* Value() const { return Observed(); }
    // Takes only a vector or a live value; any other parameter is ignored.
    void SetNumber(TQorSerialData* parameter);
    // Null in the styles without a caption label.
    TChildLabel* ChildLabel() const { return label_; }
    TLabelStyle Style() const { return style_; }
    void SetLabelStyle(TLabelStyle style);
    bool State() const { return state_; }
    void SetState(bool on);
    QString OnText() const { return onText_; }
    QString OffText() const { return offText_; }
    // Index 1 is the on text, any other the off text.
    void SetStatusText(int index, const QString& text);
    QColor OnColor() const { return onColor_; }
    QColor OffColor() const { return offColor_; }
    void SetStatusColor(int index, const QColor& color);
    const std::string& DataFormat() const { return dataFormat_; }
    void SetDataFormat(const std::string& picture);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    // Caption and colour from the state, the last value or the vector text.
    void UpdateLabelState();

    LRESULT Perform(unsigned msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool IsFlagStyle() const { return style_ == lsFlag || style_ == lsLabeledFlag; }
    void ReadVectorText();
    void SetCaption(const QString& caption);

    QPointer<TResizer> resizer_;
    QPointer<TChildLabel> label_;
    TLabelStyle style_ = lsLabeledValue;
    bool state_ = false;
    QString onText_ = QStringLiteral("ON");
    QString offText_ = QStringLiteral("OFF");
    QColor onColor_;
    QColor offColor_;
    std::string dataFormat_;
    bool autoSize_ = true;
    double lastValue_ = 0;
    QString vectorText_ = QStringLiteral("n.d.");
};
