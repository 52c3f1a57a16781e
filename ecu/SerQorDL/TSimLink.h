// The simulated ECU behind one link object: the connect sequence, the
// EEPROM image with its file, the serial-code items, the live-data packet,
// error codes, injected faults and latency.
//
// One mutex guards the link's state. The latency wait happens before it is
// taken, and window messages go out after it is released, because a window
// may call straight back into the link.
#pragma once

#include "EcuMemory.h"
#include "SerialItems.h"
#include "SimError.h"
#include "TEepromFile.h"
#include "TPortLock.h"
#include "TSimSettings.h"
#include "link/EcuLinkAbi.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <span>

namespace SerQor {

class TSimLink {
public:
    explicit TSimLink(const TEcuLinkOp* operations);
    TSimLink(const TSimLink&) = delete;
    TSimLink& operator=(const TSimLink&) = delete;

    TEcuLink* Handle() { return &handle_.abi; }
    // nullptr for a null link object.
    static TSimLink* FromHandle(TEcuLink* link);
    // Calls that carried the latency (transfers and connect steps), over
    // every link of the process: what a benchmark divides its time by.
    static unsigned long DelayedCalls();

    int GetPort();
    void PrepareLink(int zero);
    void OpenLink(int port);
    void CloseLink();
    int IsConnected();
    int CompleteConnect();
    void Disconnect();
    int GetErrorCode();
    void SelectMode0();
    void SelectMode1();
    bool ReadValue(int code, int* value);
    bool ReadItem(int code, int* value, int index);
    bool ReadPacket(int code, unsigned char* data, int* length);
    bool WriteArray(int code, const int* values);
    bool WriteValue(int code, int value);
    bool WriteItem(int code, int index, int value);
    bool WriteCell(int code, int row, int column, int value);
    bool WriteRow(int code, const int* values, int row);
    bool ReadIdentification(unsigned char* record);
    void PrepareConnect(int zero);
    bool WriteAtAddress(int code, int address, int value);
    bool ReadCell(int code, int* value, int row, int column);
    bool ReadAtAddress(int code, int address, int* value);

    // An operation ended in an unexpected failure (out of memory).
    void NoteInternalFailure() { error_ = seInternal; }

private:
    // The object the program holds: the table pointer first, as the ABI wants.
    struct TLinkHandle {
        TEcuLink abi;
        TSimLink* owner;
    };

    enum class TStage { Closed, Prepared, Open, Identified, Up };

    template <class TWork>
    bool Transfer(TWork work);
    bool Fail(TSimError error);
    void Delay() const;
    void Prepare();
    TSimError Setup();
    void GoDown(TStage stage);
    void AnnounceLinkState();
    void AnnounceProgress();
    std::uint32_t ModelTime() const;

    TSimError ResolveItem(int code, bool write, const TSerialItem*& item) const;
    TSimError ReadElements(const TSerialItem& item, int code, int first, int count, int* out) const;
    TSimError WriteElements(const TSerialItem& item, int code, int first, std::span<const int> values);
    TSimError ReadEeprom(int code, int address, int* value) const;
    TSimError PutEeprom(TEepromBytes& image, int code, int address, int value) const;
    TSimError Commit(const TEepromBytes& image);

    TLinkHandle handle_;
    std::mutex lock_;
    // Guarded by lock_.
    TStage stage_ = TStage::Closed;
    bool dropped_ = false;
    TSimError setupError_ = seNone;
    TSimSettings settings_;
    std::optional<TEepromFile> file_;
    // Held from the start of a connect sequence until the link closes.
    TPortLock port_;
    TEepromBytes eeprom_{};
    std::chrono::steady_clock::time_point upSince_;
    unsigned transfers_ = 0;
    // Read without the lock: state queries never wait for a transfer.
    std::atomic<bool> up_ = false;
    std::atomic<int> error_ = seNone;
    std::atomic<unsigned> latencyMs_ = 0;
    // Guarded by HostWindows::AnnounceLock().
    bool announcedUp_ = false;
};

} // namespace SerQor
