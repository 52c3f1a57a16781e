// A drop-down list with the keys of the data-bound combo box but no
// parameter: Enter opens the list and Enter in it confirms the choice, the
// arrows move along a focus chain that skips fields which cannot take it.
#pragma once

#include <QComboBox>
#include <QPointer>

class TKeyComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TKeyComboBox(QWidget* parent = nullptr);

    // Tags for the host window; the box never reads them.
    int DataCode() const { return dataCode_; }
    void SetDataCode(int code) { dataCode_ = code; }
    int DataIndex() const { return dataIndex_; }
    void SetDataIndex(int index) { dataIndex_ = index; }
    bool MoveFocus() const { return moveFocus_; }
    void SetMoveFocus(bool on) { moveFocus_ = on; }
    int VisibilityLevel() const { return visibilityLevel_; }
    // 0 to 100; others are ignored.
    void SetVisibilityLevel(int level);

    QWidget* NextControl() const { return next_; }
    void SetNextControl(QWidget* control) { next_ = control; }
    QWidget* PrevControl() const { return prev_; }
    void SetPrevControl(QWidget* control) { prev_ = control; }
    QWidget* GetNextControl() const;
    QWidget* GetPrevControl() const;

    // The item confirmed last; Escape in the open list returns to it.
    int EntryIndex() const { return entryIndex_; }
    bool ListOpen() const;

signals:
    void Confirmed(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ListKey(QKeyEvent* event);
    void Confirm(int index);
    void SelectInList(int index);

    int dataCode_ = -1;
    int dataIndex_ = -1;
    bool moveFocus_ = true;
    int visibilityLevel_ = 90;
    int entryIndex_ = -1;
    QPointer<QWidget> next_;
    QPointer<QWidget> prev_;
};
