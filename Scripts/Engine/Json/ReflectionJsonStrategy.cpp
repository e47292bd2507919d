#include "Scripts/Engine/Json/ReflectionJsonStrategy.h"

#include <cstdio>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibTypes.h"
#include "Platform/ScriptRuntime/DateTimeOffset.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Guid.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/Uri.h"
#include "Scripts/Engine/Json/JsonObject.h"

namespace QuarnEngine
{
namespace
{
constexpr int64_t kReflectionJsonTicksPerDay = 864000000000LL;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kReflectionJsonDaysToEpoch = 719162;

void ReflectionJsonSetMember(ReflectionJsonStrategy::MemberTable& table, const std::string& name, MemberGetter getter)
{
    for (auto& entry : table)
        if (entry.first == name)
        {
            entry.second = std::move(getter);
            return;
        }
    table.emplace_back(name, std::move(getter));
}

template<class T>
bool ReflectionJsonIsStruct(const scripting::Value& value)
{
    return value.GetKind() == scripting::ValueKind::Struct && value.GetClass() == scripting::ClassOf<T>();
}
} // namespace

ReflectionJsonStrategy::ReflectionJsonStrategy() : m_Members(&ReflectionJsonStrategy::MakeMemberTable) {}

ReflectionJsonStrategy& ReflectionJsonStrategy::GetDefault()
{
    static const scripting::Ref<ReflectionJsonStrategy> s_Default = scripting::MakeRef<ReflectionJsonStrategy>();
    return *s_Default;
}

std::string ReflectionJsonStrategy::FormatUtcDate(int64_t ticks)
{
    int64_t days = ticks / kReflectionJsonTicksPerDay;
    int64_t within = ticks % kReflectionJsonTicksPerDay;
    if (within < 0)
    {
        within += kReflectionJsonTicksPerDay;
        --days;
    }
    // The civil date of a day count from 1970-01-01 (proleptic Gregorian calendar).
    const int64_t z = days - kReflectionJsonDaysToEpoch + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    const int64_t seconds = within / 10000000;
    int64_t fraction = within % 10000000;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    std::string result = text;
    if (fraction != 0)
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(fraction));
        std::string part = digits;
        while (!part.empty() && part.back() == '0')
            part.pop_back();
        result += '.';
        result += part;
    }
    result += 'Z';
    return result;
}

ReflectionJsonStrategy::MemberTable ReflectionJsonStrategy::MakeMemberTable(const scripting::ScriptClass* const& type)
{
    MemberTable table;
    if (type == nullptr)
        return table;
    for (const scripting::ScriptProperty* property : type->GetProperties(scripting::kBindingPublic | scripting::kBindingInstance))
    {
        const scripting::ScriptMethod* getter = property->GetGetter();
        if (getter == nullptr || !getter->IsPublic() || getter->IsStatic())
            continue;
        ReflectionJsonSetMember(table, property->GetName(), [property](const scripting::Value& target) { return property->GetValue(target); });
    }
    for (const scripting::ScriptField* field : type->GetFields(scripting::kBindingPublic | scripting::kBindingInstance))
    {
        if (!field->IsPublic() || field->IsStatic())
            continue;
        ReflectionJsonSetMember(table, field->GetName(), [field](const scripting::Value& target) { return field->GetValue(target); });
    }
    return table;
}

bool ReflectionJsonStrategy::TryConvertValue(const scripting::Value& value, scripting::Value& replacement)
{
    if (ReflectionJsonIsStruct<System::DateTime>(value))
    {
        replacement = scripting::Value(FormatUtcDate(static_cast<const System::DateTime*>(value.GetStructData())->ticks));
        return true;
    }
    if (ReflectionJsonIsStruct<System::DateTimeOffset>(value))
    {
        const auto* moment = static_cast<const System::DateTimeOffset*>(value.GetStructData());
        replacement = scripting::Value(FormatUtcDate(moment->get_UtcDateTime().ticks));
        return true;
    }
    if (ReflectionJsonIsStruct<System::Guid>(value))
    {
        replacement = scripting::Value(static_cast<const System::Guid*>(value.GetStructData())->ToString());
        return true;
    }
    if (value.GetKind() == scripting::ValueKind::Object)
        if (auto* address = dynamic_cast<System::Uri*>(value.GetObject()))
        {
            replacement = scripting::Value(address->ToString());
            return true;
        }
    if (value.IsEnum())
    {
        replacement = scripting::Value(static_cast<double>(value.GetRawInteger()));
        return true;
    }
    if (value.IsNull())
        throw System::ArgumentNullException("input");
    auto object = scripting::MakeRef<JsonObject>();
    for (const auto& member : GetMembers(value.GetClass()))
        object->set_Item(member.first, member.second(value));
    replacement = scripting::Value(object);
    return true;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::JsonConversionStrategy, "QuarnEngine.dll", "QuarnEngine", "JsonConversionStrategy")
{
    c.Method<&QuarnEngine::JsonConversionStrategy::TryConvertValue>("TryConvertValue");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::ReflectionJsonStrategy, "QuarnEngine.dll", "QuarnEngine", "ReflectionJsonStrategy")
{
    c.Base<QuarnEngine::JsonConversionStrategy>();
}
