// What a vector and a matrix share: raw values held row after row with their
// defaults and backup, the read and write protocol around the link calls
// that each shape chooses, default values, and configuration-file entries
// with one key per element.
#pragma once

#include "params/TQorSerialData.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TEcuLink;

class TQorArrayData : public TQorSerialData {
public:
    bool ByAddress() const { return byAddress_; }
    void SetByAddress(bool b) { byAddress_ = b; }
    int Address() const { return address_; }
    void SetAddress(int a) { address_ = a; }

    // The held raw values, row after row.
    const std::vector<int>& Values() const { return values_; }
    bool HasBackup() const { return backup_.has_value(); }

    // Frees any storage, then values and defaults of the current shape, all 0.
    void AllocateMemory() override;
    void DeallocateMemory() override;
    bool Reload() override;
    void BackupData() override { backup_ = values_; }
    void DiscardBackup() override { backup_.reset(); }
    void RestoreBackup() override;
    bool Download() override;
    bool WriteToFile(TCustomIniFile* ini) override;
    bool ReadFromFile(TCustomIniFile* ini) override;
    // The refresher has nothing to hand a vector or a matrix.
    void UpdateData(void*) override {}
    bool ResetDefault(bool write) override;

protected:
    TQorArrayData(TComponent* owner, int serialCode, SerialDataType kind);

    int ElementCount() const { return static_cast<int>(values_.size()); }
    // Cells of every shape lie one after the other from Address.
    int ElementAddress(int element) const { return address_ + element * DataLength(); }
    // Takes the new shape and allocates its storage afresh; a new
    // column count also goes into the data code, so the link is never told
    // of more values in a row than the storage holds.
    void Reshape(int cols, int rows);

    // The link calls of the shape, made under the link lock; a chain of calls
    // stops at its first failure, so the link's error code is that failure's.
    virtual bool ReadAll(TEcuLink* link) = 0;
    virtual bool WriteAll(TEcuLink* link, const int* raw) = 0;
    virtual std::string FileKey(int row, int col) const = 0;

    // The whole parameter, row after row.
    bool GetAll(double* out);
    bool SetAll(const double* user);
    bool SetEcuAll(const int* raw);
    bool SetAllInEcu(const int* raw);

    // One element: the user value after a read that, when it fails, puts back
    // only the element's held raw value.
    bool GetElement(int element, double& out);
    // The user values of `count` elements from `first` after a read that,
    // when it fails, restores the whole backup.
    bool GetElementsWithBackup(int first, int count, double* out);
    // The raw values of `count` elements from `first`: ReadOnly and the masked
    // merge of each element checked, a sentinel refused; false leaves `raw` unusable.
    bool ConvertElements(int first, int count, const double* user, std::vector<int>& raw);
    // Stores the elements without a write.
    void StoreElements(int first, const std::vector<int>& raw);
    // Writes the elements through `write`, called under the link lock.
    // Success stores them and tells the observers.
    bool WriteElements(TQorConnection& connection, int first, const std::vector<int>& raw,
                       const std::function<bool(TEcuLink*)>& write);
    // The connection when its link is in use, or null: the values then live in memory.
    TQorConnection* ConnectionInUse();

    int Code() const { return static_cast<int>(DataCode()); }
    int CodeWithoutArray() const { return static_cast<int>(DataCode() & ~DataCodeArray); }

    double DefValue(int element) const;
    void SetDefValue(int element, double v);

    std::vector<int> values_;
    std::vector<double> defaults_;

private:
    // Tells the observers and answers true when a raw value is a sentinel.
    bool RefusesSentinels(const std::vector<int>& raw);

    std::optional<std::vector<int>> backup_;
    bool byAddress_ = false;
    int address_ = 0;
};
