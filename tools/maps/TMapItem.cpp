/*
 * Wraps one matrix or vector parameter as user values, row after row. Held converts the
 * parameter's raw values, and Write clamps the wanted values and sends only the rows that differ;
 * a vector counts as one row.
 */
#include "tools/maps/TMapItem.h"

#include "params/TQorMatrix.h"
#include "params/TQorVector.h"

#include <algorithm>
#include <utility>

TMapItem::TMapItem(QString name, TQorMatrix* matrix) : name_(std::move(name)), parameter_(matrix), matrix_(matrix) {}

TMapItem::TMapItem(QString name, TQorVector* vector) : name_(std::move(name)), parameter_(vector), vector_(vector) {}

int TMapItem::Rows() const
{
    return matrix_ ? matrix_->RowCount() : 1;
}

int TMapItem::Cols() const
{
    return matrix_ ? matrix_->ColCount() : vector_->ArrayDimension();
}

double TMapItem::Clamp(double value) const
{
    return std::clamp(value, parameter_->ValueMin(), parameter_->ValueMax());
}

TMapItem::TValues TMapItem::Held() const
{
    TValues values;
    for (int raw : parameter_->Values())
        values.push_back(parameter_->ConvertValueToUser(raw));
    return values;
}

bool TMapItem::Write(const TValues& to)
{
    const TValues held = Held();
    const auto cols = static_cast<std::size_t>(Cols());
    // A size mismatch or zero columns writes nothing.
    if (to.size() != held.size() || cols == 0)
        return false;
    TValues clamped(to.size());
    std::transform(to.begin(), to.end(), clamped.begin(), [this](double v) { return Clamp(v); });
    // Row `row` covers indices row*cols to row*cols+cols-1, so in a 4 by 5 map row 2 is 10 to 14.
    // Rows written before a refused one stay written.
    for (int row = 0; row < Rows(); ++row) {
        const auto first = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * cols);
        const auto last = first + static_cast<std::ptrdiff_t>(cols);
        if (std::equal(clamped.begin() + first, clamped.begin() + last, held.begin() + first))
            continue;
        const double* values = clamped.data() + first;
        if (!(matrix_ ? matrix_->SetData(values, row) : vector_->SetData(values)))
            return false;
    }
    return true;
}

bool TMapItem::Load()
{
    return parameter_->Load();
}
