#include "Runtime/Renderers/RendererAnimationBinding.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Core/IAnimation.h"
#include "Runtime/Core/IEnlighten.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
constexpr char kBindingMaterialArrayPrefix[] = "m_Materials.Array.data[";
constexpr char kBindingMaterialPropertyPrefix[] = "material.";

RendererAnimationBinding* g_RendererAnimationBinding = nullptr;
RendererMaterialAnimationBinding* g_RendererMaterialAnimationBinding = nullptr;

// The emission colour property, whose animation also reaches the real-time GI.
int32_t g_BindingEmissionColorID = -1;
struct BindingPropertyNames
{
    BindingPropertyNames() { RegisterPropertyName(&g_BindingEmissionColorID, "_EmissionColor"); }
} g_BindingPropertyNames;

Renderer* BindingRendererOf(const BoundProperty& bind) { return dynamic_cast<Renderer*>(bind.target); }

bool BindingStartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
}

void CreateRendererAnimationBindings()
{
    // Only an engine with the animation module animates renderer properties. The module may start after
    // the renderer class (it calls this again then) and may start more than once: the bindings are made
    // once and registered with every start.
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    if (g_RendererAnimationBinding == nullptr)
    {
        g_RendererAnimationBinding = new RendererAnimationBinding();
        g_RendererMaterialAnimationBinding = new RendererMaterialAnimationBinding();
    }
    animation->RegisterBinding(ClassIDs::Renderer, RendererAnimationBinding::kCustomBindingType, g_RendererAnimationBinding);
    animation->RegisterBinding(ClassIDs::Renderer, RendererMaterialAnimationBinding::kCustomBindingType,
                               g_RendererMaterialAnimationBinding);
}

void DestroyRendererAnimationBindings()
{
    delete g_RendererAnimationBinding;
    delete g_RendererMaterialAnimationBinding;
    g_RendererAnimationBinding = nullptr;
    g_RendererMaterialAnimationBinding = nullptr;
}

const RendererAnimationBinding* GetRendererAnimationBinding() { return g_RendererAnimationBinding; }
const RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding() { return g_RendererMaterialAnimationBinding; }

// ---- material references ----

bool RendererAnimationBinding::GenerateBinding(const std::string& attribute, bool isReferenceCurve, GenericBinding& outBinding) const
{
    if (!isReferenceCurve || attribute.find('[') == std::string::npos || attribute.find(']') == std::string::npos ||
        !BindingStartsWith(attribute, kBindingMaterialArrayPrefix))
        return false;
    const char* digits = attribute.c_str() + attribute.find('[') + 1;
    char* end = nullptr;
    errno = 0;
    const long index = std::strtol(digits, &end, 10);
    // Any other negative index binds and then names no slot; a number past 32 bits would wrap to
    // another slot's index.
    if (end == digits || errno == ERANGE || index < INT32_MIN || index > INT32_MAX || index == -1)
        return false;
    outBinding.attribute = static_cast<uint32_t>(index);
    return true;
}

int32_t RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundProperty& outBind) const
{
    outBind.boundAttribute = binding.attribute;
    return kBindMaterialReference;
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundProperty& bind) const
{
    Renderer* renderer = BindingRendererOf(bind);
    const int32_t index = static_cast<int32_t>(bind.boundAttribute);
    if (renderer == nullptr || index < 0 || index >= renderer->GetMaterialCount())
        return 0;
    return renderer->GetMaterial(index);
}

void RendererAnimationBinding::SetPPtrValue(const BoundProperty& bind, int32_t instanceID) const
{
    Renderer* renderer = BindingRendererOf(bind);
    const int32_t index = static_cast<int32_t>(bind.boundAttribute);
    if (renderer != nullptr && index >= 0 && index < renderer->GetMaterialCount())
        renderer->SetMaterial(index, instanceID);
}

// ---- shader property values ----

bool RendererMaterialAnimationBinding::GenerateBinding(const std::string& attribute, bool isReferenceCurve,
                                                       GenericBinding& outBinding) const
{
    if (isReferenceCurve || !BindingStartsWith(attribute, kBindingMaterialPropertyPrefix))
        return false;
    const std::string rest = attribute.substr(std::char_traits<char>::length(kBindingMaterialPropertyPrefix));
    const size_t dot = rest.find('.');
    const std::string name = dot == std::string::npos ? rest : rest.substr(0, dot);
    const uint32_t hash = HashPropertyName(name.c_str()) & 0x0FFFFFFFu;
    // Registered so that binding the value can find the name by its hash.
    PropertyIDForName(name.c_str());
    if (dot == std::string::npos)
    {
        outBinding.attribute = kKindFloat << 30 | hash;
        return true;
    }
    if (rest.size() != dot + 2)
        return false;
    uint32_t kind;
    uint32_t component;
    switch (rest[dot + 1])
    {
        case 'r': kind = kKindColor; component = 0; break;
        case 'g': kind = kKindColor; component = 1; break;
        case 'b': kind = kKindColor; component = 2; break;
        case 'a': kind = kKindColor; component = 3; break;
        case 'x': kind = kKindVector; component = 0; break;
        case 'y': kind = kKindVector; component = 1; break;
        case 'z': kind = kKindVector; component = 2; break;
        case 'w': kind = kKindVector; component = 3; break;
        default: return false;
    }
    outBinding.attribute = kind << 30 | component << 28 | hash;
    return true;
}

int32_t RendererMaterialAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundProperty& outBind) const
{
    // A hash no registered name has gives -1, whose low bits name no property: the curve binds and
    // animates nothing that any material reads.
    int32_t id = -1;
    FindPropertyIDByHash(&id, GetHashOrID(binding.attribute));
    outBind.boundAttribute = (static_cast<uint32_t>(id) & 0x0FFFFFFFu) | (binding.attribute & 0xF0000000u);
    return kBindFloat;
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundProperty& bind) const
{
    Renderer* renderer = BindingRendererOf(bind);
    if (renderer == nullptr)
        return 0.0f;
    const int32_t id = static_cast<int32_t>(GetHashOrID(bind.boundAttribute));
    const uint32_t kind = GetKind(bind.boundAttribute);
    const int component = static_cast<int>(GetComponent(bind.boundAttribute));

    if (const MaterialPropertyBlock* block = renderer->GetCustomProperties())
    {
        if (kind == kKindVector)
        {
            if (const float* vector = block->GetVector(id))
                return vector[component];
        }
        else if (kind == kKindColor)
        {
            Vector4f color;
            if (block->GetColor(id, color))
                return color[component];
        }
        else if (kind == kKindFloat)
        {
            if (const float* value = block->GetFloat(id))
                return *value;
        }
    }

    for (int32_t i = 0; i < renderer->GetMaterialCount(); ++i)
    {
        auto* material = dynamic_cast<Material*>(ResolvePPtr(renderer->GetMaterial(i)));
        if (material == nullptr || !material->HasProperty(id))
            continue;
        if (kind == kKindVector || kind == kKindColor)
            return material->GetColor(id)[component];
        if (kind == kKindFloat)
            return material->GetFloat(id);
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundProperty& bind, float value) const
{
    Renderer* renderer = BindingRendererOf(bind);
    if (renderer == nullptr)
        return;
    const int32_t id = static_cast<int32_t>(GetHashOrID(bind.boundAttribute));
    const uint32_t kind = GetKind(bind.boundAttribute);
    const int component = static_cast<int>(GetComponent(bind.boundAttribute));
    MaterialPropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    if (kind == kKindVector)
        block.SetFloatComponent(id, 4, component, value);
    else if (kind == kKindColor)
        block.SetFloatComponentGammaToLinear(id, 4, component, value);
    else if (kind == kKindFloat)
        // Replaces the stored value: appending would leave the first one found by every reader.
        block.SetFloat(id, value);
    block.ComputeHash();
    // The emission colour also feeds the real-time GI, once its last component written here (blue) is
    // in, for renderers that have a real-time lightmap.
    if (component == 2 && id == g_BindingEmissionColorID && renderer->GetLightmapIndexRaw(1) <= 0xFFFD)
    {
        Vector4f colour;
        IEnlighten* enlighten = GetIEnlighten();
        if (enlighten != nullptr && block.GetColor(id, colour))
            enlighten->SetRendererEmissionColor(*renderer, ColorRGBAf(colour.x, colour.y, colour.z, colour.w));
    }
}
