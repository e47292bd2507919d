#include "Scripts/Networking/NetworkIds.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
// Equality of an id with a boxed value: only a box of the same id type and value is equal.
template<class Id>
bool NetworkIdEqualsBoxed(const Id& id, const scripting::Value& other)
{
    const Id* boxed = detail::UnboxedAs<Id>(other);
    return boxed != nullptr && boxed->value == id.value;
}
} // namespace

bool NetworkObjectId::EqualsObject(const scripting::Value& other) const { return NetworkIdEqualsBoxed(*this, other); }
bool SceneObjectId::EqualsObject(const scripting::Value& other) const { return NetworkIdEqualsBoxed(*this, other); }

std::string NetworkObjectId::ToString() const { return std::to_string(value); }

std::string SceneObjectId::ToString() const { return std::to_string(value); }

bool NetworkAssetId::IsValid() const
{
    for (uint8_t byte : bytes)
        if (byte != 0)
            return true;
    return false;
}

std::string NetworkAssetId::ToString() const
{
    static const char kHexDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (uint8_t byte : bytes)
    {
        text.push_back(kHexDigits[byte >> 4]);
        text.push_back(kHexDigits[byte & 15]);
    }
    return text;
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkObjectId, kNetworkingAssembly, kNetworkingNamespace, "NetworkObjectId")
{
    using QuarnEngine::Networking::NetworkObjectId;
    c.Field("m_Value", &NetworkObjectId::value, scripting::kFieldPrivate);
    c.Constructor<uint32_t>();
    c.Property<&NetworkObjectId::IsEmpty>("IsEmpty").Property<&NetworkObjectId::Value>("Value");
    c.Method<&NetworkObjectId::Invalid>("get_Invalid");
    c.Method<&NetworkObjectId::OperatorEqual>("OperatorEqual").Method<&NetworkObjectId::OperatorNotEqual>("OperatorNotEqual");
    c.Method<&NetworkObjectId::EqualsObject>("EqualsObject").Method<&NetworkObjectId::GetHashCode>("GetHashCode");
    c.Method<&NetworkObjectId::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::SceneObjectId, kNetworkingAssembly, kNetworkingNamespace, "SceneObjectId")
{
    using QuarnEngine::Networking::SceneObjectId;
    c.Field("m_Value", &SceneObjectId::value, scripting::kFieldPrivate);
    c.Constructor<uint32_t>();
    c.Property<&SceneObjectId::IsEmpty>("IsEmpty").Property<&SceneObjectId::Value>("Value");
    c.Method<&SceneObjectId::OperatorEqual>("OperatorEqual");
    c.Method<&SceneObjectId::EqualsObject>("EqualsObject").Method<&SceneObjectId::GetHashCode>("GetHashCode");
    c.Method<&SceneObjectId::ToString>("ToString");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkAssetId, kNetworkingAssembly, kNetworkingNamespace, "NetworkAssetId")
{
    using QuarnEngine::Networking::NetworkAssetId;
    c.Method<&NetworkAssetId::IsValid>("IsValid").Method<&NetworkAssetId::ToString>("ToString");
}
