#pragma once
// The records procedural materials and the substance system share: input values and descriptions,
// the engine handle a packing batch shares, and the job a generation request becomes.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Runtime/Serialize/PPtr.h"

class ImageBuffer;
class ProceduralMaterial;
class ProceduralTexture;
class Texture2D;

// Names the class of an input's texture reference ("PPtr<Texture2D>").
struct SubstanceTexture2DReference
{
    static const char* GetTypeString() { return "Texture2D"; }
};

struct SubstanceValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PPtr<SubstanceTexture2DReference> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Input flags.
enum : uint32_t
{
    kSubstanceInputNeverHinted = 0x1,
    kSubstanceInputChanged = 0x2,
    kSubstanceInputAlwaysHinted = 0x4,
    kSubstanceInputMustPush = 0x8,
    kSubstanceInputClamp = 0x10,
};

// The value kinds users see that the code tells apart.
enum : int32_t
{
    kSubstanceInputTypeEnum = 7,
    kSubstanceInputTypeTexture = 8,
};

struct SubstanceInput
{
    std::string name;
    std::string label;
    std::string group;
    int32_t type = 0;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t runtimeIdentifier = 0; // not stored: the identifier after linking
    std::vector<std::string> componentLabels;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = 0;
    std::set<uint32_t> alteredTexturesUID;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Components of an engine input type: 1 to 4 for the float and integer vectors, -1 for the rest.
int SubstanceInputComponentCount(int32_t internalType);
bool SubstanceInputTypeIsInteger(int32_t internalType);
// Truncates towards zero, saturating at the 32-bit range (NaN gives 0).
int32_t SubstanceTruncate(float value);

// One runtime image input of a material: its source texture, and what the engine reads when it asks for
// the image: the converted image, the copy of the engine's image record (set on the engine input) and,
// for 16-bit formats, the buffer the copy points at.
struct SubstanceImageInput
{
    Texture2D* source = nullptr;
    ImageBuffer* image = nullptr;
    SubstanceTextureInput* record = nullptr;
    uint8_t* buffer16 = nullptr;
};

// The engine handle the materials of one packing batch share.
struct SubstanceHandle
{
    void* linkedData = nullptr;
    SubstanceEngineHandle* engineHandle = nullptr;
    int32_t useCount = 0;
    bool ownsLinkedData = true; // false when the block belongs to the package
};

using SubstanceOutputMap = std::map<ProceduralTexture*, SubstanceTexture>;

struct SubstanceJob
{
    ProceduralMaterial* material = nullptr;
    std::map<std::string, SubstanceValue> inputChanges;
    SubstanceOutputMap outputs;
};
