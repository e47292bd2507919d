// libFuzzer target over the serialized-file reader: opens the input as a file and reads every object
// it lists with the pass the reader chooses (stream, byte-reversed or by name): meshes into meshes,
// everything else into a test class. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PersistentObjectModel.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

void RegisterNativeClass_EditorExtension();
void RegisterNativeClass_NamedObject();
void RegisterNativeClass_Mesh();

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

// A mesh as files before the vertex data stored it: one array per channel, submeshes with a strip
// flag. Reading it into a mesh takes the tolerant reader's conversion paths.
struct OldSubMesh
{
    static const char* GetTypeString() { return "SubMesh"; }
    uint32_t m_FirstByte = 0;
    uint32_t m_IndexCount = 3;
    uint32_t m_IsTriStrip = 1;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetFieldVersion(1);
        transfer.Transfer(m_FirstByte, "firstByte");
        transfer.Transfer(m_IndexCount, "indexCount");
        transfer.Transfer(m_IsTriStrip, "isTriStrip");
    }
};

struct OldMesh
{
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "Mesh"; }
    std::string m_Name = "old";
    std::vector<OldSubMesh> m_SubMeshes = {OldSubMesh()};
    std::vector<uint8_t> m_IndexBuffer = {0, 0, 1, 0, 2, 0};
    std::vector<Vector3f> m_Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<Vector2f> m_UV = {{0, 0}, {1, 0}};
    std::vector<Vector2f> m_UV1;
    std::vector<Vector4f> m_Tangents = {{1, 0, 0, 1}};
    std::vector<Vector3f> m_Normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    std::vector<ColorRGBA32> m_Colors = {{1, 2, 3, 4}};
};

template<class TransferFunction>
void OldMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(5);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_SubMeshes, "m_SubMeshes");
    transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
    transfer.Align();
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_UV1, "m_UV1");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Colors, "m_Colors");
}
IMPLEMENT_TRANSFER_PASSES(OldMesh)

// A mesh with every kind of content its stored form carries.
Mesh* MakeSeedMesh(uint8_t compression)
{
    Mesh* mesh = CreateMeshObject();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}};
    mesh->SetVertices(positions, 4);
    const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh->SetUV(0, uv, 2, 4);
    mesh->SetUV(1, uv, 2, 4);
    const ColorRGBA32 colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 40}};
    mesh->SetColors32(colors, 4);
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices32(indices, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    BoneInfluence skin[4];
    for (int v = 0; v < 4; ++v)
    {
        skin[v].weight[0] = 0.4f;
        skin[v].weight[1] = 0.3f;
        skin[v].weight[2] = 0.2f;
        skin[v].weight[3] = 0.1f;
        skin[v].boneIndex[3] = v;
    }
    mesh->SetSkin(skin, 4);
    BlendShapeVertex moved;
    moved.index = 2;
    mesh->GetBlendShapeData().vertices.push_back(moved);
    mesh->GetBlendShapeData().shapes.push_back(MeshBlendShape{0, 1, true, false});
    MeshBlendShapeChannel channel;
    channel.name.Assign("smile", kMemGeometry);
    channel.frameCount = 1;
    mesh->GetBlendShapeData().channels.push_back(channel);
    mesh->GetBlendShapeData().fullWeights.push_back(100.0f);
    mesh->RecalculateBounds();
    mesh->SetMeshCompression(compression);
    return mesh;
}

void WriteMeshSeeds(const char* folder)
{
    for (int variant = 0; variant < 8; ++variant)
    {
        const bool bigEndian = (variant & 1) != 0;
        SerializedFileWriter writer(SerializedFile::kNewestFormatVersion, bigEndian);
        writer.SetTypeTreesEnabled((variant & 4) == 0);
        Mesh* mesh = nullptr;
        OldMesh old;
        if (variant < 6)
        {
            mesh = MakeSeedMesh((variant & 2) != 0 ? 2 : 0);
            writer.AddObject(1, ClassIDs::Mesh, *mesh);
        }
        else
            writer.AddObject(1, ClassIDs::Mesh, old);
        Target target;
        writer.AddObject(2, 1001, target);
        const std::string path = std::string(folder) + "/seed-mesh-" + std::to_string(variant);
        writer.WriteFile(path);
        if (mesh != nullptr)
            DestroyObjectNow(mesh);
    }
}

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
    WriteMeshSeeds(folder);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageHook(&Silent);
    SetPrintHook(&Quiet);
    RegisterNativeClass_EditorExtension();
    RegisterNativeClass_NamedObject();
    RegisterNativeClass_Mesh();
    RegisterAllClasses();
    CreateMessageRegistry();
    CallClassInitializers();
    BuildMessageHandlerTables();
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
            if (info.classID == ClassIDs::Mesh)
            {
                if (Object* mesh = ProduceObject(ClassIDs::Mesh, 0, kMemBaseObject, kCreateObjectDefault))
                {
                    file->ReadObject(pathID, 0, false, nullptr, nullptr, *mesh);
                    DestroyObjectNow(mesh);
                }
                continue;
            }
            Target target;
            file->ReadObject(pathID, 0, true, nullptr, nullptr, target);
        }
    }
    file->Release();
    return 0;
}
