// Vectors and matrices against the simulated ECU: a connected link on an
// EEPROM file of the test's own, the EEPROM seen byte by byte, and a journal
// of a parameter's events and messages.
#pragma once

#include "link/EcuLink.h"
#include "link/TQorConnection.h"
#include "params/TQorMatrix.h"
#include "params/TQorVector.h"
#include "tests/params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class ArrayLink : public testing::Test {
protected:
    ArrayLink()
    {
        setenv("SERQOR_SIM_EEPROM", (dir / "eeprom.bin").c_str(), 1);
        unsetenv("SERQOR_SIM_FAULTS");
        connection = MakeOwned<TQorConnection>(&owner);
    }
    ~ArrayLink() override
    {
        unsetenv("SERQOR_SIM_FAULTS");
        unsetenv("SERQOR_SIM_EEPROM");
    }

    TEcuLink* Link() const { return connection->Link(); }

    // The connect sequence; the simulator takes its settings at its start.
    bool Connect(const char* faults = nullptr)
    {
        if (faults)
            setenv("SERQOR_SIM_FAULTS", faults, 1);
        else
            unsetenv("SERQOR_SIM_FAULTS");
        if (!connection->LoadDll()) {
            ADD_FAILURE() << connection->LoadError();
            return false;
        }
        EcuLink::PrepareLink(Link(), 0);
        EcuLink::OpenLink(Link(), 4);
        EcuLink::SelectMode0(Link());
        EcuLink::PrepareConnect(Link(), 0);
        unsigned char record[ECU_IDENTIFICATION_SIZE] = {};
        const bool ok = EcuLink::ReadIdentification(Link(), record) && EcuLink::CompleteConnect(Link())
            && EcuLink::IsConnected(Link());
        EXPECT_TRUE(ok);
        // As the table's connect marks it: a link down from now on is lost.
        connection->SetLinkExpected(ok);
        return ok;
    }

    // The whole EEPROM, byte by byte.
    std::vector<int> Eeprom()
    {
        std::vector<int> bytes(256, -1);
        for (int a = 0; a < 256; ++a)
            EXPECT_TRUE(EcuLink::ReadAtAddress(Link(), 0, a, &bytes[static_cast<std::size_t>(a)]));
        return bytes;
    }

    static int WidthCode(int width, bool isSigned) { return (width == 2 ? 0x200 : 0) | (isSigned ? 0x400 : 0); }

    int Peek(int address, int width = 1, bool isSigned = false)
    {
        int value = 0;
        EXPECT_TRUE(EcuLink::ReadAtAddress(Link(), WidthCode(width, isSigned), address, &value));
        return value;
    }

    void Poke(int address, int value, int width = 1, bool isSigned = false)
    {
        EXPECT_TRUE(EcuLink::WriteAtAddress(Link(), WidthCode(width, isSigned), address, value)) << address;
    }

    // Events and messages of `p`, in order.
    void Watch(TQorSerialData* p)
    {
        auto* control = new TTestControl(&owner, "Control", &journal);
        p->AddNotificationList(control);
        p->BeforeGetData = [this](TComponent*) { journal.push_back("BeforeGetData"); };
        p->OnGetData = [this](TComponent*) { journal.push_back("OnGetData"); };
        p->BeforeSetData = [this](TComponent*) { journal.push_back("BeforeSetData"); };
        p->OnSetData = [this](TComponent*) { journal.push_back("OnSetData"); };
        p->OnError = [this](TComponent*, int code, bool writing) {
            journal.push_back("OnError " + std::to_string(code) + (writing ? " writing" : " reading"));
        };
    }

    static std::string Changed(const TQorSerialData* p)
    {
        return "Control:" + std::to_string(reinterpret_cast<WPARAM>(p));
    }

    TTempDir dir;
    TComponent owner{nullptr};
    TQorConnection* connection = nullptr;
    std::vector<std::string> journal;
};
