/*
 * Maps a one-dimensional parameter onto the ECU in one of four shapes: a whole item, one row or
 * one column of a two-dimensional item, or consecutive cells by address. rowIndex_ and colIndex_
 * hold the shape, with -1 meaning unused, and GetVectorType derives the type from them. The link
 * methods here switch on that type, checking address mode first. Whole-vector requests are passed
 * to the TQorArrayData helpers, and ReadAll and WriteAll supply the link calls for each shape.
 */
#include "params/TQorVector.h"

#include "link/EcuLink.h"
#include "link/TQorConnection.h"

TQorVector::TQorVector(TComponent* owner) : TQorVector(owner, 0, -1, -1) {}

// A negative index keeps the -1 default, so passing only a column index of 3 gives a vtMatrixCol
// on column 3.
TQorVector::TQorVector(TComponent* owner, int serialCode, int rowIndex, int colIndex)
    : TQorArrayData(owner, serialCode, sdVector)
{
    if (rowIndex >= 0)
        rowIndex_ = rowIndex;
    if (colIndex >= 0)
        colIndex_ = colIndex;
}

void TQorVector::SetArrayDimension(int n)
{
    // A dimension of 0 would leave no room for the value the link still moves.
    if (n < 1 || (n & 0xFF) == 0 || (n & 0xFF) == colCount_)
        return;
    // Only the low 8 bits count, so 300 becomes 44, while 256 is refused above as 0. An unchanged
    // size is also refused, which spares the held values and defaults.
    Reshape(n & 0xFF, 1);
}

TVectorType TQorVector::GetVectorType() const
{
    // A set column index wins over a set row index, so a vector with both reads as vtMatrixCol.
    if (colIndex_ >= 0)
        return vtMatrixCol;
    return rowIndex_ >= 0 ? vtMatrixRow : vtSingle;
}

void TQorVector::SetVectorType(TVectorType type)
{
    // A new shape keeps an index already in use and otherwise starts it at 0. vtSingle and any
    // other value clear both indices.
    switch (type) {
    case vtMatrixRow:
        colIndex_ = -1;
        if (rowIndex_ < 0)
            rowIndex_ = 0;
        break;
    case vtMatrixCol:
        rowIndex_ = -1;
        if (colIndex_ < 0)
            colIndex_ = 0;
        break;
    default:
        rowIndex_ = -1;
        colIndex_ = -1;
        break;
    }
}

void TQorVector::SetRowIndex(int v)
{
    // Requiring rowIndex_ to be 0 or more already keeps this setter from changing the type. A
    // negative v is ignored.
    if (v >= 0 && rowIndex_ >= 0)
        rowIndex_ = v;
}

void TQorVector::SetColIndex(int v)
{
    if (v >= 0 && colIndex_ >= 0)
        colIndex_ = v;
}

bool TQorVector::GetData(double* out)
{
    return out && GetAll(out);
}

bool TQorVector::GetData(double* out, unsigned index)
{
    if (index >= static_cast<unsigned>(ElementCount())) {
        if (out)
            *out = 0.0;
        return false;
    }
    double user = 0;
    const bool ok = GetElement(static_cast<int>(index), user);
    if (out)
        *out = user;
    return ok;
}

bool TQorVector::SetData(const double* user)
{
    return user && SetAll(user);
}

bool TQorVector::SetData(double user, unsigned index)
{
    if (index >= static_cast<unsigned>(ElementCount()))
        return false;
    const int i = static_cast<int>(index);
    std::vector<int> raw;
    // A failed conversion returns before anything is held or sent.
    if (!ConvertElements(i, 1, &user, raw))
        return false;
    TQorConnection* connection = ConnectionInUse();
    // Without a connection the raw value is still held, the error event fires as a write error,
    // and the call reports true.
    if (!connection) {
        StoreElements(i, raw);
        DoError(true);
        return true;
    }
    // Picks the link call for one element: its own address, cell (rowIndex_, i) of a row, cell (i,
    // colIndex_) of a column, or item i of a whole item.
    return WriteElements(*connection, i, raw, [&](TEcuLink* link) {
        if (ByAddress())
            return EcuLink::WriteAtAddress(link, Code(), ElementAddress(i), raw[0]);
        switch (GetVectorType()) {
        case vtMatrixRow: return EcuLink::WriteCell(link, Code(), rowIndex_, i, raw[0]);
        case vtMatrixCol: return EcuLink::WriteCell(link, Code(), i, colIndex_, raw[0]);
        case vtSingle: break;
        }
        return EcuLink::WriteItem(link, Code(), i, raw[0]);
    });
}

bool TQorVector::SetEcuData(const int* raw)
{
    return raw && SetEcuAll(raw);
}

bool TQorVector::SetDataInEcu(const int* raw)
{
    return raw && SetAllInEcu(raw);
}

bool TQorVector::ReadAll(TEcuLink* link)
{
    // Reads cell by cell and stops at the first failed read, leaving earlier elements of values_
    // already replaced.
    if (ByAddress()) {
        for (int i = 0; i < ElementCount(); ++i)
            if (!EcuLink::ReadAtAddress(link, Code(), ElementAddress(i), &values_[static_cast<std::size_t>(i)]))
                return false;
        return true;
    }
    switch (GetVectorType()) {
    // A row arrives in one ReadItem call selected by rowIndex_, while a column is read cell by
    // cell here.
    case vtMatrixRow: return EcuLink::ReadItem(link, CodeWithoutArray(), values_.data(), rowIndex_);
    case vtMatrixCol:
        for (int i = 0; i < ElementCount(); ++i)
            if (!EcuLink::ReadCell(link, Code(), &values_[static_cast<std::size_t>(i)], i, colIndex_))
                return false;
        return true;
    case vtSingle: break;
    }
    return EcuLink::ReadValue(link, Code(), values_.data());
}

bool TQorVector::WriteAll(TEcuLink* link, const int* raw)
{
    if (ByAddress()) {
        for (int i = 0; i < ElementCount(); ++i)
            if (!EcuLink::WriteAtAddress(link, Code(), ElementAddress(i), raw[i]))
                return false;
        return true;
    }
    switch (GetVectorType()) {
    // Mirrors ReadAll: one WriteRow for a row, and cell writes for a column. Those cell writes
    // stop at the first failure, with earlier cells already sent.
    case vtMatrixRow: return EcuLink::WriteRow(link, Code(), raw, rowIndex_);
    case vtMatrixCol:
        for (int i = 0; i < ElementCount(); ++i)
            if (!EcuLink::WriteCell(link, Code(), i, colIndex_, raw[i]))
                return false;
        return true;
    case vtSingle: break;
    }
    return EcuLink::WriteArray(link, Code(), raw);
}

// Keys follow the row-then-column cell order. A base of Map gives Map2_5 for row 2 element 5,
// Map5_2 for column 2 element 5, and Map5 for element 5 of a single vector. The row argument is
// unused.
std::string TQorVector::FileKey(int, int col) const
{
    switch (GetVectorType()) {
    case vtMatrixRow: return FileKeyName() + std::to_string(rowIndex_) + "_" + std::to_string(col);
    case vtMatrixCol: return FileKeyName() + std::to_string(col) + "_" + std::to_string(colIndex_);
    case vtSingle: break;
    }
    return FileKeyName() + std::to_string(col);
}

namespace {

// The count of defaults, then each default.
TDefinedProperty DefaultValueProperty()
{
    TDefinedProperty p;
    p.name = "DefaultValue";
    // Every check runs before any default is set, so a rejected list changes nothing.
    p.read = [](TComponent& component, const TFormValue& v) {
        auto& vector = static_cast<TQorVector&>(component);
        if (v.kind != TFormValue::TKind::List || v.list.empty() || v.list[0].kind != TFormValue::TKind::Integer)
            return false;
        const std::int64_t n = v.list[0].integer;
        if (n < 0 || static_cast<std::uint64_t>(n) != v.list.size() - 1)
            return false;
        // With [3, 1.5, 2, 7] and a dimension of 2, the loop below sets 1.5 and 2. With a
        // dimension of 4 it sets 1.5, 2, 7 and 0.
        std::vector<double> defaults(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < defaults.size(); ++i)
            if (!v.list[1 + i].AsNumber(defaults[i]))
                return false;
        // Defaults beyond the dimension are dropped; those the list lacks are 0.
        for (int i = 0; i < vector.ArrayDimension(); ++i)
            vector.SetDefValue(i, i < n ? defaults[static_cast<std::size_t>(i)] : 0.0);
        return true;
    };
    p.write = [](const TComponent& component) {
        const auto& vector = static_cast<const TQorVector&>(component);
        std::vector<TFormValue> items{TFormValue::Integer(vector.ArrayDimension())};
        for (int i = 0; i < vector.ArrayDimension(); ++i)
            items.push_back(TFormValue::Float(vector.GetDefValue(i)));
        return TFormValue::List(std::move(items));
    };
    return p;
}

} // namespace

TClassInfo TQorVector::PublishedClass()
{
    using V = TQorVector;
    using A = TQorArrayData;
    TClassInfo info;
    info.name = "TQorVector";
    info.parent = "TQorSerialData";
    info.create = [](TComponent* owner) { return new V(owner); };
    info.properties = {
        Published::Integer<V>("ArrayDimension", &V::ArrayDimension, &V::SetArrayDimension, 1),
        Published::Enumeration<V, TVectorType>("Type", {"vtSingle", "vtMatrixRow", "vtMatrixCol"},
                                               &V::GetVectorType, &V::SetVectorType, vtSingle),
        // Stored defaults of 0, so the -1 of an index not in use is always written.
        Published::Integer<V>("RowIndex", &V::RowIndex, &V::SetRowIndex, 0),
        Published::Integer<V>("ColIndex", &V::ColIndex, &V::SetColIndex, 0),
        Published::Boolean<A>("ByAddress", &A::ByAddress, &A::SetByAddress, false),
        Published::Integer<A>("Address", &A::Address, &A::SetAddress, 0),
    };
    for (auto& p : LinkAndFileProperties())
        info.properties.push_back(std::move(p));
    info.defined = {DefaultValueProperty()};
    return info;
}
