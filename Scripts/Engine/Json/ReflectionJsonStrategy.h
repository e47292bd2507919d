#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Engine/Json/CopyOnWriteCache.h"
#include "Scripts/Engine/Json/JsonConversionStrategy.h"

namespace scripting
{
class ScriptClass;
}

namespace QuarnEngine
{
// Reads one member of a given object (a reference, or a boxed struct).
using MemberGetter = std::function<scripting::Value(const scripting::Value& target)>;

// The default conversion: dates as UTC text, GUIDs in their standard form, URIs as their text,
// enumeration values as their number, and any other object as a JSON object of its public readable
// instance properties and then public instance fields, found by reflection once per type.
class ReflectionJsonStrategy : public JsonConversionStrategy
{
public:
    // The UTC form dates are written in; the fraction of a second loses its trailing zeros.
    static constexpr const char* kDateTimeFormat = "yyyy-MM-dd'T'HH:mm:ss.FFFFFFF'Z'";

    // Members by name in the order they were first met; a later member of a name replaces the getter.
    using MemberTable = std::vector<std::pair<std::string, MemberGetter>>;

    ReflectionJsonStrategy();

    // A null value raises System.ArgumentNullException.
    bool TryConvertValue(const scripting::Value& value, scripting::Value& replacement) override;

    // The type's member table, made on its first lookup; safe from any thread.
    const MemberTable& GetMembers(const scripting::ScriptClass* type) { return m_Members.Get(type); }

    // The process-wide strategy the writer uses when given none.
    static ReflectionJsonStrategy& GetDefault();

    // "2015-03-07T10:20:30.5Z" for a DateTime's ticks read as UTC.
    static std::string FormatUtcDate(int64_t ticks);

private:
    static MemberTable MakeMemberTable(const scripting::ScriptClass* const& type);

    CopyOnWriteCache<const scripting::ScriptClass*, MemberTable> m_Members;
};
} // namespace QuarnEngine
