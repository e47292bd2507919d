#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"

namespace QuarnEngine
{
// Raised when the store refuses a value.
class PlayerPrefsException : public System::Exception
{
public:
    static constexpr const char* kRefusedMessage = "Could not store preference value";

    explicit PlayerPrefsException(std::string message) : System::Exception(std::move(message)) {}
    [[noreturn]] void Throw() const override { throw *this; }
    scripting::Ref<System::Exception> Clone() const override { return scripting::Ref<System::Exception>(new PlayerPrefsException(*this)); }
};

// Player preferences in the platform store. A key is stored with every "@" as "_", so the two forms
// name one preference (stored files rely on it). A getter gives its default when the key is missing
// or holds a value of another kind.
class PlayerPrefs : public scripting::ScriptObject
{
public:
    static bool TrySetInt(const std::string& key, int32_t value);
    static bool TrySetFloat(const std::string& key, float value);
    static bool TrySetSetString(const std::string& key, const std::string& value);
    // Raise PlayerPrefsException when the store refuses the value.
    static void SetInt(const std::string& key, int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue);
    static int32_t GetInt(const std::string& key);
    static float GetFloat(const std::string& key, float defaultValue);
    static float GetFloat(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static std::string GetString(const std::string& key);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to disk now.
    static void Save();
};
} // namespace QuarnEngine
