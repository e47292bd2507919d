/*
 * Reads and changes the materials of a renderer, or the renderer's enabled flag, on behalf of
 * state machine actions. The actions resolve their target and refresh a cached renderer, then go
 * through the shared helpers at the top, which treat slot 0 as the renderer's single material and
 * higher slots as entries of its list. One-shot actions do their work in Enter and finish even
 * when nothing could be done, while the repeatable ones put it in Work.
 */
#include "Scripts/StateMachine/Actions/Material/MaterialActions.h"

#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
using MaterialRef = scripting::Ref<QuarnEngine::Material>;
using QuarnEngine::Renderer;

// Slot 0 is refused on purpose, because the callers serve it through the single-material
// accessors. For a list of three, 1 and 2 pass while 0, 3 and a null list fail.
bool IsListSlot(const scripting::Ref<QuarnEngine::MaterialArray>& list, int32_t index)
{
    return index > 0 && list && index < list->Length();
}

// The material of the slot, the shared one or the renderer's own; false when the index names no slot.
// A slot of the list is read from the whole list, which goes back to the renderer when assignBack.
bool ReadMaterialSlot(Renderer& renderer, int32_t index, bool shared, bool assignBack, MaterialRef& material)
{
    if (index == 0)
    {
        material = shared ? renderer.get_sharedMaterial() : renderer.get_material();
        return true;
    }
    // Decided before any list is fetched, since fetching the renderer's own list already puts
    // copies into its slots.
    if (index < 0)
        return false;
    // A shared read measures the shared list, which has the renderer's length. Measuring its own list
    // first would put a copy into every slot, and the shared list read after it would then hand back
    // those copies instead of the shared materials.
    const scripting::Ref<QuarnEngine::MaterialArray> list = shared ? renderer.get_sharedMaterials() : renderer.get_materials();
    // The output parameter is still untouched here, so callers may use it only after a true
    // result.
    if (!IsListSlot(list, index))
        return false;
    material = (*list)[index];
    // The list goes back through the setter of the same kind it was read with, so a shared read
    // never ends in the renderer's own list.
    if (assignBack)
    {
        if (shared)
            renderer.set_sharedMaterials(list);
        else
            renderer.set_materials(list);
    }
    return true;
}

// Puts the material into the slot; an index that names no slot does nothing.
void PutMaterialInSlot(Renderer& renderer, int32_t index, const MaterialRef& material)
{
    if (index == 0)
    {
        renderer.set_material(material);
        return;
    }
    if (index < 0)
        return;
    // The whole list is read, one entry replaced and the list assigned again. For index 2 of three
    // materials, entries 0 and 1 go back as they were read. Without the assignment the change
    // would stay in the fetched array.
    const scripting::Ref<QuarnEngine::MaterialArray> list = renderer.get_materials();
    if (!IsListSlot(list, index))
        return;
    (*list)[index] = material;
    renderer.set_materials(list);
}

// Null means that no usable material is held, which WriteMaterialProperty takes as the signal to
// use the target's renderer instead.
MaterialRef HeldMaterial(const FsmMaterialObject* variable)
{
    if (variable == nullptr)
        return nullptr;
    MaterialRef material = scripting::RefCast<QuarnEngine::Material>(variable->ReadValue());
    // The engine's own validity test decides here, not just a null check on the reference.
    return QuarnEngine::Object::OperatorBool(material) ? material : nullptr;
}

// The renderer of the target, or null: a missing renderer warns (through the cache), a renderer
// without a material logs an error. The check reads the shared material: reading the renderer's own
// one would make it a copy of the default material.
scripting::Ref<Renderer> RendererWithMaterial(CachedComponentAction<Renderer>& action, const FsmOwnerOrObject* target)
{
    // The cached component may be used only after a successful refresh, so this test has to come
    // first.
    if (!action.RefreshCache(ResolveTarget(action, target)))
        return nullptr;
    scripting::Ref<Renderer> renderer = action.GetCachedComponent();
    if (!QuarnEngine::Object::OperatorBool(renderer->get_sharedMaterial()))
    {
        action.WriteError(kRendererWithoutMaterialText);
        return nullptr;
    }
    return renderer;
}

// One property write: into the held material when there is one (the target is not used), else into
// the slot's material of the target's renderer; a list slot's list goes back to the renderer.
template<class Write>
void WriteMaterialProperty(CachedComponentAction<Renderer>& action, const FsmMaterialObject* held, const FsmOwnerOrObject* target,
                           int32_t index, Write&& write)
{
    // A held material wins outright: the target is not resolved, the index is ignored, and a
    // missing renderer brings no warning.
    if (const MaterialRef material = HeldMaterial(held))
    {
        write(material);
        return;
    }
    const scripting::Ref<Renderer> renderer = RendererWithMaterial(action, target);
    if (!renderer)
        return;
    // Slot 0 needs no assignment back, because the write goes straight to the material that the
    // renderer hands out as its own.
    if (index == 0)
    {
        write(renderer->get_material());
        return;
    }
    const scripting::Ref<QuarnEngine::MaterialArray> list = renderer->get_materials();
    if (!IsListSlot(list, index))
        return;
    // The write changes the entry's material in place; the list is then assigned back as a whole.
    write((*list)[index]);
    renderer->set_materials(list);
}

// A missing name and an empty one are treated alike: both give the fallback. Actions that must
// pass an empty name through use ValueOr directly.
std::string NameOr(const scripting::Ref<FsmString>& name, const char* fallback)
{
    const std::string given = ValueOr(name, std::string());
    return given.empty() ? std::string(fallback) : given;
}
} // namespace

void GetMaterial::RestoreDefaults()
{
    gameObject = nullptr;
    materialIndex = FsmInteger::FromInt(0);
    material = nullptr;
    getSharedMaterial = false;
}

void GetMaterial::Enter()
{
    MaterialRef found;
    // The order of the conditions matters: the component is dereferenced only once the refresh has
    // succeeded, and the variable is stored only when the slot exists. On failure it keeps its
    // previous value.
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())) &&
        ReadMaterialSlot(*GetCachedComponent(), ValueOr(materialIndex, 0), getSharedMaterial, true, found))
        Store(material, found);
    MarkFinished();
}

void GetMaterialTexture::RestoreDefaults()
{
    gameObject = nullptr;
    materialIndex = FsmInteger::FromInt(0);
    namedTexture = FsmString::FromString(QuarnEngine::Material::kMainTextureName);
    storedTexture = nullptr;
    getFromSharedMaterial = false;
}

void GetMaterialTexture::Enter()
{
    const std::string name = NameOr(namedTexture, QuarnEngine::Material::kMainTextureName);
    MaterialRef found;
    // Passing false for assignBack keeps this a plain read: the list is not set on the renderer
    // again.
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())) &&
        ReadMaterialSlot(*GetCachedComponent(), ValueOr(materialIndex, 0), getFromSharedMaterial, false, found))
        Store(storedTexture, found->GetTexture(name));
    MarkFinished();
}

void SetMaterial::RestoreDefaults()
{
    gameObject = nullptr;
    materialIndex = FsmInteger::FromInt(0);
    material = nullptr;
}

void SetMaterial::Enter()
{
    // Unlike the property writers, this does not require the renderer to have a material already,
    // so an empty renderer can be given its first one.
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
    {
        // A missing variable yields null, and that null is put into the slot rather than skipped.
        const MaterialRef value = material ? scripting::RefCast<QuarnEngine::Material>(material->ReadValue()) : nullptr;
        PutMaterialInSlot(*GetCachedComponent(), ValueOr(materialIndex, 0), value);
    }
    MarkFinished();
}

void SetMaterialColor::RestoreDefaults()
{
    gameObject = nullptr;
    materialIndex = FsmInteger::FromInt(0);
    material = nullptr;
    namedColor = FsmString::FromString(QuarnEngine::Material::kMainColorName);
    // Opaque black: the components are red, green, blue and alpha.
    color = FsmColor::FromColor(0.0f, 0.0f, 0.0f, 1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetMaterialColor)

void SetMaterialColor::Work()
{
    // Checked before any material is fetched, because asking the renderer for its own material
    // would make a copy even if no colour were written.
    if (!IsGiven(color.Get()))
        return;
    const std::string name = NameOr(namedColor, QuarnEngine::Material::kMainColorName);
    const QuarnEngine::Color value = color->ReadValue();
    WriteMaterialProperty(*this, material.Get(), gameObject.Get(), ValueOr(materialIndex, 0),
                          [&](const MaterialRef& target) { target->SetColor(name, value); });
}

void SetMaterialFloat::RestoreDefaults()
{
    gameObject = nullptr;
    materialIndex = FsmInteger::FromInt(0);
    material = nullptr;
    namedFloat = FsmString::FromString("");
    floatValue = FsmFloat::FromFloat(0.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetMaterialFloat)

void SetMaterialFloat::Work()
{
    const std::string name = ValueOr(namedFloat, std::string());
    const float value = floatValue->ReadValue();
    // The lambda captures by reference, which is fine because it is called before
    // WriteMaterialProperty returns.
    WriteMaterialProperty(*this, material.Get(), gameObject.Get(), ValueOr(materialIndex, 0),
                          [&](const MaterialRef& target) { target->SetFloat(name, value); });
}

void SetMaterialTexture::RestoreDefaults()
{
    gameObject = nullptr;
    materialIndex = FsmInteger::FromInt(0);
    material = nullptr;
    namedTexture = FsmString::FromString(QuarnEngine::Material::kMainTextureName);
    texture = nullptr;
}

void SetMaterialTexture::Enter()
{
    const std::string name = NameOr(namedTexture, QuarnEngine::Material::kMainTextureName);
    // With no texture variable the write still happens, with a null texture.
    const scripting::Ref<QuarnEngine::Texture> value = texture ? scripting::RefCast<QuarnEngine::Texture>(texture->ReadValue()) : nullptr;
    WriteMaterialProperty(*this, material.Get(), gameObject.Get(), ValueOr(materialIndex, 0),
                          [&](const MaterialRef& target) { target->SetTexture(name, value); });
    MarkFinished();
}

void SetRandomMaterial::RestoreDefaults()
{
    gameObject = nullptr;
    materialIndex = FsmInteger::FromInt(0);
    // Starts with three entries, each given its own variable object so that none is a null
    // reference.
    materials = FsmMaterialArray::New(3);
    for (int32_t i = 0; i < materials->Length(); ++i)
        (*materials)[i] = scripting::MakeRef<FsmMaterialObject>();
}

void SetRandomMaterial::Enter()
{
    PutRandomMaterial();
    MarkFinished();
}

void SetRandomMaterial::PutRandomMaterial()
{
    // Leaves before the renderer is looked up, so an empty list neither warns about the target nor
    // asks for a random index from an empty range.
    if (!materials || materials->Length() == 0)
        return;
    const scripting::Ref<Renderer> renderer = RendererWithMaterial(*this, gameObject.Get());
    if (!renderer)
        return;
    const scripting::Ref<FsmMaterialObject>& entry = (*materials)[QuarnEngine::Random::RandomRangeInt(0, materials->Length())];
    // A null entry can still be drawn; the renderer then keeps its material for this run.
    if (entry)
        PutMaterialInSlot(*renderer, ValueOr(materialIndex, 0), scripting::RefCast<QuarnEngine::Material>(entry->ReadValue()));
}

void SetTextureOffset::RestoreDefaults()
{
    gameObject = nullptr;
    materialIndex = FsmInteger::FromInt(0);
    namedTexture = FsmString::FromString(QuarnEngine::Material::kMainTextureName);
    offsetX = FsmFloat::FromFloat(0.0f);
    offsetY = FsmFloat::FromFloat(0.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetTextureOffset)

void SetTextureOffset::Work()
{
    const std::string name = ValueOr(namedTexture, std::string());
    QuarnEngine::Vector2 offset(offsetX->ReadValue(), offsetY->ReadValue());
    // The null stands for the held material, which this action has no field for, so the write goes
    // to the target's renderer.
    WriteMaterialProperty(*this, nullptr, gameObject.Get(), ValueOr(materialIndex, 0),
                          [&](const MaterialRef& target) { QuarnEngine::Material::INTERNAL_CALL_SetTextureOffset(target, name, offset); });
}

void SetTextureScale::RestoreDefaults()
{
    gameObject = nullptr;
    materialIndex = FsmInteger::FromInt(0);
    namedTexture = FsmString::FromString(QuarnEngine::Material::kMainTextureName);
    // A scale of 1 on both axes leaves the texture at its normal size.
    scaleX = FsmFloat::FromFloat(1.0f);
    scaleY = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetTextureScale)

void SetTextureScale::Work()
{
    const std::string name = ValueOr(namedTexture, std::string());
    QuarnEngine::Vector2 scale(scaleX->ReadValue(), scaleY->ReadValue());
    WriteMaterialProperty(*this, nullptr, gameObject.Get(), ValueOr(materialIndex, 0),
                          [&](const MaterialRef& target) { QuarnEngine::Material::INTERNAL_CALL_SetTextureScale(target, name, scale); });
}

void SetVisibility::RestoreDefaults()
{
    gameObject = nullptr;
    toggle = FsmBool::FromBool(false);
    visible = FsmBool::FromBool(false);
    resetOnExit = true;
}

void SetVisibility::Enter()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
    {
        const scripting::Ref<Renderer> renderer = GetCachedComponent();
        // Must be read before the flag is changed, since both the toggle and the restore in Leave
        // depend on it. With toggle on, an enabled renderer becomes disabled whatever visible
        // says; with toggle off, visible alone decides.
        initialVisibility = renderer->get_enabled();
        renderer->set_enabled(ValueOr(toggle, false) ? !initialVisibility : ValueOr(visible, false));
    }
    MarkFinished();
}

void SetVisibility::Leave()
{
    // Uses the renderer cached by the action instead of resolving the target again. It may have
    // gone since Enter, hence the validity test before the flag is restored.
    const scripting::Ref<Renderer> renderer = GetCachedComponent();
    if (resetOnExit && QuarnEngine::Object::OperatorBool(renderer))
        renderer->set_enabled(initialVisibility);
}
} // namespace Quarn::StateMachine::Actions

// Fills in what these registrations share, the cached-renderer base class and the Material
// category, so each line gives just the type, its field list and its tooltip. A new action here
// needs its own line.
#define MATERIAL_ACTION(Type, FIELDS, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, Actions::CachedComponentAction<QuarnEngine::Renderer>, FsmActionCategory::Material, tooltip)
MATERIAL_ACTION(GetMaterial, GET_MATERIAL_FIELDS, "Get a material at index on a gameObject and store it in a variable")
MATERIAL_ACTION(GetMaterialTexture, GET_MATERIAL_TEXTURE_FIELDS, "Get a texture from a material on a GameObject")
MATERIAL_ACTION(SetMaterial, SET_MATERIAL_FIELDS, "Sets the material on a game object.")
MATERIAL_ACTION(SetMaterialColor, SET_MATERIAL_COLOR_FIELDS, "Sets a named color value in a game object's material.")
MATERIAL_ACTION(SetMaterialFloat, SET_MATERIAL_FLOAT_FIELDS, "Sets a named float in a game object's material.")
MATERIAL_ACTION(SetMaterialTexture, SET_MATERIAL_TEXTURE_FIELDS, "Sets a named texture in a game object's material.")
MATERIAL_ACTION(SetRandomMaterial, SET_RANDOM_MATERIAL_FIELDS, "Sets a Game Object's material randomly from an array of Materials.")
MATERIAL_ACTION(SetTextureOffset, SET_TEXTURE_OFFSET_FIELDS,
                "Sets the Offset of a named texture in a Game Object's Material. Useful for scrolling texture effects.")
MATERIAL_ACTION(SetTextureScale, SET_TEXTURE_SCALE_FIELDS,
                "Sets the Scale of a named texture in a Game Object's Material. Useful for special effects.")
MATERIAL_ACTION(SetVisibility, SET_VISIBILITY_FIELDS,
                "Sets the visibility of a GameObject. Note: this action sets the GameObject Renderer's enabled state.")
#undef MATERIAL_ACTION
