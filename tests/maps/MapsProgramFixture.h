// vqp418-maps against the simulated ECU with its refresher running, the
// engine held at 4000 RPM and 80 % throttle; error boxes are recorded.
#pragma once

#include "controls/map/TQorGrid.h"
#include "link/TDataRefresher.h"
#include "params/TQorMatrix.h"
#include "params/TQorPacketData.h"
#include "platform/MainThreadQueue.h"
#include "tests/device/DeviceFixture.h"
#include "tests/maps/MapTestSupport.h"
#include "tools/maps/TMapEditor.h"

#include <string>
#include <vector>

class MapsProgram : public TDeviceTest {
protected:
    void SetUp() override
    {
        // At 16 s of its cycle the engine holds 4000 RPM with the throttle at 80 %.
        SetEnv("SERQOR_SIM_TIME_MS", "16000");
        UseSystemClock();
        InstallMainThreadHook();
    }
    void TearDown() override
    {
        if (table)
            table->DataRefresher().SetEnabled(false);
        MainThreadQueue().SetPostHook(nullptr);
    }
    // Connects as vqp418-maps does, with the simulator's `faults`.
    void Connect(const std::string& faults = {})
    {
        if (!faults.empty())
            SetEnv("SERQOR_SIM_FAULTS", faults);
        ASSERT_TRUE(CreateTable());
        ASSERT_TRUE(table->ConnectEcu(TSerialDataModule::UsbPort, TSerialDataModule::RefresherEnabled));
    }
    std::vector<int> MapBytes()
    {
        std::vector<int> bytes;
        for (int e = 0; e < TMapEditor::MapRows * TMapEditor::MapColumns; ++e)
            bytes.push_back(EcuByte(MapAddress + e));
        return bytes;
    }
    int MapByte(int row, int col) { return EcuByte(MapAddress + row * TMapEditor::MapColumns + col); }
    // The trim's signed little-endian word of column `col`.
    int TrimWord(int col)
    {
        const int word = EcuByte(TrimAddress + 2 * col) | EcuByte(TrimAddress + 2 * col + 1) << 8;
        return word >= 0x8000 ? word - 0x10000 : word;
    }
    bool SetTrimWord(int col, int value)
    {
        const int word = value & 0xFFFF;
        return SetEcuByte(TrimAddress + 2 * col, word & 0xFF) && SetEcuByte(TrimAddress + 2 * col + 1, word >> 8);
    }

    TErrorBoxRecorder errors;
};
