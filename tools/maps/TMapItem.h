// One of the ECU's map items (the map, an axis, the trim) as rows of user
// values: read from what memory holds, never through the link, and written
// back a row at a time, only the rows that changed.
#pragma once

#include <QString>

#include <vector>

class TQorArrayData;
class TQorMatrix;
class TQorVector;

class TMapItem {
public:
    // Row after row.
    using TValues = std::vector<double>;

    TMapItem(QString name, TQorMatrix* matrix);
    TMapItem(QString name, TQorVector* vector);

    const QString& Name() const { return name_; }
    TQorArrayData* Parameter() const { return parameter_; }
    int Rows() const;
    int Cols() const;
    double Clamp(double value) const;

    // The user values memory holds; what the last read or write left.
    TValues Held() const;
    // Writes the rows of `to` that differ from what memory holds, clamped to
    // the item's limits; false at the first row the ECU did not take.
    bool Write(const TValues& to);
    // Reads the item from the ECU.
    bool Load();

private:
    QString name_;
    TQorArrayData* parameter_;
    TQorMatrix* matrix_ = nullptr;
    TQorVector* vector_ = nullptr;
};
