#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine::Networking
{
// The id of a networked object: 0 is not assigned; all bits set is the invalid id.
struct NetworkObjectId
{
    uint32_t value = 0;

    NetworkObjectId() = default;
    explicit constexpr NetworkObjectId(uint32_t inValue) : value(inValue) {}
    static constexpr uint32_t kInvalidValue = 0xFFFFFFFFu;
    static NetworkObjectId Invalid() { return NetworkObjectId(kInvalidValue); }

    uint32_t Value() const { return value; }
    bool IsEmpty() const { return value == 0; }
    static bool OperatorEqual(const NetworkObjectId& a, const NetworkObjectId& b) { return a.value == b.value; }
    static bool OperatorNotEqual(const NetworkObjectId& a, const NetworkObjectId& b) { return a.value != b.value; }
    // True only for a boxed id of the same value.
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const { return static_cast<int32_t>(value); }
    std::string ToString() const;
    bool operator==(const NetworkObjectId& other) const { return value == other.value; }
};

// The id of an object placed in a scene.
struct SceneObjectId
{
    uint32_t value = 0;

    SceneObjectId() = default;
    explicit constexpr SceneObjectId(uint32_t inValue) : value(inValue) {}
    uint32_t Value() const { return value; }
    bool IsEmpty() const { return value == 0; }
    static bool OperatorEqual(const SceneObjectId& a, const SceneObjectId& b) { return a.value == b.value; }
    // True only for a boxed id of the same value.
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const { return static_cast<int32_t>(value); }
    std::string ToString() const;
    bool operator==(const SceneObjectId& other) const { return value == other.value; }
};

// The id of a spawnable asset: 16 bytes, valid when any of them is not zero.
struct NetworkAssetId
{
    std::array<uint8_t, 16> bytes{};

    bool IsValid() const;
    // The 16 bytes in order, two lower-case hex digits each.
    std::string ToString() const;
    bool operator==(const NetworkAssetId& other) const { return bytes == other.bytes; }
};
} // namespace QuarnEngine::Networking
