#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Serialize/SerializeTraits.h"

// A reference to an engine object, held as its instance ID (0 = none). In storage it is the pair
// "m_FileID" (int) and "m_PathID" (SInt64) inside a field of type "PPtr<ClassName>".
class PPtrBase
{
public:
    PPtrBase() = default;
    explicit PPtrBase(int32_t instanceID) : m_InstanceID(instanceID) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    bool operator==(const PPtrBase& other) const { return m_InstanceID == other.m_InstanceID; }

protected:
    int32_t m_InstanceID = 0;
};

// T names its class with a static GetTypeString() ("GameObject" gives "PPtr<GameObject>").
template<class T>
class PPtr : public PPtrBase
{
public:
    using PPtrBase::PPtrBase;

    static const char* GetTypeString()
    {
        static const std::string name = std::string("PPtr<") + T::GetTypeString() + ">";
        return name.c_str();
    }
};
