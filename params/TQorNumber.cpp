/*
 * Holds one raw ECU value, reached as a single value, a vector item, a map cell or a value at an
 * address, as chosen by rowIndex_, colIndex_ and byAddress_. Reads go from GetData to Reload,
 * which returns the held value while it is marked valid and otherwise reads it under the link
 * lock; a backup is restored when the read fails. User writes convert through ConvertUserToRaw,
 * merging with the held value under the mask. All writes then meet in SetDataInEcu, which refuses
 * conversion sentinels and, when no link is in use, only stores the value. While valueKnown_ is
 * false, the value reads as ConversionNoTableValue and is saved as n/a.
 */
#include "params/TQorNumber.h"

#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "params/Conversion.h"
#include "storage/TCustomIniFile.h"

#include <mutex>

TQorNumber::TQorNumber(TComponent* owner) : TQorNumber(owner, 0, -1, -1) {}

TQorNumber::TQorNumber(TComponent* owner, int serialCode, int rowIndex, int colIndex)
    : TQorSerialData(owner, serialCode, sdNumber)
{
    // A negative index leaves the member's own initial value, so the plain constructor's -1, -1
    // changes nothing.
    if (rowIndex >= 0)
        rowIndex_ = rowIndex;
    if (colIndex >= 0)
        colIndex_ = colIndex;
    AllocateMemory();
}

TNumberType TQorNumber::Type() const
{
    // A negative row index means no index at all; the column index counts only when there is a row
    // index.
    if (rowIndex_ < 0)
        return ntSingle;
    return colIndex_ < 0 ? ntVectorElement : ntMatrixElement;
}

void TQorNumber::SetType(TNumberType type)
{
    switch (type) {
    // Becoming a vector element drops the column and gives a row index of 0 if there was none; an
    // existing row index is kept.
    case ntVectorElement:
        colIndex_ = -1;
        if (rowIndex_ < 0)
            rowIndex_ = 0;
        break;
    case ntMatrixElement:
        if (colIndex_ < 0)
            colIndex_ = 0;
        if (rowIndex_ < 0)
            rowIndex_ = 0;
        break;
    default:
        // A single number carries no indices, and the index setters below then ignore any value.
        rowIndex_ = -1;
        colIndex_ = -1;
        break;
    }
}

void TQorNumber::SetRowIndex(int v)
{
    // Ignored unless the number already has a row index, so Type must come first. A negative value
    // never clears an index.
    if (v >= 0 && rowIndex_ >= 0)
        rowIndex_ = v;
}

void TQorNumber::SetColIndex(int v)
{
    // Only a map cell takes a column index.
    if (v >= 0 && colIndex_ >= 0 && rowIndex_ >= 0)
        colIndex_ = v;
}

void TQorNumber::AllocateMemory()
{
    value_ = 0;
    defaultValue_ = 0;
}

bool TQorNumber::Reload()
{
    // A value marked valid, by InitData or an earlier read, is returned without touching the link.
    if (DataValid())
        return true;
    SetDataValid(false);
    TQorConnection* connection = Connection();
    // Without a link the held value stands.
    if (!connection || !connection->LoadDll())
        return true;
    DoBeforeGetData();
    TEcuLink* link = connection->Link();
    // When the library is loaded but no ECU is connected, the held value counts as valid and
    // DoGetData is still sent.
    if (!EcuLink::IsConnected(link)) {
        SetDataValid(true);
    } else {
        const int code = static_cast<int>(DataCode());
        int raw = 0;
        bool ok = false;
        {
            // Calls are chosen in the same order as in SetDataInEcu: address first, then single
            // value, vector item, then map cell.
            std::lock_guard lock(connection->LinkLock());
            if (byAddress_)
                ok = EcuLink::ReadAtAddress(link, code, address_, &raw);
            else if (rowIndex_ < 0)
                ok = EcuLink::ReadValue(link, code, &raw);
            else if (colIndex_ < 0)
                ok = EcuLink::ReadItem(link, code, &raw, rowIndex_);
            else
                ok = EcuLink::ReadCell(link, code, &raw, rowIndex_, colIndex_);
        }
        // A failed read leaves value_ and valueKnown_ as they were.
        if (ok) {
            value_ = raw;
            valueKnown_ = true;
        }
        SetDataValid(ok);
    }
    if (DataValid())
        DoGetData();
    else
        DoError(false);
    return DataValid();
}

bool TQorNumber::GetData(double* out)
{
    BackupData();
    const bool ok = Reload();
    if (!ok)
        RestoreBackup();
    // A user value is given even after a failed read; a value never known gives
    // ConversionNoTableValue.
    if (out)
        *out = valueKnown_ ? ConvertValueToUser(value_) : ConversionNoTableValue;
    return ok;
}

void TQorNumber::ForgetValue()
{
    valueKnown_ = false;
    NotifyDataChanged();
}

double TQorNumber::GetDouble()
{
    double v = 0;
    // The result of GetData is dropped, so a failed read gives the user value of the value held.
    GetData(&v);
    return v;
}

int TQorNumber::GetInt()
{
    // Adding 0.5 before TruncateToInt turns 2.5 into 3.0 and 2.4 into 2.9 before the truncation.
    return TruncateToInt(GetDouble() + 0.5);
}

bool TQorNumber::SetData(double user)
{
    // A read-only number is refused, and the observers are told so the controls show the held
    // value again.
    if (ReadOnly()) {
        NotifyDataChanged();
        return false;
    }
    // value_ supplies the bits outside the mask, so the converted raw value keeps the bits of
    // other parameters in the same byte.
    int raw = 0;
    if (!ConvertUserToRaw(user, &value_, raw)) {
        // Only our own bits are known: writing them would clear those of the
        // parameters sharing the byte.
        NotifyDataChanged();
        return false;
    }
    return SetDataInEcu(raw);
}

bool TQorNumber::SetEcuData(int raw)
{
    if (ReadOnly())
        return false;
    // A sentinel goes on unmerged, to be refused.
    if (IsConversionSentinel(raw) || DataMask() == FullMask(DataLength()))
        return SetDataInEcu(raw);
    // When LoadQuietly fails, nothing is written and the result is false.
    if (!LoadQuietly())
        return false;
    // With mask 0x0F, held value 0xA5 and raw 0x03, (0xA5 & ~0x0F) | (0x03 & 0x0F) gives 0xA3; any
    // bits of raw outside the mask are dropped.
    return SetDataInEcu((value_ & ~DataMask()) | (raw & DataMask()));
}

bool TQorNumber::SetDataInEcu(int raw)
{
    // Sentinels are caught here, so every write path in this class refuses them, Download
    // included.
    if (IsConversionSentinel(raw)) {
        NotifyDataChanged();
        return false;
    }
    // Validity is dropped first, so the next Reload reads from the ECU unless this write succeeds
    // over the link.
    SetDataValid(false);
    TQorConnection* connection = Connection();
    // Without a link component the value lives in memory only.
    if (!connection) {
        value_ = raw;
        valueKnown_ = true;
        DoError(true);
        return true;
    }
    // With no ECU connected the values in memory are the configuration being
    // worked on: set as a write sets them, so that the rules (the engine
    // speeds follow the ignition type) and the controls follow too.
    if (!connection->LinkInUse()) {
        DoBeforeSetData();
        value_ = raw;
        valueKnown_ = true;
        DoSetData();
        return true;
    }
    DoBeforeSetData();
    TEcuLink* link = connection->Link();
    const int code = static_cast<int>(DataCode());
    bool ok = false;
    {
        std::lock_guard lock(connection->LinkLock());
        if (byAddress_)
            ok = EcuLink::WriteAtAddress(link, code, address_, raw);
        else if (rowIndex_ < 0)
            ok = EcuLink::WriteValue(link, code, raw);
        else if (colIndex_ < 0)
            ok = EcuLink::WriteItem(link, code, rowIndex_, raw);
        else
            ok = EcuLink::WriteCell(link, code, rowIndex_, colIndex_, raw);
    }
    // A failed write leaves value_ as it was and reports through DoError(true) instead of
    // DoSetData.
    SetDataValid(ok);
    if (ok) {
        value_ = raw;
        valueKnown_ = true;
        DoSetData();
    } else {
        DoError(true);
    }
    return ok;
}

bool TQorNumber::Download()
{
    // The held raw value goes through the same path as any write; with no link in use it is only
    // stored again.
    return SetDataInEcu(value_);
}

void TQorNumber::InitData(const int* p)
{
    // A null pointer changes nothing. Otherwise the value counts as valid, so the next Reload
    // returns it without a read.
    if (!p)
        return;
    value_ = *p;
    valueKnown_ = true;
    SetDataValid(true);
}

void TQorNumber::UpdateData(void* buffer)
{
    // Takes the value from the refresher's buffer without changing whether it counts as valid.
    DoBeforeGetData();
    value_ = RawAt(buffer);
    valueKnown_ = true;
    DoGetData();
}

bool TQorNumber::ResetDefault(bool write)
{
    int raw = 0;
    // The default is converted over the held value, so bits outside the mask are kept.
    const bool merged = ConvertUserToRaw(defaultValue_, &value_, raw);
    if (!write) {
        value_ = raw;
        valueKnown_ = true;
    } else if (!merged) {
        NotifyDataChanged();
        return false;
    } else if (!SetDataInEcu(raw)) {
        // A failed or refused write keeps the value that is really held.
        return false;
    }
    NotifyDataChanged();
    return true;
}

std::string TQorNumber::FileKey() const
{
    switch (Type()) {
    // After the key name, a vector element appends its row index and a map cell appends row_col,
    // such as 2_3 for row 2, column 3.
    case ntVectorElement: return FileKeyName() + std::to_string(rowIndex_);
    case ntMatrixElement: return FileKeyName() + std::to_string(rowIndex_) + "_" + std::to_string(colIndex_);
    case ntSingle: break;
    }
    return FileKeyName();
}

bool TQorNumber::WriteToFile(TCustomIniFile* ini)
{
    // A number with neither key name nor section is kept in no file and counts as done. One with
    // only one of them, or with no file, fails.
    if (FileKeyName().empty() && FileSection().empty())
        return true;
    if (FileKeyName().empty() || FileSection().empty() || !ini)
        return false;
    // A value the ECU did not give must not read back as one: no load takes "n/a".
    if (!valueKnown_)
        ini->WriteString(FileSection(), FileKey(), "n/a");
    else if (StoreUserValue())
        ini->WriteFloat(FileSection(), FileKey(), ConvertValueToUser(value_));
    else
        ini->WriteInteger(FileSection(), FileKey(), value_);
    return true;
}

bool TQorNumber::ReadFromFile(TCustomIniFile* ini)
{
    if (FileKeyName().empty() && FileSection().empty())
        return true;
    if (FileKeyName().empty() || FileSection().empty() || !ini)
        return false;
    const std::string key = FileKey();
    // A missing key fails without changing the value.
    if (!ini->ValueExists(FileSection(), key))
        return false;
    bool ok = false;
    if (StoreUserValue()) {
        // Two reads with different defaults tell a number from other text.
        const double v = ini->ReadFloat(FileSection(), key, 0.0);
        // A stored 12.5 reads as 12.5 both times, while text that is no number gives 0.0 and then
        // 1.0 and is refused.
        if (v != ini->ReadFloat(FileSection(), key, 1.0))
            return false;
        // A sentinel saved for a code that has no value converts to nothing
        // to write: no value, so the parameter stays as the ECU holds it.
        if (IsConversionSentinelValue(v) && IsConversionSentinel(ConvertValueToEcu(v, nullptr))) {
            Load();
            return true;
        }
        // The old mode only stores the converted value in memory and tells the observers; nothing
        // goes to the ECU.
        if (OldReadFileMode()) {
            value_ = ConvertValueToEcu(v, &value_);
            valueKnown_ = true;
            NotifyDataChanged();
            return true;
        }
        // Otherwise this is a normal user write, with its ReadOnly and merge checks.
        ok = SetData(v);
    } else {
        const int i = ini->ReadInteger(FileSection(), key, 0);
        if (i != ini->ReadInteger(FileSection(), key, 1))
            return false;
        if (IsConversionSentinel(i)) {
            Load();
            return true;
        }
        if (OldReadFileMode()) {
            value_ = i;
            NotifyDataChanged();
            return true;
        }
        // A raw integer is merged under the mask by SetEcuData, so the bits of other parameters in
        // the same byte survive.
        ok = SetEcuData(i);
    }
    // A value that was not written: the controls show the one really held.
    if (!ok)
        NotifyDataChanged();
    return ok;
}

TClassInfo TQorNumber::PublishedClass()
{
    using N = TQorNumber;
    TClassInfo info;
    info.name = "TQorNumber";
    info.parent = "TQorSerialData";
    info.create = [](TComponent* owner) { return new N(owner); };
    // The index setters ignore an index that the current Type does not carry.
    info.properties = {
        Published::Enumeration<N, TNumberType>("Type", {"ntSingle", "ntVectorElement", "ntMatrixElement"},
                                               &N::Type, &N::SetType, ntSingle),
        // Stored defaults of 0, so the -1 of a single number is always written.
        Published::Integer<N>("RowIndex", &N::RowIndex, &N::SetRowIndex, 0),
        Published::Integer<N>("ColIndex", &N::ColIndex, &N::SetColIndex, 0),
        Published::Boolean<N>("ByAddress", &N::ByAddress, &N::SetByAddress, false),
        Published::Integer<N>("Address", &N::Address, &N::SetAddress, 0),
        Published::Float<N>("DefaultValue", &N::DefaultValue, &N::SetDefaultValue, 0.0),
    };
    for (auto& p : LinkAndFileProperties())
        info.properties.push_back(std::move(p));
    return info;
}
