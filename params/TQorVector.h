// One row of raw values in the ECU: a whole item, one row or one column of a
// two-dimensional item, or consecutive cells from an address.
#pragma once

#include "params/TQorArrayData.h"

enum TVectorType { vtSingle, vtMatrixRow, vtMatrixCol };

class TQorVector : public TQorArrayData {
public:
    explicit TQorVector(TComponent* owner);
    // Each index is taken when it is 0 or more.
    TQorVector(TComponent* owner, int serialCode, int rowIndex, int colIndex);

    const char* ClassName() const override { return "TQorVector"; }

    int ArrayDimension() const { return colCount_; }
    // Clears the values and defaults; 8 bits, at least 1.
    void SetArrayDimension(int n);
    // The type follows from the indices; setting it moves them into its shape.
    TVectorType GetVectorType() const;
    void SetVectorType(TVectorType type);
    int RowIndex() const { return rowIndex_; }
    // Moves the row of a matrix row; ignored otherwise.
    void SetRowIndex(int v);
    int ColIndex() const { return colIndex_; }
    // Moves the column of a matrix column; ignored otherwise.
    void SetColIndex(int v);

    double GetDefValue(int i) const { return DefValue(i); }
    void SetDefValue(int i, double v) { TQorArrayData::SetDefValue(i, v); }

    // Whole vector: ArrayDimension values. When the read fails, the user
    // values of the values held before it.
    bool GetData(double* out);
    // One element; out of range gives 0.0 and false.
    bool GetData(double* out, unsigned index);
    bool SetData(const double* user);
    bool SetData(double user, unsigned index);
    // Raw values from outside (a file of raw values); only the mask's bits are taken.
    bool SetEcuData(const int* raw);
    // Writes the raw values; does not check ReadOnly. A conversion sentinel
    // is never written: the observers are told and the result is false.
    bool SetDataInEcu(const int* raw);

    static TClassInfo PublishedClass();

protected:
    bool ReadAll(TEcuLink* link) override;
    bool WriteAll(TEcuLink* link, const int* raw) override;
    std::string FileKey(int row, int col) const override;
};
