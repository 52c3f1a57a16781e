/*
 * Moves components between a root and the TFormObject tree, and the text and binary wrappers parse
 * into that tree or format from it. TFormLoader walks the tree depth-first: it creates each child
 * or reuses one the root already owns, applies its properties, and records references as fixups
 * that are resolved only after every object is read. It then runs Loaded on the root and on the
 * owned components that are still loading. TFormSaver describes the root and each owned component,
 * leaving out values equal to their default. Each class keeps its first error and stops there.
 */
#include "platform/FormStreaming.h"

#include "platform/BinaryForm.h"
#include "platform/TextForm.h"

#include <algorithm>

namespace {

class TFormLoader {
public:
    TFormLoader(TComponent& root, const TClassRegistry& classes, const TMethodTable* methods)
        : root_(root), classes_(classes), methods_(methods)
    {
    }

    // EndLoading runs whether or not loading succeeded, so the root always leaves loading.
    bool Load(const TFormObject& form, std::string& error)
    {
        root_.BeginLoading();
        const bool ok = LoadRoot(form) && ResolveReferences();
        if (!ok) {
            error = error_;
            // Destroy what this call created, newest first.
            for (auto it = created_.rbegin(); it != created_.rend(); ++it)
                delete *it;
        }
        EndLoading();
        return ok;
    }

private:
    // A reference whose target is looked up by name only after the whole form is read, because it
    // may name a component that appears later.
    struct TFixup {
        TComponent* component;
        const TPropertyInfo* property;
        std::string target;
    };

    // Only the first failure is reported. The false return lets callers write `return Fail(...)`.
    bool Fail(std::string message)
    {
        if (error_.empty())
            error_ = std::move(message);
        return false;
    }

    bool LoadRoot(const TFormObject& form)
    {
        // The root's class must match the form's top class, ignoring case.
        if (!SameFormName(form.className, root_.ClassName()))
            return Fail("the form describes a " + form.className + ", not a " + root_.ClassName());
        root_.SetName(form.name);
        return Apply(root_, form) && LoadChildren(form);
    }

    bool LoadChildren(const TFormObject& parent)
    {
        for (const TFormObject& child : parent.children) {
            TComponent* component = Create(child);
            // Depth-first: each child's properties are applied before its own children, and the
            // first failure stops the walk.
            if (!component || !Apply(*component, child) || !LoadChildren(child))
                return false;
        }
        return true;
    }

    // A component the root owns already is read again under its name.
    TComponent* Create(const TFormObject& object)
    {
        if (object.name.empty()) {
            Fail("a " + object.className + " without a name");
            return nullptr;
        }
        // A name is a duplicate if it matches the root or any component already read in this call.
        // Components the root owned before the call are not counted until they are read.
        if (SameFormName(object.name, root_.Name())
            || std::any_of(read_.begin(), read_.end(), [&](TComponent* c) { return SameFormName(c->Name(), object.name); })) {
            Fail("two components named " + object.name);
            return nullptr;
        }
        // A component that already exists is reused and is not added to created_, so a failed load
        // leaves it alive.
        if (TComponent* existing = root_.FindComponent(object.name)) {
            if (!SameFormName(existing->ClassName(), object.className)) {
                Fail(object.name + " is a " + existing->ClassName() + ", not a " + object.className);
                return nullptr;
            }
            read_.push_back(existing);
            return existing;
        }
        const TClassInfo* info = classes_.Find(object.className);
        if (!info || !info->create) {
            Fail("no class " + object.className + " to create " + object.name);
            return nullptr;
        }
        // The component is owned by the root. BeginLoading makes EndLoading call its Loaded.
        TComponent* component = info->create(&root_);
        component->SetName(object.name);
        component->BeginLoading();
        created_.push_back(component);
        read_.push_back(component);
        return component;
    }

    // The last value given for `name`, marking every value of that name as used.
    static const TFormValue* Take(const TFormObject& object, const std::string& name, std::vector<bool>& used)
    {
        // Later entries overwrite earlier ones: Caption='a' then Caption='b' gives 'b', and both
        // entries are marked used.
        const TFormValue* value = nullptr;
        for (std::size_t i = 0; i < object.properties.size(); ++i)
            if (SameFormName(object.properties[i].name, name)) {
                used[i] = true;
                value = &object.properties[i].value;
            }
        return value;
    }

    bool Apply(TComponent& component, const TFormObject& object)
    {
        const std::vector<const TClassInfo*> chain = classes_.Chain(component.ClassName());
        if (chain.empty())
            return Fail(std::string("no class ") + component.ClassName());
        std::vector<bool> used(object.properties.size(), false);
        // Declared properties go first, in chain order; defined properties follow.
        for (const TClassInfo* info : chain)
            for (const TPropertyInfo& property : info->properties)
                if (const TFormValue* value = Take(object, property.name, used))
                    if (!ApplyProperty(component, property, *value))
                        return Fail("bad value for " + object.name + "." + property.name);
        for (const TClassInfo* info : chain)
            for (const TDefinedProperty& property : info->defined)
                if (const TFormValue* value = Take(object, property.name, used))
                    if (!property.read(component, *value))
                        return Fail("bad value for " + object.name + "." + property.name);
        // The first property that no class in the chain takes fails the load.
        const auto unknown = std::find(used.begin(), used.end(), false);
        if (unknown != used.end())
            return Fail(object.className + " has no property "
                        + object.properties[static_cast<std::size_t>(unknown - used.begin())].name);
        return true;
    }

    bool ApplyProperty(TComponent& component, const TPropertyInfo& property, const TFormValue& value)
    {
        switch (property.kind) {
        case TPropertyKind::Value: return property.set(component, value);
        case TPropertyKind::Reference:
            if (value.kind != TFormValue::TKind::Identifier)
                return false;
            // nil is set at once; any other name becomes a fixup.
            if (value.IsIdentifier("nil"))
                return property.setReference(component, nullptr);
            fixups_.push_back({&component, &property, value.text});
            return true;
        case TPropertyKind::Event:
            // Without a method table, every event value fails.
            return value.kind == TFormValue::TKind::Identifier && methods_
                && property.setMethod(component, value.text, *methods_);
        }
        return false;
    }

    bool ResolveReferences()
    {
        for (const TFixup& fixup : fixups_) {
            // A reference may name the root itself.
            TComponent* target = SameFormName(fixup.target, root_.Name()) ? &root_ : root_.FindComponent(fixup.target);
            if (!target)
                return Fail(fixup.component->Name() + "." + fixup.property->name + " names no component "
                            + fixup.target);
            if (!fixup.property->setReference(*fixup.component, target))
                return Fail(fixup.component->Name() + "." + fixup.property->name + " cannot refer to "
                            + fixup.target);
        }
        return true;
    }

    void EndLoading()
    {
        root_.Loaded();
        // The IsLoading check skips components this load did not start loading.
        for (int i = 0; i < root_.ComponentCount(); ++i)
            if (TComponent* c = root_.Components(i); c->IsLoading())
                c->Loaded();
    }

    TComponent& root_;
    const TClassRegistry& classes_;
    const TMethodTable* methods_;
    std::vector<TComponent*> created_;
    std::vector<TComponent*> read_;
    std::vector<TFixup> fixups_;
    std::string error_;
};

// Writes each component the root owns as a direct child of the top object.
class TFormSaver {
public:
    TFormSaver(const TComponent& root, const TClassRegistry& classes) : root_(root), classes_(classes) {}

    bool Save(TFormObject& form, std::string& error)
    {
        TFormObject out;
        bool ok = Describe(root_, out);
        for (int i = 0; ok && i < root_.ComponentCount(); ++i) {
            out.children.emplace_back();
            ok = Describe(*root_.Components(i), out.children.back());
        }
        if (!ok) {
            error = error_;
            return false;
        }
        // form is replaced only on success, so a failure leaves it as it was.
        form = std::move(out);
        return true;
    }

private:
    bool Fail(std::string message)
    {
        if (error_.empty())
            error_ = std::move(message);
        return false;
    }

    bool Describe(const TComponent& component, TFormObject& object)
    {
        const std::vector<const TClassInfo*> chain = classes_.Chain(component.ClassName());
        if (chain.empty())
            return Fail(std::string("no class ") + component.ClassName());
        if (component.Name().empty())
            return Fail(std::string("a ") + component.ClassName() + " without a name");
        object.className = component.ClassName();
        object.name = component.Name();
        for (const TClassInfo* info : chain)
            for (const TPropertyInfo& property : info->properties)
                if (property.stored && !DescribeProperty(component, property, object))
                    return false;
        for (const TClassInfo* info : chain)
            for (const TDefinedProperty& property : info->defined)
                object.properties.push_back({property.name, property.write(component)});
        return true;
    }

    bool DescribeProperty(const TComponent& component, const TPropertyInfo& property, TFormObject& object)
    {
        switch (property.kind) {
        case TPropertyKind::Value: {
            TFormValue value = property.get(component);
            const std::optional<TFormValue> omitted =
                property.defaultFor ? property.defaultFor(component) : property.defaultValue;
            if (!omitted || !(value == *omitted))
                object.properties.push_back({property.name, std::move(value)});
            return true;
        }
        case TPropertyKind::Reference: {
            const TComponent* target = property.getReference(component);
            if (!target)
                return true;
            // Only the root or a component the root owns can be found again by name on load.
            if (target != &root_ && target->Owner() != &root_)
                return Fail(component.Name() + "." + property.name + " refers to " + target->Name()
                            + ", which is not part of the form");
            object.properties.push_back({property.name, TFormValue::Identifier(target->Name())});
            return true;
        }
        case TPropertyKind::Event: {
            std::string method = property.getMethod(component);
            if (!method.empty())
                object.properties.push_back({property.name, TFormValue::Identifier(std::move(method))});
            return true;
        }
        }
        return false;
    }

    const TComponent& root_;
    const TClassRegistry& classes_;
    std::string error_;
};

} // namespace

bool LoadForm(const TFormObject& form, TComponent& root, const TClassRegistry& classes,
              const TMethodTable* methods, std::string& error)
{
    TFormLoader loader(root, classes, methods);
    return loader.Load(form, error);
}

bool SaveForm(const TComponent& root, const TClassRegistry& classes, TFormObject& form, std::string& error)
{
    TFormSaver saver(root, classes);
    return saver.Save(form, error);
}

bool LoadTextForm(std::string_view text, TComponent& root, const TClassRegistry& classes,
                  const TMethodTable* methods, std::string& error)
{
    TFormObject form;
    // Short-circuits, so a parse error is reported in error and nothing is loaded.
    return ParseTextForm(text, form, error) && LoadForm(form, root, classes, methods, error);
}

bool SaveTextForm(const TComponent& root, const TClassRegistry& classes, std::string& text, std::string& error)
{
    TFormObject form;
    if (!SaveForm(root, classes, form, error))
        return false;
    text = FormatTextForm(form);
    return true;
}

bool LoadBinaryForm(std::span<const std::uint8_t> data, TComponent& root, const TClassRegistry& classes,
                    const TMethodTable* methods, std::string& error)
{
    TFormObject form;
    return ParseBinaryForm(data, form, error) && LoadForm(form, root, classes, methods, error);
}

bool SaveBinaryForm(const TComponent& root, const TClassRegistry& classes, std::vector<std::uint8_t>& data,
                    std::string& error)
{
    TFormObject form;
    return SaveForm(root, classes, form, error) && FormatBinaryForm(form, data, error);
}
