/*
 * Snapshots the configuration text of the held values whenever FromEcu or FromFile is called, so
 * Edited can compare the text built now against that snapshot.
 */
#include "app/main/TValuesSource.h"

#include "device/TConfigurationFile.h"

TValuesSource::TValuesSource(TSerialDataModule& table) : table_(&table)
{
    FromEcu();
}

void TValuesSource::FromEcu()
{
    fileName_.clear();
    given_ = HeldText();
}

void TValuesSource::FromFile(const std::filesystem::path& fileName)
{
    fileName_ = fileName;
    given_ = HeldText();
}

bool TValuesSource::Edited() const
{
    return HeldText() != given_;
}

std::string TValuesSource::HeldText() const
{
    // The error text from PlainText is not read; only the returned text is compared.
    std::string failed;
    return TConfigurationFile(*table_).PlainText(failed);
}
