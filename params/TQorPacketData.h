// A live value: one raw value taken from the ECU's periodic data packet,
// which its refresher fetches and hands to it. Read-only; never written to
// the ECU or to files.
#pragma once

#include "params/TQorSerialData.h"

#include <cstdint>

class TDataRefresher;

class TQorPacketData : public TQorSerialData {
public:
    static constexpr int MinimumTimeInterval = 20;
    static constexpr int DefaultTimeInterval = 1000;

    explicit TQorPacketData(TComponent* owner);
    TQorPacketData(TComponent* owner, int serialCode);
    ~TQorPacketData() override;

    const char* ClassName() const override { return "TQorPacketData"; }

    // The raw value last taken from a packet or set by InitData.
    int Value() const { return value_; }

    bool Active() const { return active_; }
    // Registers with the refresher on first use; inactive values stay
    // registered but get nothing.
    void SetActive(bool active);
    int Offset() const { return offset_; }
    // Ignored outside the packet's data bytes.
    void SetOffset(int offset);
    int TimeInterval() const { return timeInterval_; }
    // Periods below MinimumTimeInterval are ignored.
    void SetTimeInterval(int milliseconds);
    TDataRefresher* DataRefresher() const { return refresher_; }
    // Leaves the old refresher and registers with the new one as Active says.
    void SetDataRefresher(TDataRefresher* refresher);
    bool Registered() const { return registered_; }

    void AllocateMemory() override { value_ = 0; }
    void DeallocateMemory() override {}
    // Cannot be read on demand: a partial mask keeps only this value's bits.
    bool Reload() override { return false; }
    void BackupData() override {}
    void DiscardBackup() override {}
    void RestoreBackup() override {}
    bool Download() override { return false; }
    bool WriteToFile(TCustomIniFile*) override { return false; }
    bool ReadFromFile(TCustomIniFile*) override { return false; }
    // `buffer` is the refresher's: the packet's length word, then its bytes.
    void UpdateData(void* buffer) override;
    bool ResetDefault(bool) override { return false; }

    double GetDouble();
    // The user value plus 0.5, truncated toward zero.
    int GetInt();
    // Sets the value from a user value and tells the observers, without OnGetData.
    void InitData(double user);

    static TClassInfo PublishedClass();

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void DataCodeChanged(std::uint32_t oldCode) override;

private:
    void Register();

    int value_ = 0;
    bool active_ = false;
    int offset_ = 0;
    bool registered_ = false;
    int timeInterval_ = DefaultTimeInterval;
    TDataRefresher* refresher_ = nullptr;
};
