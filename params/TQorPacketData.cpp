/*
 * Implements a live value that a TDataRefresher feeds. SetDataRefresher, SetActive and
 * SetTimeInterval keep at most one registration with the refresher, keyed by this value's data
 * code, in step with the flags active_ and registered_. The refresher later hands its buffer to
 * UpdateData, which reads the raw value at offset_ past the length word and fires the get events.
 * DataCodeChanged moves the registration when the code changes, and Notification drops every link
 * when the refresher is destroyed first.
 */
#include "params/TQorPacketData.h"

#include "link/EcuLinkAbi.h"
#include "link/TDataRefresher.h"
#include "params/Conversion.h"

namespace {

// The refresher's length word comes before the packet's data bytes.
constexpr int LengthWordBytes = 4;

// The data code as the int key the refresher calls take; every add, remove, suspend and resume
// goes through it, so they all name the same entry.
int Code(const TQorSerialData& s)
{
    return static_cast<int>(s.DataCode());
}

} // namespace

TQorPacketData::TQorPacketData(TComponent* owner) : TQorPacketData(owner, 0) {}

TQorPacketData::TQorPacketData(TComponent* owner, int serialCode)
    : TQorSerialData(owner, serialCode, sdPacketData)
{
    AllocateMemory();
    // DataCodeChanged runs if the code changes here, but returns at once because nothing is
    // registered yet.
    SetDataCodeBits(DataCodePacket, true);
    SetReadOnly(true);
}

TQorPacketData::~TQorPacketData()
{
    // Both checks are needed: Notification nulls refresher_ when the refresher is destroyed first,
    // and without a registration there is nothing to remove.
    if (registered_ && refresher_)
        refresher_->RemoveRefresh(this, Code(*this), -1);
}

void TQorPacketData::SetActive(bool active)
{
    // Stored even without a refresher, so a later SetDataRefresher applies it.
    active_ = active;
    if (!refresher_)
        return;
    // Registration is lazy, on the first call with a refresher, active or not; if AddRefresh
    // fails, registered_ stays false and the next call tries again.
    if (!registered_)
        Register();
    if (!registered_)
        return;
    if (active_)
        refresher_->ResumeRefresh(this, Code(*this), -1);
    else
        refresher_->SuspendRefresh(this, Code(*this), -1);
}

void TQorPacketData::SetOffset(int offset)
{
    // Only offsets from 0 to ECU_PACKET_MAX_BYTES - 1 are taken; UpdateData also checks that the
    // value's length fits after the offset.
    if (offset < 0 || offset >= static_cast<int>(ECU_PACKET_MAX_BYTES))
        return;
    offset_ = offset;
}

void TQorPacketData::SetTimeInterval(int milliseconds)
{
    // With the minimum of 20, a period of 10 is dropped and the old period stays.
    if (milliseconds < MinimumTimeInterval)
        return;
    timeInterval_ = milliseconds;
    // Adding again changes the period of the registration in place.
    if (registered_ && refresher_)
        refresher_->AddRefresh(this, timeInterval_, Code(*this), -1);
}

void TQorPacketData::SetDataRefresher(TDataRefresher* refresher)
{
    // The old refresher loses both its notice link and its registration before the pointer is
    // replaced.
    if (refresher_) {
        RemoveFreeNotification(refresher_);
        if (registered_)
            refresher_->RemoveRefresh(this, Code(*this), -1);
    }
    if (refresher)
        FreeNotification(refresher);
    refresher_ = refresher;
    // Cleared so that SetActive registers with the new refresher; with a null refresher, SetActive
    // only stores the flag.
    registered_ = false;
    SetActive(active_);
}

void TQorPacketData::Register()
{
    registered_ = refresher_->AddRefresh(this, timeInterval_, Code(*this), -1);
}

void TQorPacketData::DataCodeChanged(std::uint32_t oldCode)
{
    // The refresher knows the value by its data code: follow it there, or
    // the old registration would outlive the value.
    if (!registered_ || !refresher_)
        return;
    // The refresher still holds the entry under the old code, so it is removed by that code;
    // Register then adds it again under the new code and the current period.
    refresher_->RemoveRefresh(this, static_cast<int>(oldCode), -1);
    Register();
    // A fresh registration starts active, so an inactive value is suspended again.
    if (registered_ && !active_)
        refresher_->SuspendRefresh(this, Code(*this), -1);
}

void TQorPacketData::UpdateData(void* buffer)
{
    // A two-byte value at the packet's last byte would run past the packet's data, so it is
    // dropped without firing any event.
    if (!buffer || offset_ + DataLength() > static_cast<int>(ECU_PACKET_MAX_BYTES))
        return;
    DoBeforeGetData();
    // Reads at buffer + 4 + offset_, past the length word.
    value_ = RawAt(static_cast<const unsigned char*>(buffer) + LengthWordBytes + offset_);
    DoGetData();
}

double TQorPacketData::GetDouble()
{
    return ConvertValueToUser(value_);
}

int TQorPacketData::GetInt()
{
    // For example, -2.6 gives -2.1, which truncates to -2.
    return TruncateToInt(GetDouble() + 0.5);
}

void TQorPacketData::InitData(double user)
{
    // Passing the held value as current means that, with a partial mask, the reload Load runs
    // cannot succeed here, so only the masked bits are kept; a conversion sentinel is stored as it
    // is.
    value_ = ConvertValueToEcu(user, &value_);
    NotifyDataChanged();
}

void TQorPacketData::Notification(TComponent* component, TOperation operation)
{
    TQorSerialData::Notification(component, operation);
    // A refresher that goes first has dropped its list already.
    if (operation == TOperation::opRemove && component == refresher_) {
        // Cleared together, so the destructor and the setters no longer call the refresher that is
        // being destroyed.
        refresher_ = nullptr;
        active_ = false;
        registered_ = false;
    }
}

TClassInfo TQorPacketData::PublishedClass()
{
    using P = TQorPacketData;
    using S = TQorSerialData;
    TClassInfo info;
    info.name = "TQorPacketData";
    info.parent = "TQorSerialData";
    info.create = [](TComponent* owner) { return new P(owner); };
    info.properties = {
        Published::Integer<P>("TimeInterval", &P::TimeInterval, &P::SetTimeInterval, DefaultTimeInterval),
        Published::Integer<P>("Offset", &P::Offset, &P::SetOffset, 0),
        Published::Boolean<P>("Active", &P::Active, &P::SetActive, false),
        Published::Reference<P, TDataRefresher>("DataRefresher", &P::DataRefresher, &P::SetDataRefresher),
        Published::Event<S, void(TComponent*)>("BeforeGetData", &S::BeforeGetData),
        Published::Event<S, void(TComponent*)>("OnGetData", &S::OnGetData),
    };
    return info;
}
