// The base of every device parameter: where its raw value lives in the ECU,
// which bits of it are its own, how it converts to a user value and back,
// and which controls and dependent parameters hear of its changes.
#pragma once

#include "link/DataUpdateTarget.h"
#include "platform/MessageTarget.h"
#include "platform/TClassRegistry.h"
#include "platform/TComponent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TBaseTransformation;
class TCustomIniFile;
class TQorConnection;
class TQorNumber;

enum TransformationType : std::uint8_t { ttNone, ttFormula, ttTabled, ttNonLinearTabled };
enum SerialDataType { sdNumber, sdVector, sdMatrix, sdPacketData };

using TNotifyEvent = std::function<void(TComponent* Sender)>;
using TErrorEvent = std::function<void(TComponent* Sender, int ErrorCode, bool Writing)>;

// Bits of the data code that the parameter hands the link with every transfer.
constexpr std::uint32_t DataCodeSerialMask = 0x000FF;
constexpr std::uint32_t DataCodeArray = 0x100;
constexpr std::uint32_t DataCodeWord = 0x200;
constexpr std::uint32_t DataCodeSigned = 0x400;
constexpr std::uint32_t DataCodePacket = 0x800;
constexpr std::uint32_t DataCodeCountMask = 0xFF000;
constexpr int DataCodeCountShift = 12;

class TQorSerialData : public TComponent, public IDataUpdateTarget {
public:
    TQorSerialData(TComponent* owner, int serialCode, SerialDataType kind);
    ~TQorSerialData() override;

    const char* ClassName() const override { return "TQorSerialData"; }

    // (Re)creates the raw storage, zeroed, with the defaults.
    virtual void AllocateMemory() = 0;
    virtual void DeallocateMemory() = 0;
    // Makes the held raw value current, reading the ECU if needed.
    virtual bool Reload() = 0;
    virtual void BackupData() = 0;
    virtual void DiscardBackup() = 0;
    virtual void RestoreBackup() = 0;
    // Forces a real read: clears the validity flag, then Reload().
    virtual bool Load();
    // Writes the held raw value(s) to the ECU.
    virtual bool Download() = 0;
    virtual bool WriteToFile(TCustomIniFile* ini) = 0;
    virtual bool ReadFromFile(TCustomIniFile* ini) = 0;
    void UpdateData(void* buffer) override = 0;
    virtual bool ResetDefault(bool write) = 0;

    // Every number, vector and matrix starts from its default value.
    void Loaded() override;

    SerialDataType Kind() const { return kind_; }
    std::uint32_t DataCode() const { return dataCode_; }
    bool DataValid() const { return dataValid_; }
    // Makes the next read go to the ECU.
    void InvalidateData() { dataValid_ = false; }

    int DataLength() const { return dataLength_; }
    void SetDataLength(int n);
    int DataMask() const { return dataMask_; }
    void SetDataMask(int mask);
    int SerialCode() const { return serialCode_; }
    virtual void SetSerialCode(int n);
    bool Signed() const { return signed_; }
    void SetDataSigned(bool b);
    TransformationType Transformation() const { return transformation_; }
    void SetTransformationType(TransformationType t) { transformation_ = t; }
    const std::string& MeasureUnit() const { return measureUnit_; }
    void SetMeasureUnit(std::string unit) { measureUnit_ = std::move(unit); }
    double CoeffA() const { return coeff_[0]; }
    double CoeffB() const { return coeff_[1]; }
    double CoeffC() const { return coeff_[2]; }
    double CoeffD() const { return coeff_[3]; }
    void SetCoeffA(double v) { coeff_[0] = v; }
    void SetCoeffB(double v) { coeff_[1] = v; }
    void SetCoeffC(double v) { coeff_[2] = v; }
    void SetCoeffD(double v) { coeff_[3] = v; }
    double Precision() const { return precision_; }
    void SetPrecision(double p);
    double ValueMin() const { return valueMin_; }
    void SetMinValue(double v);
    double ValueMax() const { return valueMax_; }
    void SetMaxValue(double v);
    bool DisableLimits() const { return disableLimits_; }
    void SetDisableLimits(bool b) { disableLimits_ = b; }
    int DataGroup() const { return dataGroup_; }
    void SetDataGroup(int g) { dataGroup_ = g; }
    bool OldReadFileMode() const { return oldReadFileMode_; }
    void SetOldReadFileMode(bool b) { oldReadFileMode_ = b; }

    // Index 1 to 4 for coefficient A to D; other indices give null and are ignored.
    TQorNumber* GetExtCoeff(int index) const;
    // Refuses a source that is not a number, or that depends, directly or
    // through other sources, on this parameter.
    void SetExtCoeff(int index, TQorSerialData* source);
    TBaseTransformation* GetTransformation(int index) const;
    void SetTransformation(int index, TBaseTransformation* t);

    TQorConnection* Connection() const { return connection_; }
    void SetConnection(TQorConnection* c);
    const std::string& FileSection() const { return fileSection_; }
    void SetFileSection(std::string s) { fileSection_ = std::move(s); }
    const std::string& FileKeyName() const { return fileKeyName_; }
    void SetFileKeyName(std::string s) { fileKeyName_ = std::move(s); }
    bool StoreUserValue() const { return storeUserValue_; }
    void SetStoreUserValue(bool b) { storeUserValue_ = b; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool b) { readOnly_ = b; }

    // Conversion table: the ECU column and the user column, row by row.
    void SetConversionTable(const double* ecuColumn, const double* userColumn, int count);
    void DeleteConversionTable();
    bool HasConversionTable() const { return tablePresent_; }
    int ConversionTableCount() const { return static_cast<int>(ecuColumn_.size()); }
    double GetEcuTableValue(int i) const;
    double GetUserTableValue(int i) const;
    void SetEcuTableValue(int i, double v);
    void SetUserTableValue(int i, double v);

    double ConvertValueToUser(int raw);
    // `current` is the held raw value of the element being written, or null;
    // with a partial mask the result keeps the other bits as re-read from the
    // ECU, or only this parameter's bits when that read fails.
    int ConvertValueToEcu(double user, int* current);
    void GetFormulaCoefficients(double* a, double* b, double* c, double* d);
    double GetUserValueFromPacket(const void* p);

    // Observers: controls get the messages, dependent parameters pass them on.
    void AddNotificationList(TComponent* c);
    void RemoveNotificationList(TComponent* c);
    // wParam of WM_DATACHANGED names the parameter as its TQorSerialData*.
    void NotifyData(unsigned msg, WPARAM wParam, LPARAM lParam);
    const std::vector<TComponent*>& Observers() const { return observers_; }
    bool NotifyEnabled() const { return notifyEnabled_; }
    void EnableNotify(bool on) { notifyEnabled_ = on; }

    TNotifyEvent BeforeSetData;
    TNotifyEvent BeforeGetData;
    TNotifyEvent OnSetData;
    TNotifyEvent OnGetData;
    TErrorEvent OnError;

    static TClassInfo PublishedClass();

protected:
    // The link, file and event rows that numbers, vectors and matrices
    // publish after their own.
    static std::vector<TPropertyInfo> LinkAndFileProperties();

    // Fire the events around a link transfer; the after-events then tell the observers.
    virtual void DoError(bool writing);
    virtual void DoGetData();
    virtual void DoSetData();
    virtual void DoBeforeGetData();
    virtual void DoBeforeSetData();

    void Notification(TComponent* component, TOperation operation) override;

    void SetDataValid(bool valid) { dataValid_ = valid; }
    // For the kinds that mark their items (array, packet) or their column count.
    void SetDataCodeBits(std::uint32_t bits, bool on);
    // For a kind that is known elsewhere by its data code (a live value at
    // its refresher): the code was `oldCode` until now.
    virtual void DataCodeChanged(std::uint32_t /*oldCode*/) {}
    WPARAM SelfParam() const { return reinterpret_cast<WPARAM>(this); }
    void NotifyDataChanged() { NotifyData(WM_DATACHANGED, SelfParam(), 0); }
    // ConvertValueToEcu that says whether the merge could read the other bits;
    // a writer must not send a value whose other bits were lost.
    bool ConvertUserToRaw(double user, int* current, int& raw);
    // Load() with the notify switch off, so a read made only to merge bits
    // tells nobody.
    bool LoadQuietly();
    // The raw value at `p` by this parameter's length and sign.
    int RawAt(const void* p) const;

    int colCount_ = 1;
    int rowCount_ = 1;
    int colIndex_ = -1;
    int rowIndex_ = -1;

private:
    // The user value clamped and converted, before any merging of bits.
    int UnmaskedRaw(double user);
    bool DependsOn(const TQorSerialData* target) const;
    bool References(const TComponent* c) const;
    // Drops the destruction notice on `c` once nothing here refers to it.
    void ReleaseNotice(TComponent* c);

    SerialDataType kind_;
    std::uint32_t dataCode_ = 0;
    bool dataValid_ = false;
    int dataLength_ = 1;
    int dataMask_ = 0xFF;
    int serialCode_ = 0;
    bool signed_ = false;
    TransformationType transformation_ = ttNone;
    std::string measureUnit_;
    double coeff_[4] = {1, 0, 0, 1};
    double precision_ = 0;
    double valueMin_ = 0;
    double valueMax_ = 0;
    bool disableLimits_ = false;
    int dataGroup_ = 0;
    bool oldReadFileMode_ = false;
    TQorNumber* extCoeff_[4] = {};
    TBaseTransformation* transformations_[4] = {};
    TQorConnection* connection_ = nullptr;
    std::string fileSection_;
    std::string fileKeyName_;
    bool storeUserValue_ = true;
    bool readOnly_ = false;

    bool tablePresent_ = false;
    std::vector<double> ecuColumn_;
    std::vector<double> userColumn_;

    std::vector<TComponent*> observers_;
    bool notifyEnabled_ = true;
    // Set while this parameter's notification runs, so a loop of dependent
    // parameters ends instead of recursing.
    bool propagating_ = false;
};

// True when `c` is a device parameter.
bool IsQorSerialData(const TComponent* c);
