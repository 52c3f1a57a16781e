/*
 * A component owns the components created with it as their owner, holding them as unique pointers,
 * and keeps freeNotifies_, a two-way list of components to tell when it is destroyed. The
 * constructor registers with the owner, whose Notification sees opInsert. The destructor tells
 * linked components first, then destroys owned ones newest first, then detaches from its owner.
 * BeginLoading marks a whole owned tree as loading, while Loaded clears only the component it is
 * called on.
 */
#include "platform/TComponent.h"

#include <algorithm>
#include <cctype>

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    // The owner's Notification runs while only the child's TComponent part is built, so it sees
    // the child as a plain TComponent.
    if (owner_)
        owner_->InsertComponent(this);
}

TComponent::~TComponent()
{
    destroying_ = true;
    // Tell everyone who holds a reference to us; they may drop their
    // notice in response, so walk a copy.
    const auto notifies = freeNotifies_;
    for (TComponent* other : notifies) {
        // The other side drops this one from its list before being told, so the pair ends unlinked
        // on both ends.
        other->RemoveNotifier(this);
        other->Notification(this, TOperation::opRemove);
    }
    freeNotifies_.clear();

    // Owned components go last-created first, as their owner's destructor
    // would release them.
    while (!components_.empty()) {
        std::unique_ptr<TComponent> child = std::move(components_.back());
        components_.pop_back();
        // Clearing owner_ stops the child's destructor from calling RemoveComponent on this owner,
        // which has already taken it out of components_.
        child->owner_ = nullptr;
        Notification(child.get(), TOperation::opRemove);
        child.reset();
    }
    if (owner_)
        owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        return nullptr;
    return components_[static_cast<std::size_t>(index)].get();
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    for (const auto& c : components_) {
        const std::string& n = c->Name();
        if (n.size() == name.size()
            && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a))
                       == std::tolower(static_cast<unsigned char>(b));
               }))
            return c.get();
    }
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    components_.emplace_back(component);
    Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const auto& p) { return p.get() == component; });
    if (it == components_.end())
        return;
    (void)it->release(); // the component is destroying itself
    components_.erase(it);
    Notification(component, TOperation::opRemove);
}

void TComponent::FreeNotification(TComponent* other)
{
    if (!other || other == this)
        return;
    // Links are kept on both sides, so whichever of the two is destroyed first tells the other;
    // AddNotifier ignores duplicates.
    AddNotifier(other);
    other->AddNotifier(this);
}

void TComponent::RemoveFreeNotification(TComponent* other)
{
    if (!other)
        return;
    RemoveNotifier(other);
    other->RemoveNotifier(this);
}

void TComponent::AddNotifier(TComponent* other)
{
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
}

void TComponent::RemoveNotifier(TComponent* other)
{
    std::erase(freeNotifies_, other);
}

void TComponent::BeginLoading()
{
    loading_ = true;
    for (const auto& c : components_)
        c->BeginLoading();
}

void TComponent::Loaded()
{
    // Components it owns stay loading until their own Loaded runs.
    loading_ = false;
}

void TComponent::Notification(TComponent*, TOperation) {}
