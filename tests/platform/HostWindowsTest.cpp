/*
 * Checks that the program exports a window lookup and a send function, which link libraries find
 * at run time by symbol name. It also checks that a HostWindows registration maps a class name to
 * its receiver only while the registration object lives. A later registration of the same name
 * hides the earlier one until it ends.
 */
#include "link/EcuLinkAbi.h"
#include "platform/HostWindows.h"
#include "tests/support/TestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// What a link library does: look the host's functions up at run time.
struct HostApi {
    // With RTLD_DEFAULT, dlsym searches the global symbol scope, so both pointers are null unless
    // the executable exports the names.
    TVqpHostFindWindow find = reinterpret_cast<TVqpHostFindWindow>(dlsym(RTLD_DEFAULT, VQP_HOST_FIND_WINDOW));
    TVqpHostSendMessage send = reinterpret_cast<TVqpHostSendMessage>(dlsym(RTLD_DEFAULT, VQP_HOST_SEND_MESSAGE));
};

TEST(HostWindowsTest, ProgramExportsTheWindowApi)
{
    HostApi api;
    ASSERT_NE(api.find, nullptr);
    ASSERT_NE(api.send, nullptr);
}

TEST(HostWindowsTest, RegisteredWindowReceivesMessagesByClassName)
{
    HostApi api;
    TMessageRecorder main;
    HostWindows::TRegistration registration("TFormMain", &main);
    void* window = api.find("TFormMain");
    ASSERT_EQ(window, &main);
    api.send(window, WM_LINKSTATE, 0, 1);
    ASSERT_EQ(main.messages.size(), 1u);
    EXPECT_EQ(main.messages[0].msg, unsigned{WM_LINKSTATE});
    EXPECT_EQ(main.messages[0].lParam, 1);
    EXPECT_EQ(api.find("TFormConfig"), nullptr);
    EXPECT_EQ(api.find(nullptr), nullptr);
}

TEST(HostWindowsTest, UnregisteredWindowIsNeitherFoundNorSent)
{
    HostApi api;
    TMessageRecorder attesa;
    void* window = nullptr;
    {
        HostWindows::TRegistration registration("TFormAttesa", &attesa);
        window = api.find("TFormAttesa");
    }
    EXPECT_EQ(api.find("TFormAttesa"), nullptr);
    // Sending to a receiver whose registration has ended returns 0 and delivers nothing.
    EXPECT_EQ(api.send(window, WM_LINKPROGRESS, 10, 1), 0);
    EXPECT_TRUE(attesa.messages.empty());
}

TEST(HostWindowsTest, LatestRegistrationOfAClassWins)
{
    TMessageRecorder first;
    TMessageRecorder second;
    HostWindows::TRegistration a("TFormAttesa", &first);
    {
        HostWindows::TRegistration b("TFormAttesa", &second);
        EXPECT_EQ(HostWindows::Find("TFormAttesa"), &second);
    }
    // Once the inner registration ends, the outer one is found again.
    EXPECT_EQ(HostWindows::Find("TFormAttesa"), &first);
}

} // namespace
