/*
 * Maps a rows-by-columns parameter onto the ECU link. The shape, held in colCount_ and rowCount_,
 * decides both the type (single, vector or map) and which link calls read and write it.
 * Whole-parameter reads and writes go through the base class's GetAll and SetAll family, which
 * call back ReadAll and WriteAll. Row and cell writes first convert through ConvertElements, then
 * reach the link through WritePart with a lambda holding the shape's calls. Flat element row *
 * colCount_ + col holds cell (row, col), so every row-of-pointers interface is flattened or copied
 * row after row. A reshape allocates storage afresh, so values and defaults must be set after the
 * shape.
 */
#include "params/TQorMatrix.h"

#include "link/EcuLink.h"
#include "link/TQorConnection.h"

#include <algorithm>

TQorMatrix::TQorMatrix(TComponent* owner) : TQorMatrix(owner, 0) {}

TQorMatrix::TQorMatrix(TComponent* owner, int serialCode) : TQorArrayData(owner, serialCode, sdMatrix) {}

void TQorMatrix::ChangeShape(int cols, int rows)
{
    Reshape(cols, rows);
    // The observers get the new column count as the WPARAM and the row count as the other
    // argument, both read back after Reshape has stored them.
    NotifyData(WM_CHANGEDATADIM, static_cast<WPARAM>(colCount_), rowCount_);
}

void TQorMatrix::SetColumnDimension(int n)
{
    // A dimension of 0 would leave no room for the value the link still moves.
    if (n < 1 || (n & 0xFF) == 0 || (n & 0xFF) == colCount_)
        return;
    // Only the low 8 bits count, so 260 gives 4 columns, while 256, whose low byte is 0, is
    // refused like 0. An unchanged count returns early, so the held values are not cleared.
    ChangeShape(n & 0xFF, rowCount_);
}

void TQorMatrix::SetRowDimension(int n)
{
    // Same rule as for columns: asking for the 3 rows already held changes nothing and keeps the
    // values.
    if (n < 1 || (n & 0xFF) == 0 || (n & 0xFF) == rowCount_)
        return;
    ChangeShape(colCount_, n & 0xFF);
}

TMatrixType TQorMatrix::GetMatrixType() const
{
    // Both counts above 1 make a map, and 1 x 1 is a single cell. Any other shape, one row or one
    // column, is a vector.
    if (colCount_ > 1 && rowCount_ > 1)
        return mtMatrix;
    return colCount_ == 1 && rowCount_ == 1 ? mtSingle : mtVector;
}

void TQorMatrix::SetMatrixType(TMatrixType type)
{
    int cols = colCount_;
    int rows = rowCount_;
    switch (type) {
    case mtMatrix:
        // A map needs at least 2 of each. A vector of 1 column and 7 rows becomes 5 x 7, keeping
        // its 7 rows.
        if (cols <= 1)
            cols = 5;
        if (rows <= 1)
            rows = 4;
        break;
    case mtVector:
        // A shape that already is a vector stays.
        if ((cols == 1) == (rows == 1)) {
            // A single cell or a map becomes a vector of 5 columns and 1 row; a 6 x 3 map, for
            // example, is cut to 5 x 1.
            cols = 5;
            rows = 1;
        }
        break;
    default:
        cols = 1;
        rows = 1;
        break;
    }
    // Called even when the shape does not change, so setting the type always clears the values and
    // defaults and notifies the observers.
    ChangeShape(cols, rows);
}

double TQorMatrix::GetDefValue(int row, int col) const
{
    // A cell outside the shape, or beyond storage freed by DeallocateMemory, reads as 0.0; the
    // setter below ignores such a cell.
    return InRange(row, col) ? DefValue(Cell(row, col)) : 0.0;
}

void TQorMatrix::SetDefValue(int row, int col, double v)
{
    if (InRange(row, col))
        TQorArrayData::SetDefValue(Cell(row, col), v);
}

template <class T>
bool TQorMatrix::Flatten(const T* const* rows, std::vector<T>& flat) const
{
    if (!rows)
        return false;
    // Rebuilds flat from scratch. A null row stops with false and leaves flat partly filled, which
    // callers never use because they test the result first.
    flat.clear();
    for (int row = 0; row < rowCount_; ++row) {
        const T* r = rows[row];
        if (!r)
            return false;
        flat.insert(flat.end(), r, r + colCount_);
    }
    return true;
}

bool TQorMatrix::GetData(double* const* out)
{
    // Every one of the rowCount_ destination rows is checked before any read, so a failed check
    // changes nothing.
    if (!out || values_.empty() || std::any_of(out, out + rowCount_, [](const double* r) { return r == nullptr; }))
        return false;
    std::vector<double> flat(values_.size());
    const bool ok = GetAll(flat.data());
    // The rows are copied whether or not the read succeeded; ok is only passed back as the result.
    for (int row = 0; row < rowCount_; ++row)
        std::copy_n(flat.begin() + Cell(row, 0), colCount_, out[row]);
    return ok;
}

bool TQorMatrix::GetData(double* out, int row)
{
    if (!out || !InRange(row, 0))
        return false;
    return GetElementsWithBackup(Cell(row, 0), colCount_, out);
}

bool TQorMatrix::GetData(double* out, int row, int col)
{
    if (!out || !InRange(row, col))
        return false;
    return GetElement(Cell(row, col), *out);
}

bool TQorMatrix::SetData(const double* const* user)
{
    std::vector<double> flat;
    // A null row fails before any conversion or write.
    return Flatten(user, flat) && SetAll(flat.data());
}

bool TQorMatrix::SetEcuData(const int* const* raw)
{
    std::vector<int> flat;
    return Flatten(raw, flat) && SetEcuAll(flat.data());
}

bool TQorMatrix::SetDataInEcu(const int* const* raw)
{
    std::vector<int> flat;
    return Flatten(raw, flat) && SetAllInEcu(flat.data());
}

bool TQorMatrix::WritePart(int first, const std::vector<int>& raw, const std::function<bool(TEcuLink*)>& write)
{
    // ConvertElements has already run, so even the memory-only path stores values that passed the
    // ReadOnly, mask and sentinel checks.
    TQorConnection* connection = ConnectionInUse();
    // With no ECU connected the values live in memory only.
    if (!connection) {
        StoreElements(first, raw);
        return true;
    }
    return WriteElements(*connection, first, raw, write);
}

bool TQorMatrix::SetData(const double* user, int row)
{
    if (!user || !InRange(row, 0))
        return false;
    std::vector<int> raw;
    if (!ConvertElements(Cell(row, 0), colCount_, user, raw))
        return false;
    return WritePart(Cell(row, 0), raw, [&](TEcuLink* link) {
        // By address, each column goes to its own cell address, and the loop stops at the first
        // failed write, leaving the later columns unwritten.
        if (ByAddress()) {
            for (int col = 0; col < colCount_; ++col)
                if (!EcuLink::WriteAtAddress(link, Code(), ElementAddress(Cell(row, col)),
                                             raw[static_cast<std::size_t>(col)]))
                    return false;
            return true;
        }
        switch (GetMatrixType()) {
        // A map row goes in one call that carries colCount_ values.
        case mtMatrix: return EcuLink::WriteRow(link, Code(), raw.data(), row);
        case mtSingle: return EcuLink::WriteValue(link, Code(), raw[0]);
        case mtVector: break;
        }
        // A column vector (1 column, several rows) writes only item row. A row vector has a single
        // row, so that row is the whole vector and goes as one array.
        return colCount_ == 1 ? EcuLink::WriteItem(link, Code(), row, raw[0])
                              : EcuLink::WriteArray(link, Code(), raw.data());
    });
}

bool TQorMatrix::SetData(double user, int row, int col)
{
    if (!InRange(row, col))
        return false;
    std::vector<int> raw;
    if (!ConvertElements(Cell(row, col), 1, &user, raw))
        return false;
    return WritePart(Cell(row, col), raw, [&](TEcuLink* link) {
        if (ByAddress())
            return EcuLink::WriteAtAddress(link, Code(), ElementAddress(Cell(row, col)), raw[0]);
        switch (GetMatrixType()) {
        case mtMatrix: return EcuLink::WriteCell(link, Code(), row, col, raw[0]);
        case mtSingle: return EcuLink::WriteValue(link, Code(), raw[0]);
        case mtVector: break;
        }
        // A vector is indexed along its long side. In one column of 6 rows, cell (3, 0) is item 3;
        // in 5 columns of 1 row, cell (0, 2) is item 2.
        return EcuLink::WriteItem(link, Code(), colCount_ == 1 ? row : col, raw[0]);
    });
}

bool TQorMatrix::ReadAll(TEcuLink* link)
{
    if (ByAddress()) {
        // Element e lies at Address + e * DataLength: with Address 100 and DataLength 2, element 3
        // is read from 106.
        for (int e = 0; e < ElementCount(); ++e)
            if (!EcuLink::ReadAtAddress(link, Code(), ElementAddress(e), &values_[static_cast<std::size_t>(e)]))
                return false;
        return true;
    }
    switch (GetMatrixType()) {
    case mtMatrix:
        // Each map row is read by ReadItem with its row index, straight into that row's place in
        // values_ at r * colCount_.
        for (int row = 0; row < rowCount_; ++row)
            if (!EcuLink::ReadItem(link, Code(), &values_[static_cast<std::size_t>(Cell(row, 0))], row))
                return false;
        return true;
    // A single cell is read with the array flag cleared from the code.
    case mtSingle: return EcuLink::ReadValue(link, CodeWithoutArray(), values_.data());
    case mtVector: break;
    }
    // A row vector is read whole in one call with the array code. A column vector is read one item
    // per row, with the flag cleared.
    if (rowCount_ == 1)
        return EcuLink::ReadValue(link, Code(), values_.data());
    for (int row = 0; row < rowCount_; ++row)
        if (!EcuLink::ReadItem(link, CodeWithoutArray(), &values_[static_cast<std::size_t>(row)], row))
            return false;
    return true;
}

bool TQorMatrix::WriteAll(TEcuLink* link, const int* raw)
{
    if (ByAddress()) {
        for (int e = 0; e < ElementCount(); ++e)
            if (!EcuLink::WriteAtAddress(link, Code(), ElementAddress(e), raw[e]))
                return false;
        return true;
    }
    switch (GetMatrixType()) {
    case mtMatrix:
        // Rows go out one call each, starting from raw + r * colCount_; the first failure stops
        // the rest.
        for (int row = 0; row < rowCount_; ++row)
            if (!EcuLink::WriteRow(link, Code(), raw + Cell(row, 0), row))
                return false;
        return true;
    case mtSingle: return EcuLink::WriteValue(link, Code(), raw[0]);
    case mtVector: break;
    }
    // A row vector goes out as one array; a column vector goes out item by item with the array
    // code.
    if (rowCount_ == 1)
        return EcuLink::WriteArray(link, Code(), raw);
    for (int row = 0; row < rowCount_; ++row)
        if (!EcuLink::WriteItem(link, Code(), row, raw[row]))
            return false;
    return true;
}

std::string TQorMatrix::FileKey(int row, int col) const
{
    switch (GetMatrixType()) {
    // Map cell (2, 3) gets the key name followed by 2_3. A vector appends its index along its long
    // side, and a single cell uses the bare key name.
    case mtMatrix: return FileKeyName() + std::to_string(row) + "_" + std::to_string(col);
    case mtVector: return FileKeyName() + std::to_string(colCount_ > 1 ? col : row);
    case mtSingle: break;
    }
    return FileKeyName();
}

namespace {

// The row and column counts, then each default row after row.
TDefinedProperty DefaultValueProperty()
{
    TDefinedProperty p;
    p.name = "DefaultValue";
    // The list must be [rows, cols, defaults...]. Any malformed list is refused before a single
    // default changes.
    p.read = [](TComponent& component, const TFormValue& v) {
        auto& matrix = static_cast<TQorMatrix&>(component);
        if (v.kind != TFormValue::TKind::List || v.list.size() < 2 || v.list[0].kind != TFormValue::TKind::Integer
            || v.list[1].kind != TFormValue::TKind::Integer)
            return false;
        const std::int64_t rows = v.list[0].integer;
        const std::int64_t cols = v.list[1].integer;
        const auto count = static_cast<std::int64_t>(v.list.size() - 2);
        // cols > count / rows is tested before rows * cols, so the product cannot overflow. With 6
        // defaults and 3 rows, 2 columns pass and 3 are refused. Rows of 0 need an empty list.
        if (rows < 0 || cols < 0 || (rows > 0 && cols > count / rows) || rows * cols != count)
            return false;
        // The list is laid over the matrix's current shape. A stored 2-row, 3-column list read
        // into 3 rows of 2 columns keeps defaults 0, 1, 3 and 4, and row 2 gets zeros.
        std::vector<double> defaults(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < defaults.size(); ++i)
            if (!v.list[2 + i].AsNumber(defaults[i]))
                return false;
        // Defaults beyond the shape are dropped; those the list lacks are 0.
        for (int row = 0; row < matrix.RowCount(); ++row)
            for (int col = 0; col < matrix.ColCount(); ++col)
                matrix.SetDefValue(row, col,
                                   row < rows && col < cols ? defaults[static_cast<std::size_t>(row * cols + col)]
                                                            : 0.0);
        return true;
    };
    p.write = [](const TComponent& component) {
        const auto& matrix = static_cast<const TQorMatrix&>(component);
        // Rows come first, as the read above expects, followed by RowCount * ColCount floats.
        std::vector<TFormValue> items{TFormValue::Integer(matrix.RowCount()), TFormValue::Integer(matrix.ColCount())};
        for (int row = 0; row < matrix.RowCount(); ++row)
            for (int col = 0; col < matrix.ColCount(); ++col)
                items.push_back(TFormValue::Float(matrix.GetDefValue(row, col)));
        return TFormValue::List(std::move(items));
    };
    return p;
}

} // namespace

TClassInfo TQorMatrix::PublishedClass()
{
    using M = TQorMatrix;
    using A = TQorArrayData;
    TClassInfo info;
    info.name = "TQorMatrix";
    info.parent = "TQorSerialData";
    info.create = [](TComponent* owner) { return new M(owner); };
    // A loaded ColCount, RowCount or Type goes through the setters that reshape and clear the
    // values and defaults.
    info.properties = {
        Published::Integer<M>("ColCount", &M::ColCount, &M::SetColumnDimension, 1),
        Published::Integer<M>("RowCount", &M::RowCount, &M::SetRowDimension, 1),
        Published::Enumeration<M, TMatrixType>("Type", {"mtSingle", "mtVector", "mtMatrix"}, &M::GetMatrixType,
                                               &M::SetMatrixType, mtSingle),
        Published::Boolean<A>("ByAddress", &A::ByAddress, &A::SetByAddress, false),
        Published::Integer<A>("Address", &A::Address, &A::SetAddress, 0),
    };
    for (auto& p : LinkAndFileProperties())
        info.properties.push_back(std::move(p));
    // DefaultValue is a defined property holding both counts and all the defaults in one list.
    info.defined = {DefaultValueProperty()};
    return info;
}
