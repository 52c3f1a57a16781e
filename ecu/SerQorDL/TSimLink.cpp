/*
 * Simulates the ECU link. The connect steps move stage_ from Closed through Prepared, Open and
 * Identified to Up. Every item, packet and address transfer runs through Transfer, which requires
 * Up, counts towards an injected drop and records the error code. Reads decode bytes from the
 * in-memory EEPROM image; writes build a changed copy, and Commit keeps it only once the file has
 * saved it. Setup runs at each new connect sequence: it re-reads the settings, takes the port lock
 * and loads the EEPROM file, and a failure there is kept in setupError_ and returned by the later
 * connect steps.
 */
#include "TSimLink.h"

#include "HostWindows.h"
#include "TEngineModel.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace SerQor {
namespace {

// The simulated unit sits on the USB port.
constexpr int UsbPort = 4;
// Passed as the first parameter of every WM_LINKPROGRESS message.
constexpr int ProgressStep = 5;

int WidthOf(int code)
{
    return (code & ECU_CODE_WORD) ? 2 : 1;
}

bool SignedCode(int code)
{
    return (code & ECU_CODE_SIGNED) != 0;
}

// Element count of an array code; 0 there means one element.
int CountOf(int code)
{
    // Extracts the count field with the mask and shift; a field of 0 or 1 both give one element.
    return std::max(1, static_cast<int>((static_cast<unsigned>(code) & ECU_CODE_COUNT_MASK) >> ECU_CODE_COUNT_SHIFT));
}

bool Fits(int value, int width, bool isSigned)
{
    // Width 1 gives span 256, so signed values must lie in -128..127 and unsigned in 0..255; width
    // 2 gives -32768..32767 or 0..65535.
    const long long span = 1LL << (8 * width);
    if (isSigned)
        return value >= -span / 2 && value < span / 2;
    return value >= 0 && value < span;
}

} // namespace

TSimLink::TSimLink(const TEcuLinkOp* operations) : handle_{{operations}, this} {}

TSimLink* TSimLink::FromHandle(TEcuLink* link)
{
    // The ABI object is the first member of TLinkHandle, so the pointer handed out by Handle is
    // turned back into the handle to reach its owner.
    return link ? reinterpret_cast<TLinkHandle*>(link)->owner : nullptr;
}

// ---- connect sequence ----

int TSimLink::GetPort()
{
    return UsbPort;
}

void TSimLink::PrepareLink(int)
{
    {
        std::lock_guard guard(lock_);
        // Prepare sets up_ to false, so the announcement that follows tells windows that still
        // believe the link is up.
        Prepare();
    }
    Delay();
    AnnounceLinkState();
}

void TSimLink::OpenLink(int)
{
    TSimError result;
    {
        std::lock_guard guard(lock_);
        // Without a preceding PrepareLink, setup still runs here; from any later stage the link
        // returns to Open without re-reading anything.
        if (stage_ == TStage::Closed)
            Prepare();
        GoDown(TStage::Open);
        // The result is copied under the lock so that the progress decision after release uses
        // this call's outcome.
        result = setupError_;
        error_ = result;
    }
    Delay();
    AnnounceLinkState();
    if (result == seNone)
        AnnounceProgress();
}

void TSimLink::SelectMode0()
{
    Delay();
}

void TSimLink::SelectMode1()
{
    Delay();
}

void TSimLink::PrepareConnect(int)
{
    Delay();
    bool ready;
    {
        std::lock_guard guard(lock_);
        // Only decides whether to report progress; no state changes here.
        ready = stage_ == TStage::Open && setupError_ == seNone;
    }
    if (ready)
        AnnounceProgress();
}

bool TSimLink::ReadIdentification(unsigned char* record)
{
    if (!record)
        return Fail(seNullPointer);
    Delay();
    TSimError result = seNone;
    {
        std::lock_guard guard(lock_);
        // Identification is readable from Open, Identified or Up, and reading it while Up leaves
        // the stage at Up.
        if (stage_ == TStage::Closed || stage_ == TStage::Prepared)
            result = seNotConnected;
        else if (setupError_ != seNone)
            result = setupError_;
        else if (settings_.faults.FailsIdentification())
            result = seReadFault;
        if (result == seNone) {
            // Copies the whole identification record, so the caller's buffer must hold that many
            // bytes.
            std::copy(settings_.identification.begin(), settings_.identification.end(), record);
            if (stage_ == TStage::Open)
                stage_ = TStage::Identified;
        }
        error_ = result;
    }
    if (result == seNone)
        AnnounceProgress();
    return result == seNone;
}

int TSimLink::CompleteConnect()
{
    Delay();
    TSimError result = seNone;
    {
        std::lock_guard guard(lock_);
        // A setup error takes precedence except when Closed, which reports seNotConnected.
        if (setupError_ != seNone && stage_ != TStage::Closed)
            result = setupError_;
        else if (stage_ != TStage::Identified && stage_ != TStage::Up)
            result = seNotConnected;
        // A repeated CompleteConnect while Up keeps the time base and transfer count; otherwise
        // model time restarts from zero and the drop count starts over.
        if (result == seNone && stage_ != TStage::Up) {
            stage_ = TStage::Up;
            dropped_ = false;
            transfers_ = 0;
            upSince_ = std::chrono::steady_clock::now();
            up_ = true;
        }
        error_ = result;
    }
    AnnounceLinkState();
    if (result == seNone)
        AnnounceProgress();
    return result == seNone ? 1 : 0;
}

int TSimLink::IsConnected()
{
    // Atomic read without lock_, so it never waits behind a transfer.
    return up_ ? 1 : 0;
}

void TSimLink::Disconnect()
{
    {
        std::lock_guard guard(lock_);
        // Back to Open, not Prepared, so identification and CompleteConnect can run again; the
        // port lock stays held.
        if (stage_ == TStage::Identified || stage_ == TStage::Up)
            GoDown(TStage::Open);
    }
    AnnounceLinkState();
}

void TSimLink::CloseLink()
{
    {
        std::lock_guard guard(lock_);
        GoDown(TStage::Closed);
        // Releasing the port lock lets another process's link take this EEPROM file.
        port_.Release();
    }
    AnnounceLinkState();
}

int TSimLink::GetErrorCode()
{
    return error_;
}

// ---- serial-code items ----

bool TSimLink::ReadValue(int code, int* value)
{
    if (!value)
        return Fail(seNullPointer);
    return Transfer([&]() {
        const TSerialItem* item = nullptr;
        if (const TSimError e = ResolveItem(code, false, item))
            return e;
        // An array code reads a whole one-row item, and the code's count must equal its columns.
        if (code & ECU_CODE_ARRAY) {
            if (item->rows != 1 || CountOf(code) != item->cols)
                return seCodeMismatch;
            return ReadElements(*item, code, 0, item->cols, value);
        }
        if (item->Elements() != 1)
            return seCodeMismatch;
        return ReadElements(*item, code, 0, 1, value);
    });
}

bool TSimLink::ReadItem(int code, int* value, int index)
{
    if (!value)
        return Fail(seNullPointer);
    return Transfer([&]() {
        const TSerialItem* item = nullptr;
        if (const TSimError e = ResolveItem(code, false, item))
            return e;
        // A row when the code says array, or names a row's worth of elements.
        if ((code & ECU_CODE_ARRAY) || CountOf(code) > 1) {
            if (CountOf(code) != item->cols)
                return seCodeMismatch;
            if (index < 0 || index >= item->rows)
                return seBadIndex;
            return ReadElements(*item, code, index * item->cols, item->cols, value);
        }
        // Otherwise the index counts single elements in row-major order across the whole item.
        if (index < 0 || index >= item->Elements())
            return seBadIndex;
        return ReadElements(*item, code, index, 1, value);
    });
}

bool TSimLink::ReadCell(int code, int* value, int row, int column)
{
    if (!value)
        return Fail(seNullPointer);
    return Transfer([&]() {
        const TSerialItem* item = nullptr;
        if (const TSimError e = ResolveItem(code, false, item))
            return e;
        if (row < 0 || row >= item->rows || column < 0 || column >= item->cols)
            return seBadIndex;
        // Row 1, column 3 of an 8-column item is element 11.
        return ReadElements(*item, code, row * item->cols + column, 1, value);
    });
}

bool TSimLink::WriteArray(int code, const int* values)
{
    if (!values)
        return Fail(seNullPointer);
    return Transfer([&]() {
        const TSerialItem* item = nullptr;
        if (const TSimError e = ResolveItem(code, true, item))
            return e;
        if (item->rows != 1 || CountOf(code) != item->cols)
            return seCodeMismatch;
        // The caller's array must hold `cols` values.
        return WriteElements(*item, code, 0, std::span(values, static_cast<std::size_t>(item->cols)));
    });
}

bool TSimLink::WriteValue(int code, int value)
{
    return Transfer([&]() {
        const TSerialItem* item = nullptr;
        if (const TSimError e = ResolveItem(code, true, item))
            return e;
        if (item->Elements() != 1)
            return seCodeMismatch;
        return WriteElements(*item, code, 0, std::span(&value, 1));
    });
}

bool TSimLink::WriteItem(int code, int index, int value)
{
    return Transfer([&]() {
        const TSerialItem* item = nullptr;
        if (const TSimError e = ResolveItem(code, true, item))
            return e;
        // Indexes flat elements; unlike ReadItem, there is no row form here.
        if (index < 0 || index >= item->Elements())
            return seBadIndex;
        return WriteElements(*item, code, index, std::span(&value, 1));
    });
}

bool TSimLink::WriteCell(int code, int row, int column, int value)
{
    return Transfer([&]() {
        const TSerialItem* item = nullptr;
        if (const TSimError e = ResolveItem(code, true, item))
            return e;
        if (row < 0 || row >= item->rows || column < 0 || column >= item->cols)
            return seBadIndex;
        return WriteElements(*item, code, row * item->cols + column, std::span(&value, 1));
    });
}

bool TSimLink::WriteRow(int code, const int* values, int row)
{
    if (!values)
        return Fail(seNullPointer);
    return Transfer([&]() {
        const TSerialItem* item = nullptr;
        if (const TSimError e = ResolveItem(code, true, item))
            return e;
        // Checks only the count, not the array flag, before writing a whole row.
        if (CountOf(code) != item->cols)
            return seCodeMismatch;
        if (row < 0 || row >= item->rows)
            return seBadIndex;
        return WriteElements(*item, code, row * item->cols,
                             std::span(values, static_cast<std::size_t>(item->cols)));
    });
}

// ---- packet and addresses ----

bool TSimLink::ReadPacket(int code, unsigned char* data, int* length)
{
    if (!data || !length)
        return Fail(seNullPointer);
    return Transfer([&]() {
        // A packet code must carry the packet flag and no serial-item bits.
        if (!(code & ECU_CODE_PACKET))
            return seCodeMismatch;
        if ((code & ECU_CODE_SERIAL_MASK) != 0)
            return seUnknownItem;
        if (settings_.faults.FailsPacket())
            return seReadFault;
        // The length word counts the whole buffer in 32-bit words, itself included.
        const long long room = 4LL * *length - 4;
        if (room < PacketSize)
            return sePacketTooSmall;
        // Built from model time and the current EEPROM settings, so a frozen time always yields
        // the same packet.
        const TLivePacket packet = TEngineModel::Sample(ModelTime(), eeprom_);
        std::copy(packet.begin(), packet.end(), data);
        *length = PacketSize;
        return seNone;
    });
}

bool TSimLink::ReadAtAddress(int code, int address, int* value)
{
    if (!value)
        return Fail(seNullPointer);
    return Transfer([&]() {
        // The fault check covers every byte of the access width and comes before the address is
        // validated.
        if (settings_.faults.FailsAddress(false, address, WidthOf(code)))
            return seReadFault;
        return ReadEeprom(code, address, value);
    });
}

bool TSimLink::WriteAtAddress(int code, int address, int value)
{
    return Transfer([&]() {
        // Range and value checks run on a copy before the fault check, so a bad value is reported
        // as such even at a faulted address.
        TEepromBytes image = eeprom_;
        if (const TSimError e = PutEeprom(image, code, address, value))
            return e;
        if (settings_.faults.FailsAddress(true, address, WidthOf(code)))
            return seWriteFault;
        // If the byte at AddrCheckup ends up as EraseCommand, the whole image is replaced by the
        // factory image before saving, so that byte is not kept.
        const bool coversCheckup = address <= AddrCheckup && AddrCheckup < address + WidthOf(code);
        if (coversCheckup && image[AddrCheckup] == EraseCommand)
            image = FactoryEeprom();
        return Commit(image);
    });
}

// ---- helpers ----

template <class TWork>
bool TSimLink::Transfer(TWork work)
{
    Delay();
    TSimError result;
    bool dropped = false;
    {
        std::lock_guard guard(lock_);
        if (stage_ != TStage::Up) {
            // dropped_ tells a link lost to an injected drop apart from one never connected; it is
            // cleared by Prepare or CompleteConnect.
            result = dropped_ ? seLinkDropped : seNotConnected;
        } else {
            result = work();
            const unsigned dropAfter = settings_.faults.DropAfter();
            // Every transfer while Up counts, failed or not: with drop:3 the third transfer
            // returns its own result, then the link goes down, and the next transfer gets
            // seLinkDropped.
            if (dropAfter != 0 && ++transfers_ >= dropAfter) {
                GoDown(TStage::Open);
                dropped_ = dropped = true;
            }
        }
        error_ = result;
    }
    if (dropped)
        AnnounceLinkState();
    return result == seNone;
}

bool TSimLink::Fail(TSimError error)
{
    // Sets only the atomic error_, without the latency or the lock.
    error_ = error;
    return false;
}

namespace {
// Shared by every link in the process.
std::atomic<unsigned long> delayedCalls{0};
} // namespace

unsigned long TSimLink::DelayedCalls()
{
    return delayedCalls.load();
}

void TSimLink::Delay() const
{
    delayedCalls.fetch_add(1);
    // A latency of 0 skips the sleep.
    if (const unsigned ms = latencyMs_)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Starts a new connection: any old one ends, the settings and the EEPROM
// file are read again. Under lock_.
void TSimLink::Prepare()
{
    GoDown(TStage::Prepared);
    dropped_ = false;
    setupError_ = Setup();
    error_ = setupError_;
}

TSimError TSimLink::Setup()
{
    // The port is released before the settings are parsed, so a setup that fails on its settings
    // holds no lock.
    port_.Release();
    std::string error;
    TSimSettings settings;
    // Parsed into a local copy, so a malformed environment leaves the previous settings_ in place.
    if (!TSimSettings::FromEnvironment(settings, error)) {
        std::fprintf(stderr, "SerQorDL: %s\n", error.c_str());
        return seBadSetting;
    }
    settings_ = settings;
    latencyMs_ = settings_.latencyMs;
    if (port_.Acquire(settings_.eepromPath) != seNone) {
        std::fprintf(stderr, "SerQorDL: the port of the EEPROM file %s is in use by another program\n",
                     settings_.eepromPath.c_str());
        return sePortInUse;
    }
    file_.emplace(settings_.eepromPath);
    switch (file_->Load(eeprom_)) {
    case TEepromLoad::Loaded:
        return seNone;
    case TEepromLoad::Missing:
        // A missing file starts from the factory image in memory; the file is written at the first
        // commit that changes something.
        eeprom_ = FactoryEeprom();
        return seNone;
    case TEepromLoad::Corrupt:
        break;
    }
    std::fprintf(stderr, "SerQorDL: the EEPROM file %s is unreadable or corrupt; it is left as it is\n",
                 file_->Path().c_str());
    // This error blocks the connect, because OpenLink, ReadIdentification and CompleteConnect all
    // return setupError_.
    return seEepromUnreadable;
}

// Ends the connection, if any. Under lock_.
void TSimLink::GoDown(TStage stage)
{
    // Leaves the port lock and dropped_ to the callers.
    stage_ = stage;
    up_ = false;
}

// Tells the main and configuration windows when the link state differs from
// what they last heard. A window may change the state while it is told (it
// may disconnect, say): the newer state is then announced and the older one
// is not sent on to the remaining window.
void TSimLink::AnnounceLinkState()
{
    std::lock_guard guard(HostWindows::AnnounceLock());
    // Checks up_ again after each round, so a change made by a window during sending causes
    // another round with the newer state.
    while (up_ != announcedUp_) {
        const bool up = up_;
        announcedUp_ = up;
        for (const char* window : {"TFormMain", "TFormConfig"}) {
            // Stops sending a state that has already been superseded.
            if (up_ != up)
                break;
            HostWindows::Send(window, WM_LINKSTATE, 0, up ? 1 : 0);
        }
    }
}

void TSimLink::AnnounceProgress()
{
    std::lock_guard guard(HostWindows::AnnounceLock());
    HostWindows::Send("TFormAttesa", WM_LINKPROGRESS, ProgressStep, 1);
}

std::uint32_t TSimLink::ModelTime() const
{
    if (settings_.frozenTimeMs)
        return *settings_.frozenTimeMs;
    const auto elapsed = std::chrono::steady_clock::now() - upSince_;
    // Milliseconds since CompleteConnect, truncated to 32 bits, so it wraps after about 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

TSimError TSimLink::ResolveItem(int code, bool write, const TSerialItem*& item) const
{
    if (code & ECU_CODE_PACKET)
        return seCodeMismatch;
    // The item is looked up by its serial bits alone; width and faults are checked separately.
    item = FindSerialItem(code & static_cast<int>(ECU_CODE_SERIAL_MASK));
    if (!item)
        return seUnknownItem;
    if (WidthOf(code) != item->width)
        return seCodeMismatch;
    // The fault is keyed on the item's code and checked only after the width matches.
    if (settings_.faults.FailsItem(write, item->code))
        return write ? seWriteFault : seReadFault;
    return seNone;
}

TSimError TSimLink::ReadElements(const TSerialItem& item, int code, int first, int count, int* out) const
{
    // Stops at the first failing element; outputs already written stay in `out`.
    for (int i = 0; i < count; ++i)
        if (const TSimError e = ReadEeprom(code, item.ElementAddress(first + i), out + i))
            return e;
    return seNone;
}

// All or nothing: one bad value leaves the whole item as it was.
TSimError TSimLink::WriteElements(const TSerialItem& item, int code, int first, std::span<const int> values)
{
    // Writes go into a copy, so a failing element leaves eeprom_ unchanged.
    TEepromBytes image = eeprom_;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (const TSimError e = PutEeprom(image, code, item.ElementAddress(first + static_cast<int>(i)), values[i]))
            return e;
    return Commit(image);
}

TSimError TSimLink::ReadEeprom(int code, int address, int* value) const
{
    const int width = WidthOf(code);
    // The access must lie wholly inside the image: width 2 at EepromSize - 1 is refused.
    if (address < 0 || address > EepromSize - width)
        return seBadAddress;
    // Little-endian: the low byte comes first.
    unsigned raw = eeprom_[address];
    if (width == 2)
        raw |= static_cast<unsigned>(eeprom_[address + 1]) << 8;
    int result = static_cast<int>(raw);
    // The sign bit is 0x80 for width 1 and 0x8000 for width 2; a signed 1-byte raw value of 0xFF
    // becomes 255 - 256 = -1.
    if (SignedCode(code) && (raw & (0x80u << (8 * (width - 1)))))
        result -= 1 << (8 * width);
    *value = result;
    return seNone;
}

TSimError TSimLink::PutEeprom(TEepromBytes& image, int code, int address, int value) const
{
    const int width = WidthOf(code);
    if (address < 0 || address > EepromSize - width)
        return seBadAddress;
    if (!Fits(value, width, SignedCode(code)))
        return seValueOutOfRange;
    // A negative value keeps its two's-complement low bytes: -1 stores 0xFF, or 0xFF 0xFF for
    // width 2.
    const auto raw = static_cast<unsigned>(value);
    image[address] = static_cast<std::uint8_t>(raw & 0xFF);
    if (width == 2)
        image[address + 1] = static_cast<std::uint8_t>((raw >> 8) & 0xFF);
    return seNone;
}

// Keeps the new image only once the file holds it.
TSimError TSimLink::Commit(const TEepromBytes& image)
{
    // An unchanged image skips the file write.
    if (image == eeprom_)
        return seNone;
    // With no file or a failed save, the image is not kept.
    if (!file_ || !file_->Save(image))
        return seEepromNotSaved;
    eeprom_ = image;
    return seNone;
}

} // namespace SerQor
