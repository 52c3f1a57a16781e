// The component base: owned components destroyed with their owner, names,
// mutual destruction notice and the loading state of the stored form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class TOperation { opInsert, opRemove };

class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    virtual const char* ClassName() const { return "TComponent"; }

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t tag) { tag_ = tag; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    TComponent* FindComponent(std::string_view name) const;

    // Asks to be told (Notification with opRemove) when `other` is destroyed,
    // and tells `other` in turn when this one is.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    bool IsLoading() const { return loading_; }
    bool IsDestroying() const { return destroying_; }
    // Marks the component (and what it owns) as being read from its stored form.
    void BeginLoading();
    // Called once the stored form has been read and references resolved.
    virtual void Loaded();

protected:
    virtual void Notification(TComponent* component, TOperation operation);

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void AddNotifier(TComponent* other);
    void RemoveNotifier(TComponent* other);

    TComponent* owner_;
    std::string name_;
    std::intptr_t tag_ = 0;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::vector<TComponent*> freeNotifies_;
    bool loading_ = false;
    bool destroying_ = false;
};

// Creates a component owned by `owner`, which destroys it; the pointer
// returned stays valid until then.
template <class T, class... Args>
T* MakeOwned(TComponent* owner, Args&&... args)
{
    return new T(owner, std::forward<Args>(args)...);
}
