/*
 * Checks the process-wide interface returned by UserInterface(). By default a message goes to
 * standard error as caption, colon, blank and text, and no progress window is offered. While a
 * TRecordingUserInterface exists it receives the messages, and once it is destroyed the default
 * output returns.
 */
#include "platform/UserInterface.h"
#include "tests/support/TRecordingUserInterface.h"

#include <gtest/gtest.h>

namespace {

TEST(UserInterface, DefaultPrintsCaptionAndTextOnStandardError)
{
    testing::internal::CaptureStderr();
    UserInterface().ShowMessage("Something failed", "Errore", TMessageIcon::Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Errore: Something failed\n");
}

TEST(UserInterface, InstalledInterfaceReceivesMessagesUntilRemoved)
{
    {
        // Constructing the recorder is what routes messages to it; leaving this block destroys it,
        // and the default must come back.
        TRecordingUserInterface ui;
        UserInterface().ShowMessage("Question?", "Title", TMessageIcon::Question);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Question?");
        EXPECT_EQ(ui.messages[0].caption, "Title");
        EXPECT_EQ(ui.messages[0].icon, TMessageIcon::Question);
    }
    testing::internal::CaptureStderr();
    UserInterface().ShowMessage("back", "Info", TMessageIcon::Information);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Info: back\n");
}

TEST(UserInterface, DefaultShowsNoProgressWindow)
{
    IUserInterface& ui = UserInterface();
    ui.SetBusyCursor(true);
    EXPECT_EQ(ui.CreateProgressWindow("Caption", "Label", ProgressAnimation), nullptr);
    EXPECT_EQ(ui.FormAttesa(), nullptr);
    ui.DestroyProgressWindow();
    ui.SetBusyCursor(false);
}

} // namespace
