// Reads a stored form into a root component and writes a root back. The
// form's top object describes the root; the objects inside it are created by
// class name and owned by the root. Properties are applied in declaration
// order, references are resolved once the whole form is read, then Loaded()
// runs on the root and on every component it owns. The root's class must be
// registered too (without a way to create it, if it is only ever the root).
#pragma once

#include "platform/FormValue.h"
#include "platform/TClassRegistry.h"
#include "platform/TComponent.h"
#include "platform/TMethodTable.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// `methods` names the root's methods that events may refer to; null when
// there are none. On failure the components created by the call are destroyed.
bool LoadForm(const TFormObject& form, TComponent& root, const TClassRegistry& classes,
              const TMethodTable* methods, std::string& error);
bool SaveForm(const TComponent& root, const TClassRegistry& classes, TFormObject& form, std::string& error);

bool LoadTextForm(std::string_view text, TComponent& root, const TClassRegistry& classes,
                  const TMethodTable* methods, std::string& error);
bool SaveTextForm(const TComponent& root, const TClassRegistry& classes, std::string& text, std::string& error);
bool LoadBinaryForm(std::span<const std::uint8_t> data, TComponent& root, const TClassRegistry& classes,
                    const TMethodTable* methods, std::string& error);
bool SaveBinaryForm(const TComponent& root, const TClassRegistry& classes, std::vector<std::uint8_t>& data,
                    std::string& error);
