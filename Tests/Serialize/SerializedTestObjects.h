#pragma once
#include <string>
#include <vector>

#include "PersistentTestSupport.h"

// A structure field with a version of its own.
struct Latch
{
    static const char* GetTypeString() { return "Latch"; }
    float m_Angle = 0;
    std::vector<int16_t> m_Stops;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(2);
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.Transfer(m_Stops, "m_Stops");
    }
    bool operator==(const Latch&) const = default;
};

// An object with every common field kind; m_Samples and m_Label live in resource image slot 0 when
// the file has one.
class Crate : public TestPersistentObject
{
public:
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kClassID = 1001;
    static const char* GetTypeString() { return "Crate"; }

    explicit Crate(int32_t classID = kClassID) : TestPersistentObject(classID, "Crate") {}

    bool m_Open = false;
    int32_t m_Count = 0;
    std::string m_Name;
    std::string m_Label;
    std::vector<float> m_Samples;
    PPtr<Crate> m_Next;
    PPtr<Crate> m_Elsewhere;
    int64_t m_Big = 0;
    Latch m_Latch;
    std::vector<std::string> m_Tags;
};

// The same class after a release that added a field and dropped m_Tags.
class CrateWithLid : public TestPersistentObject
{
public:
    DECLARE_TRANSFER_PASSES(override)
    static const char* GetTypeString() { return "Crate"; }

    CrateWithLid() : TestPersistentObject(Crate::kClassID, "Crate") {}

    int32_t m_Count = 0;
    std::string m_Name;
    int32_t m_Lid = -1;
    Latch m_Latch;
};

// A crate with sample values in every field; references are left to the caller.
void FillCrate(Crate& crate, int seed);
void ExpectSameCrate(const Crate& a, const Crate& b);
