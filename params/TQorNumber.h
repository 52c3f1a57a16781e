// The scalar device parameter: one raw value in the ECU, found by serial
// code, by serial code and index, or by address.
#pragma once

#include "params/TQorSerialData.h"

#include <string>

enum TNumberType { ntSingle, ntVectorElement, ntMatrixElement };

class TQorNumber : public TQorSerialData {
public:
    explicit TQorNumber(TComponent* owner);
    // Each index is taken when it is 0 or more.
    TQorNumber(TComponent* owner, int serialCode, int rowIndex, int colIndex);

    const char* ClassName() const override { return "TQorNumber"; }

    // The type follows from the indices; setting it moves them into its shape.
    TNumberType Type() const;
    void SetType(TNumberType type);
    int RowIndex() const { return rowIndex_; }
    // Moves the row of a vector or matrix element; ignored for a single number.
    void SetRowIndex(int v);
    int ColIndex() const { return colIndex_; }
    // Moves the column of a matrix element; ignored otherwise.
    void SetColIndex(int v);
    bool ByAddress() const { return byAddress_; }
    void SetByAddress(bool b) { byAddress_ = b; }
    int Address() const { return address_; }
    void SetAddress(int a) { address_ = a; }
    double DefaultValue() const { return defaultValue_; }
    void SetDefaultValue(double v) { defaultValue_ = v; }

    // The held raw value, unmasked.
    int Value() const { return value_; }

    void AllocateMemory() override;
    void DeallocateMemory() override {}
    bool Reload() override;
    void BackupData() override { backup_ = value_; }
    void DiscardBackup() override {}
    void RestoreBackup() override { value_ = backup_; }
    bool Download() override;
    bool WriteToFile(TCustomIniFile* ini) override;
    bool ReadFromFile(TCustomIniFile* ini) override;
    void UpdateData(void* buffer) override;
    bool ResetDefault(bool write) override;

    // Whether the held value is one the ECU, a write or a file gave.
    bool ValueKnown() const { return valueKnown_; }
    // The ECU refused to give the value: until a read, a write or a file
    // gives one, the user value is ConversionNoTableValue, and the observers
    // are told so.
    void ForgetValue();

    // The user value; when the read fails, the one held before it.
    bool GetData(double* out);
    double GetDouble();
    // The user value plus 0.5, truncated toward zero.
    int GetInt();

    bool SetData(double user);
    bool SetDouble(double user) { return SetData(user); }
    bool SetInt(int i) { return SetData(i); }
    // A raw value from outside (a file of raw values); only the mask's bits are taken.
    bool SetEcuData(int raw);
    // Writes `raw` as the new value; does not check ReadOnly. A conversion
    // sentinel is never written: the observers are told and the result is false.
    bool SetDataInEcu(int raw);
    // A fresh raw value from outside, taken as current; no event, no notification.
    void InitData(const int* p);

    static TClassInfo PublishedClass();

private:
    std::string FileKey() const;

    int value_ = 0;
    int backup_ = 0;
    bool valueKnown_ = true;
    bool byAddress_ = false;
    int address_ = 0;
    double defaultValue_ = 0;
};
