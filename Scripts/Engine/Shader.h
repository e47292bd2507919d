#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
// A shader asset. Everything lives on the native shader; property names become identifiers through
// the engine-wide property-name registry.
class Shader : public Object
{
public:
    // The shader with that name; null when there is none.
    static scripting::Ref<Shader> Find(const std::string& name);
    bool get_isSupported();
    bool get_disableBatching();
    // The same name always gives the same identifier.
    static int32_t PropertyToID(const std::string& name);
};
} // namespace QuarnEngine
