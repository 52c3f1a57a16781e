// The keys both choice fields share: Enter opens the list, Escape in the open
// list returns to the item held on entry, the arrows wrap round in the list
// and with the list closed are left to the field's own chain.
#pragma once

#include <QComboBox>
#include <QElapsedTimer>

class TListKeysComboBox : public QComboBox {
    Q_OBJECT
public:
    // The item that Escape in the open list returns to.
    int EntryIndex() const { return entryIndex_; }
    bool ListOpen() const;

protected:
    explicit TListKeysComboBox(QWidget* parent);

    // Up or Down with the list closed; false leaves the key to the box.
    virtual bool ArrowKey(QKeyEvent* event) = 0;
    void SetEntryIndex(int index) { entryIndex_ = index; }
    // Selecting by code raises no activated, so nothing is confirmed.
    void SelectInList(int index);

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ListKey(QKeyEvent* event);
    // Chooses the first item that starts with the letters typed in quick
    // succession, or else with this one letter alone.
    void ChooseByPrefix(const QString& typed);

    int entryIndex_ = -1;
    QString prefix_;
    QElapsedTimer sinceTyped_;
};
