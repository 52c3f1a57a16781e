// Rows by columns of raw values in the ECU, values[row][col]: a map, one row
// or one column of one, a single cell, or consecutive cells from an address.
#pragma once

#include "params/TQorArrayData.h"

enum TMatrixType { mtSingle, mtVector, mtMatrix };

class TQorMatrix : public TQorArrayData {
public:
    explicit TQorMatrix(TComponent* owner);
    TQorMatrix(TComponent* owner, int serialCode);

    const char* ClassName() const override { return "TQorMatrix"; }

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // Each clears the values and defaults and sends WM_CHANGEDATADIM; 8 bits, at least 1.
    void SetColumnDimension(int n);
    void SetRowDimension(int n);
    // The type follows from the shape; setting it gives the shape a type of
    // that kind (5 x 4 for a map, 5 x 1 for a vector), clears the values and
    // defaults and sends WM_CHANGEDATADIM.
    TMatrixType GetMatrixType() const;
    void SetMatrixType(TMatrixType type);

    double GetDefValue(int row, int col) const;
    void SetDefValue(int row, int col, double v);

    // Whole matrix: out[row][col]. When the read fails, the user values of
    // the values held before it.
    bool GetData(double* const* out);
    // One row of ColCount values; out of range gives false.
    bool GetData(double* out, int row);
    // One cell; out of range gives false.
    bool GetData(double* out, int row, int col);
    bool SetData(const double* const* user);
    bool SetData(const double* user, int row);
    bool SetData(double user, int row, int col);
    // Raw values from outside (a file of raw values); only the mask's bits are taken.
    bool SetEcuData(const int* const* raw);
    // Writes the raw values; does not check ReadOnly. A conversion sentinel
    // is never written: the observers are told and the result is false.
    bool SetDataInEcu(const int* const* raw);

    static TClassInfo PublishedClass();

protected:
    bool ReadAll(TEcuLink* link) override;
    bool WriteAll(TEcuLink* link, const int* raw) override;
    std::string FileKey(int row, int col) const override;

private:
    // Inside the shape and inside the storage, which DeallocateMemory frees.
    bool InRange(int row, int col) const
    {
        return row >= 0 && row < rowCount_ && col >= 0 && col < colCount_ && Cell(row, col) < ElementCount();
    }
    int Cell(int row, int col) const { return row * colCount_ + col; }
    // Reshapes and tells the observers of the new shape.
    void ChangeShape(int cols, int rows);
    // The elements of one row or cell written through `write`; without a
    // link they are only stored, and a library that cannot be loaded refuses them.
    bool WritePart(int first, const std::vector<int>& raw, const std::function<bool(TEcuLink*)>& write);
    // Rows of pointers flattened row after row; false for a null row.
    template <class T>
    bool Flatten(const T* const* rows, std::vector<T>& flat) const;
};
