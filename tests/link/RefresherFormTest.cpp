// The refresher as the device table's stored form describes it.
#include "link/LinkClasses.h"
#include "link/TDataRefresher.h"
#include "link/TQorConnection.h"
#include "platform/FormStreaming.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// RegisterLinkClasses fills the registry that LoadTextForm and SaveTextForm use to map class names
// in the form text to TQorConnection and TDataRefresher. root_ owns what is loaded.
class RefresherFormTest : public testing::Test {
protected:
    RefresherFormTest() { RegisterLinkClasses(classes_); }

    TClassRegistry classes_;
    std::unique_ptr<TComponent> root_ = std::make_unique<TComponent>(nullptr);
    std::string error_;
};

TEST_F(RefresherFormTest, ReadsItsPropertiesAndConnection)
{
    ASSERT_TRUE(LoadTextForm(R"(object Module: TComponent
  object QorConnection: TQorConnection
    DllName = 'SerQorDL.dll'
  end
  object DataRefresher: TDataRefresher
    Connection = QorConnection
    SleepTime = 50
    Priority = tpLower
  end
end
)",
                             *root_, classes_, nullptr, error_))
        << error_;
    // FindComponent looks up the loaded refresher by its form name among the root's components.
    auto* refresher = dynamic_cast<TDataRefresher*>(root_->FindComponent("DataRefresher"));
    ASSERT_NE(refresher, nullptr);
    // "Connection = QorConnection" is resolved by name to the sibling component loaded with it.
    EXPECT_EQ(refresher->Connection(), root_->FindComponent("QorConnection"));
    EXPECT_EQ(refresher->SleepTime(), 50);
    EXPECT_EQ(refresher->Priority(), tpLower);
    // Enabled stays false because the form sets no such property.
    EXPECT_FALSE(refresher->Enabled());

    // The owner ends the refresher with everything else it owns.
    root_.reset();
}

// SleepTime and Priority left at their defaults, 20 and tpNormal, are not written; once changed,
// both appear.
TEST_F(RefresherFormTest, WritesOnlyWhatDiffersFromTheDefaults)
{
    root_->SetName("Module");
    auto* connection = new TQorConnection(root_.get());
    connection->SetName("QorConnection");
    auto* refresher = new TDataRefresher(root_.get());
    refresher->SetName("DataRefresher");
    refresher->SetConnection(connection);
    std::string text;
    ASSERT_TRUE(SaveTextForm(*root_, classes_, text, error_)) << error_;
    EXPECT_NE(text.find("Connection = QorConnection"), std::string::npos) << text;
    EXPECT_EQ(text.find("SleepTime"), std::string::npos) << text;
    EXPECT_EQ(text.find("Priority"), std::string::npos) << text;

    refresher->SetPriority(tpHigher);
    refresher->SetSleepTime(40);
    ASSERT_TRUE(SaveTextForm(*root_, classes_, text, error_)) << error_;
    EXPECT_NE(text.find("SleepTime = 40"), std::string::npos) << text;
    EXPECT_NE(text.find("Priority = tpHigher"), std::string::npos) << text;
}

} // namespace
