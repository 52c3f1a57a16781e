// The caption label of a data-bound control: stands beside its owner by
// position, spacing and alignment, and follows its moves, size, parent and
// visibility.
#pragma once

#include <QLabel>
#include <QPointer>

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TChildLabel : public QLabel {
    Q_OBJECT
public:
    // Lives beside `owner`, in its parent; the owner deletes it.
    explicit TChildLabel(QWidget* owner);
    ~TChildLabel() override;

    QWidget* Owner() const { return owner_; }
    TLabelPosition LabelPosition() const { return position_; }
    void SetLabelPosition(TLabelPosition position);
    int LabelSpacing() const { return spacing_; }
    void SetLabelSpacing(int spacing);
    TAlignment Alignment() const { return alignment_; }
    void SetLabelAlignment(TAlignment alignment);
    // Sizes the label to the caption and places it again.
    void SetCaption(const QString& caption);
    // Keep the label's left and top, then place it again.
    void SetWidth(int width);
    void SetHeight(int height);
    // Puts the label where the placement rule says.
    void AdjustBounds();

signals:
    void Clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FollowParent();
    void OwnerRenamed(const QString& name);

    QPointer<QWidget> owner_;
    QString ownerName_;
    TLabelPosition position_ = lpLeft;
    int spacing_ = 80;
    TAlignment alignment_ = taLeftJustify;
};
