// What the fields with no parameter share: tags the host window keeps on
// them, and a focus chain that skips links which cannot take the focus.
#pragma once

#include "controls/TChainLinks.h"

class TUnboundField : public TChainLinks {
public:
    // Tags for the host window; the field never reads them.
    int DataCode() const { return dataCode_; }
    void SetDataCode(int code) { dataCode_ = code; }
    int DataIndex() const { return dataIndex_; }
    void SetDataIndex(int index) { dataIndex_ = index; }
    int VisibilityLevel() const { return visibilityLevel_; }
    // 0 to 100; others are ignored.
    void SetVisibilityLevel(int level);

    // The chain's first control that can take the focus, or none.
    QWidget* GetNextControl() const;
    QWidget* GetPrevControl() const;

protected:
    explicit TUnboundField(const QWidget* self) : self_(*self) {}
    ~TUnboundField() = default;
    TUnboundField(const TUnboundField&) = delete;
    TUnboundField& operator=(const TUnboundField&) = delete;

private:
    const QWidget& self_;
    int dataCode_ = -1;
    int dataIndex_ = -1;
    int visibilityLevel_ = 90;
};
