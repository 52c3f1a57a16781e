/*
 * Holds a vector or matrix parameter as colCount_·rowCount_ raw ECU values, with a user-unit
 * default for each element and an optional backup taken around reads. Reload fills values_ from
 * the link, under its lock, only while the cache is not valid. Writes convert user values to raw,
 * merge them with the bits of parameters sharing the cell, refuse sentinels, then write under the
 * link lock, or only into memory when no link is in use. Ini-file import and export go element by
 * element, with keys built from row and column.
 */
#include "params/TQorArrayData.h"

#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "params/Conversion.h"
#include "storage/TCustomIniFile.h"

#include <algorithm>
#include <mutex>

TQorArrayData::TQorArrayData(TComponent* owner, int serialCode, SerialDataType kind)
    : TQorSerialData(owner, serialCode, kind)
{
    // The array bit is set before the storage is allocated.
    SetDataCodeBits(DataCodeArray, true);
    AllocateMemory();
}

void TQorArrayData::AllocateMemory()
{
    DeallocateMemory();
    // The storage follows the shape: 3 columns by 4 rows give 12 raw values and 12 defaults, all
    // zero.
    const auto n = static_cast<std::size_t>(colCount_ * rowCount_);
    values_.assign(n, 0);
    defaults_.assign(n, 0.0);
}

void TQorArrayData::DeallocateMemory()
{
    values_.clear();
    defaults_.clear();
    // A backup of another shape would not fit the new storage.
    backup_.reset();
}

void TQorArrayData::Reshape(int cols, int rows)
{
    if (cols != colCount_) {
        // The count field of the data code follows the column count, masked to 8 bits: 300 columns
        // store 44.
        SetDataCodeBits(DataCodeCountMask, false);
        SetDataCodeBits(static_cast<std::uint32_t>(cols & 0xFF) << DataCodeCountShift, true);
    }
    colCount_ = cols;
    rowCount_ = rows;
    AllocateMemory();
    // Reallocation zeroes every value, so the cache no longer matches the ECU.
    SetDataValid(false);
}

void TQorArrayData::RestoreBackup()
{
    // Without a backup the values stay as they are; the backup is dropped either way.
    if (backup_)
        values_ = *backup_;
    backup_.reset();
}

TQorConnection* TQorArrayData::ConnectionInUse()
{
    TQorConnection* connection = Connection();
    return connection && connection->LinkInUse() ? connection : nullptr;
}

bool TQorArrayData::Reload()
{
    if (DataValid())
        return true;
    SetDataValid(false);
    // Freed storage has no room for what the link would read.
    if (values_.empty())
        return false;
    // Unlike a number, a vector or matrix without its link has nothing to stand on.
    TQorConnection* connection = Connection();
    if (!connection)
        return false;
    // The library is loaded on demand; if that fails, the error is reported as a read failure.
    if (!connection->LoadDll()) {
        DoError(false);
        return false;
    }
    DoBeforeGetData();
    TEcuLink* link = connection->Link();
    bool ok = true;
    // A loaded but unconnected link reads nothing and still counts as success, leaving values_ as
    // they were held.
    if (EcuLink::IsConnected(link)) {
        std::lock_guard lock(connection->LinkLock());
        ok = ReadAll(link);
    }
    SetDataValid(ok);
    if (ok)
        DoGetData();
    else
        DoError(false);
    return ok;
}

bool TQorArrayData::GetAll(double* out)
{
    return GetElementsWithBackup(0, ElementCount(), out);
}

bool TQorArrayData::GetElementsWithBackup(int first, int count, double* out)
{
    // If the read fails, the backup brings back the values held before it, and those are still
    // converted and returned through out.
    BackupData();
    const bool ok = Reload();
    if (ok)
        DiscardBackup();
    else
        RestoreBackup();
    for (int k = 0; k < count; ++k)
        out[k] = ConvertValueToUser(values_[static_cast<std::size_t>(first + k)]);
    return ok;
}

bool TQorArrayData::GetElement(int element, double& out)
{
    // Only this one element is saved and restored around Reload.
    const auto e = static_cast<std::size_t>(element);
    const int saved = values_[e];
    const bool ok = Reload();
    if (!ok)
        values_[e] = saved;
    out = ConvertValueToUser(values_[e]);
    return ok;
}

bool TQorArrayData::RefusesSentinels(const std::vector<int>& raw)
{
    if (std::none_of(raw.begin(), raw.end(), IsConversionSentinel))
        return false;
    NotifyDataChanged();
    return true;
}

bool TQorArrayData::ConvertElements(int first, int count, const double* user, std::vector<int>& raw)
{
    if (ReadOnly())
        return false;
    raw.assign(static_cast<std::size_t>(count), 0);
    for (std::size_t k = 0; k < raw.size(); ++k)
        if (!ConvertUserToRaw(user[k], &values_[static_cast<std::size_t>(first) + k], raw[k])) {
            // Only our own bits are known: writing them would clear those of the
            // parameters sharing the cell.
            NotifyDataChanged();
            return false;
        }
    // A value that converts to a sentinel is refused, and the controls are told so they show the
    // held values again.
    return !RefusesSentinels(raw);
}

bool TQorArrayData::SetAll(const double* user)
{
    std::vector<int> raw;
    return ConvertElements(0, ElementCount(), user, raw) && SetAllInEcu(raw.data());
}

bool TQorArrayData::SetEcuAll(const int* raw)
{
    if (ReadOnly())
        return false;
    // The caller's array must hold ElementCount raw values.
    std::vector<int> merged(raw, raw + ElementCount());
    // A sentinel goes on unmerged, to be refused.
    if (RefusesSentinels(merged))
        return false;
    // When the mask covers the whole cell, every bit belongs to this parameter and no read is
    // needed; otherwise the held values are loaded first for the other bits.
    if (DataMask() == FullMask(DataLength()))
        return SetAllInEcu(merged.data());
    if (!LoadQuietly())
        return false;
    for (std::size_t e = 0; e < merged.size(); ++e)
        merged[e] = (values_[e] & ~DataMask()) | (merged[e] & DataMask());
    return SetAllInEcu(merged.data());
}

bool TQorArrayData::SetAllInEcu(const int* raw)
{
    const std::vector<int> values(raw, raw + ElementCount());
    if (values.empty() || RefusesSentinels(values))
        return false;
    // Marked invalid before writing, so a failed write leaves the cache invalid.
    SetDataValid(false);
    TQorConnection* connection = ConnectionInUse();
    // With no ECU connected the values live in memory only.
    if (!connection) {
        // Memory takes the values and DoError(true) is raised, yet the call returns true because
        // the values are held.
        values_ = values;
        DoError(true);
        return true;
    }
    DoBeforeSetData();
    bool ok = false;
    {
        std::lock_guard lock(connection->LinkLock());
        ok = WriteAll(connection->Link(), values.data());
    }
    SetDataValid(ok);
    if (ok) {
        // values_ changes only when the link write succeeded.
        values_ = values;
        DoSetData();
    } else {
        DoError(true);
    }
    return ok;
}

void TQorArrayData::StoreElements(int first, const std::vector<int>& raw)
{
    // The caller must make sure that first + raw.size() fits within values_.
    SetDataValid(false);
    std::copy(raw.begin(), raw.end(), values_.begin() + first);
}

bool TQorArrayData::WriteElements(TQorConnection& connection, int first, const std::vector<int>& raw,
                                  const std::function<bool(TEcuLink*)>& write)
{
    // The other elements stay as current as they were.
    const bool wasValid = DataValid();
    SetDataValid(false);
    DoBeforeSetData();
    bool ok = false;
    {
        std::lock_guard lock(connection.LinkLock());
        ok = write(connection.Link());
    }
    if (ok) {
        std::copy(raw.begin(), raw.end(), values_.begin() + first);
        // Restores the validity seen before the write, since only the written elements changed.
        SetDataValid(wasValid);
        DoSetData();
    } else {
        DoError(true);
    }
    return ok;
}

bool TQorArrayData::Download()
{
    const std::vector<int> held = values_;
    return SetAllInEcu(held.data());
}

bool TQorArrayData::ResetDefault(bool write)
{
    std::vector<int> raw(values_.size());
    bool merged = true;
    // Every default is converted even after a failure, because the call comes before && merged;
    // each element's held raw value supplies the bits of the other parameters.
    for (std::size_t e = 0; e < raw.size(); ++e)
        merged = ConvertUserToRaw(defaults_[e], &values_[e], raw[e]) && merged;
    // Without write, values_ take the converted defaults even when some conversions failed, and
    // the controls are told.
    if (!write) {
        values_ = raw;
    } else if (!merged) {
        NotifyDataChanged();
        return false;
    } else if (!SetAllInEcu(raw.data())) {
        // A failed or refused write keeps the values that are really held.
        return false;
    }
    NotifyDataChanged();
    return true;
}

double TQorArrayData::DefValue(int element) const
{
    return element >= 0 && element < static_cast<int>(defaults_.size()) ? defaults_[static_cast<std::size_t>(element)]
                                                                         : 0.0;
}

void TQorArrayData::SetDefValue(int element, double v)
{
    if (element >= 0 && element < static_cast<int>(defaults_.size()))
        defaults_[static_cast<std::size_t>(element)] = v;
}

bool TQorArrayData::WriteToFile(TCustomIniFile* ini)
{
    // With neither key name nor section there is nothing to store, which counts as success; with
    // only one of them the call fails.
    if (FileKeyName().empty() && FileSection().empty())
        return true;
    if (FileKeyName().empty() || FileSection().empty() || !ini)
        return false;
    for (int e = 0; e < ElementCount(); ++e) {
        const int raw = values_[static_cast<std::size_t>(e)];
        // The row is e / colCount_ and the column is e % colCount_: with 3 columns, element 7 is
        // row 2, column 1.
        ini->WriteFloat(FileSection(), FileKey(e / colCount_, e % colCount_),
                        StoreUserValue() ? ConvertValueToUser(raw) : raw);
    }
    return true;
}

bool TQorArrayData::ReadFromFile(TCustomIniFile* ini)
{
    if (FileKeyName().empty() && FileSection().empty())
        return true;
    if (FileKeyName().empty() || FileSection().empty() || !ini)
        return false;
    const std::string& section = FileSection();
    // Elements without a usable entry keep their held values.
    std::vector<int> copy = values_;
    for (int e = 0; e < ElementCount(); ++e) {
        const std::string key = FileKey(e / colCount_, e % colCount_);
        if (!ini->ValueExists(section, key))
            continue;
        const auto i = static_cast<std::size_t>(e);
        // Two reads with different defaults tell a number from other text.
        if (StoreUserValue()) {
            // For example, "abc" reads as 0.0 and then 1.0 and is skipped, while "2.5" reads as
            // 2.5 both times and is taken.
            const double v = ini->ReadFloat(section, key, 0.0);
            if (v == ini->ReadFloat(section, key, 1.0))
                copy[i] = ConvertValueToEcu(v, &values_[i]);
            continue;
        }
        const int raw = ini->ReadInteger(section, key, 0);
        if (raw != ini->ReadInteger(section, key, 1))
            continue;
        if (DataMask() == FullMask(DataLength())) {
            copy[i] = raw;
        } else {
            // Reload reads the link only while the cache is invalid, so it reads at most once for
            // the whole file.
            Reload();
            copy[i] = (values_[i] & ~DataMask()) | (raw & DataMask());
        }
    }
    // In the old mode the values go into memory only, and nothing is written to the ECU.
    if (OldReadFileMode()) {
        values_ = copy;
        NotifyDataChanged();
        return true;
    }
    // SetEcuAll merges the values again against the held ones, refuses sentinels and writes every
    // element.
    const bool ok = SetEcuAll(copy.data());
    // Values that were not written: the controls show the ones really held.
    if (!ok)
        NotifyDataChanged();
    return ok;
}
