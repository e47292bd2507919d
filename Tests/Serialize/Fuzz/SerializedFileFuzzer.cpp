// libFuzzer target over the serialized-file reader: opens the input as a file and reads every object
// it lists with the pass the reader chooses (stream, byte-reversed or by name). Build and run: see
// Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
struct Hinge
{
    static const char* GetTypeString() { return "Hinge"; }
    float m_Angle = 0;
    std::vector<int16_t> m_Stops;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(2);
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.Transfer(m_Stops, "m_Stops");
    }
};

class Target : public PersistentObject
{
public:
    DECLARE_TRANSFER_PASSES(override)
    static const char* GetTypeString() { return "Target"; }

    int32_t GetClassID() const override { return 1001; }
    MemoryLabel GetMemoryLabel() const override { return kMemBaseObject; }
    TypeTreeRoot GetTypeTreeRoot() const override { return TypeTreeRoot{"Target", this, sizeof(*this), nullptr, 0}; }
    bool IsPersistent() const override { return m_Persistent; }
    void SetPersistent(bool persistent) override { m_Persistent = persistent; }
    void SetHideFlags(uint32_t) override {}

    bool m_Persistent = false;
    bool m_Open = false;
    int32_t m_Count = 0;
    std::string m_Name;
    std::vector<float> m_Samples;
    PPtr<Target> m_Next;
    std::vector<Hinge> m_Hinges;
    std::map<std::string, int64_t> m_Table;
    std::vector<uint8_t> m_Raw;
};

template<class TransferFunction>
void Target::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Open, "m_Open");
    transfer.Align();
    transfer.Transfer(m_Count, "m_Count");
    transfer.UseResourceImage(0);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.UseResourceImage(0);
    transfer.Transfer(m_Samples, "m_Samples");
    transfer.Transfer(m_Next, "m_Next");
    transfer.Transfer(m_Hinges, "m_Hinges");
    transfer.Transfer(m_Table, "m_Table");
    transfer.TransferTypeless(m_Raw, "m_Raw");
}
IMPLEMENT_TRANSFER_PASSES(Target)

void Silent(const std::string&, std::string&, std::string&, int, std::string&, int*, int32_t, int) {}
// Damaged input makes the reader report on nearly every run: the console stays quiet so that
// libFuzzer's own lines and a sanitizer's report are what the output shows.
int Quiet(int, const char*, va_list) { return 0; }

// Writes a few valid files as a starting corpus when QUARN_FUZZ_SEEDS names a folder.
void WriteSeeds(const char* folder)
{
    for (uint32_t version : {5u, 8u, 9u, 10u, 11u, 13u, 14u, 15u})
    {
        for (int variant = 0; variant < 4; ++variant)
        {
            SerializedFileWriter writer(version, variant & 1);
            writer.SetTypeTreesEnabled(version >= 7 ? (variant & 2) != 0 : true);
            writer.AddExternal(ExternalFileReference{"other.assets", {0, 0, 14, 0}, 0});
            if (variant & 2)
                writer.EnableResourceImage(0);
            Target target;
            target.m_Name = "seed";
            target.m_Samples = {1, 2, 3};
            target.m_Hinges = {Hinge{1.5f, {1, 2}}, Hinge{2.5f, {}}};
            target.m_Table = {{"a", 1}, {"bb", 2}};
            target.m_Raw = {1, 2, 3, 4, 5};
            writer.AddObject(1, 1001, target);
            writer.AddObject(2, 1001, target);
            std::string path = std::string(folder) + "/seed-v" + std::to_string(version) + "-" + std::to_string(variant);
            writer.WriteFile(path);
        }
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageHook(&Silent);
    SetPrintHook(&Quiet);
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        WriteSeeds(folder);
    RegisterPrimitiveConverters();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<uint8_t> imageBytes(bytes.begin() + std::ptrdiff_t(size / 2), bytes.end());
    ResourceImage* images[SerializedFile::kResourceImageCount] = {new ResourceImage("fuzz.resG", imageBytes), nullptr, nullptr};
    SerializedFile* file = new SerializedFile();
    if (file->OpenFromCacher(std::make_unique<MemoryCacheReader>(bytes), images, 0, 0, -1) == SerializedFile::kOpenOk)
    {
        int reads = 0;
        for (const auto& [pathID, info] : file->GetObjects())
        {
            if (++reads > 64)
                break;
            Target target;
            file->ReadObject(pathID, 0, true, nullptr, nullptr, target);
        }
    }
    file->Release();
    return 0;
}
