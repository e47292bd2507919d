#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"

// How the editor draws some of the kit's fields; nothing in the running game reads them.
namespace Sonvane
{
#define SONVANE_RANGE_ATTRIBUTE_FIELDS(FIELD) FIELD(private, int32_t, limit, 0)

// An integer field drawn with a slider up to its limit.
class SonvaneRangeAttribute final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(SonvaneRangeAttribute, SONVANE_RANGE_ATTRIBUTE_FIELDS);
    explicit SonvaneRangeAttribute(int32_t value) : limit(value) {}
    ~SonvaneRangeAttribute() override;
    int32_t GetLimit() const { return limit; }
};

// A group-name field drawn as a picker of the manager's groups.
class SoundGroupNameAttribute final : public System::Attribute
{
public:
    SoundGroupNameAttribute() = default;
    ~SoundGroupNameAttribute() override;
};

// A field drawn without its label.
class HideLabelAttribute final : public System::Attribute
{
public:
    HideLabelAttribute() = default;
    ~HideLabelAttribute() override;
};
} // namespace Sonvane
