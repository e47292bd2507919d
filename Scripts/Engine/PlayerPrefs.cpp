/*
 * Gives scripts a typed key and value store by passing each call to native code through one shared
 * table of slots. Writing has two layers: the TrySet methods report a refusal as false, and the
 * Set methods turn that false into a PlayerPrefsException. A getter called without a default goes
 * through the overload that takes one, so each value kind is read through a single native entry.
 * The blocks at the end make the exception and the store known to the script runtime.
 */
#include "Scripts/Engine/PlayerPrefs.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace application_bindings;

// Each slot ties a C++ call type, the template argument, to the signature text of one script
// method. The two have to agree: System.Int32 in the text of TrySetInt stands for the int32_t
// passed in its call.
struct PlayerPrefsWrapperSlots
{
    detail::WrapperSlot<PrefsTrySetInt> trySetInt{"QuarnEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)"};
    detail::WrapperSlot<PrefsTrySetFloat> trySetFloat{"QuarnEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)"};
    detail::WrapperSlot<PrefsTrySetString> trySetString{"QuarnEngine.PlayerPrefs::TrySetSetString(System.String,System.String)"};
    detail::WrapperSlot<PrefsGetIntValue> getInt{"QuarnEngine.PlayerPrefs::GetInt(System.String,System.Int32)"};
    detail::WrapperSlot<PrefsGetFloatValue> getFloat{"QuarnEngine.PlayerPrefs::GetFloat(System.String,System.Single)"};
    detail::WrapperSlot<PrefsGetStringValue> getString{"QuarnEngine.PlayerPrefs::GetString(System.String,System.String)"};
    detail::WrapperSlot<PrefsKeyQuery> hasKey{"QuarnEngine.PlayerPrefs::HasKey(System.String)"};
    detail::WrapperSlot<PrefsKeyAction> deleteKey{"QuarnEngine.PlayerPrefs::DeleteKey(System.String)"};
    detail::WrapperSlot<PrefsAction> deleteAll{"QuarnEngine.PlayerPrefs::DeleteAll()"};
    detail::WrapperSlot<PrefsAction> save{"QuarnEngine.PlayerPrefs::Save()"};
};
PlayerPrefsWrapperSlots g_PlayerPrefsSlots;

// Runs after the store has been tried, since its argument is the result of a TrySet call. True
// returns quietly; false leaves by exception.
void PlayerPrefsRequireStored(bool stored)
{
    if (!stored)
        throw PlayerPrefsException(PlayerPrefsException::kRefusedMessage);
}
} // namespace

// The first pair of parentheses takes the native function out of the slot, the second calls it.
bool PlayerPrefs::TrySetInt(const std::string& key, int32_t value) { return g_PlayerPrefsSlots.trySetInt()(key.c_str(), value); }
bool PlayerPrefs::TrySetFloat(const std::string& key, float value) { return g_PlayerPrefsSlots.trySetFloat()(key.c_str(), value); }
// The doubled Set is also in the slot's signature text and in the registered name, so the three
// have to be changed together.
bool PlayerPrefs::TrySetSetString(const std::string& key, const std::string& value)
{
    // Both texts cross as C strings, so anything after an embedded zero character is left behind.
    return g_PlayerPrefsSlots.trySetString()(key.c_str(), value.c_str());
}
void PlayerPrefs::SetInt(const std::string& key, int32_t value) { PlayerPrefsRequireStored(TrySetInt(key, value)); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { PlayerPrefsRequireStored(TrySetFloat(key, value)); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { PlayerPrefsRequireStored(TrySetSetString(key, value)); }
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) { return g_PlayerPrefsSlots.getInt()(key.c_str(), defaultValue); }
// GetInt("lives") gives 0 for a stored 0 and for a missing key alike; HasKey tells those two
// apart.
int32_t PlayerPrefs::GetInt(const std::string& key) { return GetInt(key, 0); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return g_PlayerPrefsSlots.getFloat()(key.c_str(), defaultValue); }
float PlayerPrefs::GetFloat(const std::string& key) { return GetFloat(key, 0.0f); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    return g_PlayerPrefsSlots.getString()(key.c_str(), defaultValue.c_str());
}
std::string PlayerPrefs::GetString(const std::string& key) { return GetString(key, std::string()); }
bool PlayerPrefs::HasKey(const std::string& key) { return g_PlayerPrefsSlots.hasKey()(key.c_str()); }
void PlayerPrefs::DeleteKey(const std::string& key) { g_PlayerPrefsSlots.deleteKey()(key.c_str()); }
void PlayerPrefs::DeleteAll() { g_PlayerPrefsSlots.deleteAll()(); }
void PlayerPrefs::Save() { g_PlayerPrefsSlots.save()(); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::PlayerPrefsException, "QuarnEngine.dll", "QuarnEngine", "PlayerPrefsException")
{
    // Links the exception to its script base type, so a handler for the base also takes this one.
    c.Base<System::Exception>();
    c.Constructor<std::string>();
}

using PrefsKey = const std::string&;

SCRIPT_REGISTER_CLASS(QuarnEngine::PlayerPrefs, "QuarnEngine.dll", "QuarnEngine", "PlayerPrefs")
{
    using QuarnEngine::PlayerPrefs;
    // The TrySet trio is registered as private, while the Set methods below carry no such flag and
    // report a refusal by exception.
    c.Method<&PlayerPrefs::TrySetInt>("TrySetInt", scripting::kMethodPrivate);
    c.Method<&PlayerPrefs::TrySetFloat>("TrySetFloat", scripting::kMethodPrivate);
    c.Method<&PlayerPrefs::TrySetSetString>("TrySetSetString", scripting::kMethodPrivate);
    c.Method<&PlayerPrefs::SetInt>("SetInt").Method<&PlayerPrefs::SetFloat>("SetFloat").Method<&PlayerPrefs::SetString>("SetString");
    // GetInt names two overloads, so the cast is needed to pick one. Both go in under the same
    // name and differ by parameter list.
    c.Method<static_cast<int32_t (*)(PrefsKey, int32_t)>(&PlayerPrefs::GetInt)>("GetInt");
    c.Method<static_cast<int32_t (*)(PrefsKey)>(&PlayerPrefs::GetInt)>("GetInt");
    c.Method<static_cast<float (*)(PrefsKey, float)>(&PlayerPrefs::GetFloat)>("GetFloat");
    c.Method<static_cast<float (*)(PrefsKey)>(&PlayerPrefs::GetFloat)>("GetFloat");
    c.Method<static_cast<std::string (*)(PrefsKey, PrefsKey)>(&PlayerPrefs::GetString)>("GetString");
    c.Method<static_cast<std::string (*)(PrefsKey)>(&PlayerPrefs::GetString)>("GetString");
    c.Method<&PlayerPrefs::HasKey>("HasKey").Method<&PlayerPrefs::DeleteKey>("DeleteKey");
    c.Method<&PlayerPrefs::DeleteAll>("DeleteAll").Method<&PlayerPrefs::Save>("Save");
}
