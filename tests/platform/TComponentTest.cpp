/*
 * Tests TComponent ownership and notices. An owner keeps components made with MakeOwned in
 * creation order, destroys them newest first and drops one from its list when it is deleted
 * directly. Probe logs its own destruction and clears its reference when the referred component
 * sends opRemove, a notice that FreeNotification asks for and RemoveFreeNotification cancels.
 * Loading set on an owner is seen by its components, and Loaded ends it for one component only.
 */
#include "platform/TComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records destruction and the notices it receives.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::vector<std::string>* log, std::string name)
        : TComponent(owner), log_(log)
    {
        SetName(std::move(name));
    }
    // Name() still works here because the base part is destroyed after this body.
    ~Probe() override { log_->push_back("destroyed " + Name()); }

    TComponent* reference = nullptr;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        // Base handling runs first; only a removal of the referenced component clears the pointer.
        TComponent::Notification(component, operation);
        if (operation == TOperation::opRemove && component == reference) {
            reference = nullptr;
            log_->push_back(Name() + " dropped " + component->Name());
        }
    }

private:
    std::vector<std::string>* log_;
};

TEST(ComponentTest, OwnerDestroysWhatItOwnsNewestFirst)
{
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        MakeOwned<Probe>(&owner, &log, "A");
        MakeOwned<Probe>(&owner, &log, "B");
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(owner.Components(0)->Name(), "A");
        // An index past the end gives nullptr.
        EXPECT_EQ(owner.Components(2), nullptr);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed B", "destroyed A"}));
}

TEST(ComponentTest, DeletingAnOwnedComponentLeavesItsOwner)
{
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* a = MakeOwned<Probe>(&owner, &log, "A");
    MakeOwned<Probe>(&owner, &log, "B");
    // Deleting directly, not through the owner, must take A out of the owner's list.
    delete a;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0)->Name(), "B");
}

TEST(ComponentTest, FindComponentIgnoresCase)
{
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* giri = MakeOwned<Probe>(&owner, &log, "GiriCutOff");
    EXPECT_EQ(owner.FindComponent("giricutoff"), giri);
    EXPECT_EQ(owner.FindComponent("Giri"), nullptr);
    // Case is ignored but the whole name must match: a prefix or an empty name finds nothing.
    EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(ComponentTest, DestructionNoticeClearsReferencesBothWays)
{
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* a = MakeOwned<Probe>(&owner, &log, "A");
    auto* b = MakeOwned<Probe>(&owner, &log, "B");
    a->reference = b;
    b->reference = a;
    // Only A asks B for notices; the log shows the notice after B's own destruction line.
    a->FreeNotification(b);
    delete b;
    EXPECT_EQ(a->reference, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed B", "A dropped B"}));
    delete a; // B is gone: nothing may reach it now
    EXPECT_EQ(log.back(), "destroyed A");
}

TEST(ComponentTest, RemovedNoticeIsNotSent)
{
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* a = MakeOwned<Probe>(&owner, &log, "A");
    auto* b = MakeOwned<Probe>(&owner, &log, "B");
    a->reference = b;
    a->FreeNotification(b);
    a->RemoveFreeNotification(b);
    delete b;
    EXPECT_EQ(a->reference, b) << "no notice after RemoveFreeNotification";
}

TEST(ComponentTest, LoadingStateReachesOwnedComponentsAndLoadedEndsIt)
{
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* a = MakeOwned<Probe>(&owner, &log, "A");
    owner.BeginLoading();
    EXPECT_TRUE(owner.IsLoading());
    EXPECT_TRUE(a->IsLoading());
    // Loaded on A alone leaves the owner still loading.
    a->Loaded();
    EXPECT_FALSE(a->IsLoading());
    EXPECT_TRUE(owner.IsLoading());
}

} // namespace
