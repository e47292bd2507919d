#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The materials of a renderer read and changed, and the renderer shown or hidden. materialIndex picks
// one material of the renderer: 0 its own material; a higher index below the length of its material
// list the entry of that list, which is assigned back to the renderer after the change; any other
// index does nothing. The property writers log an error and change nothing when the renderer has no
// material.
namespace Quarn::StateMachine::Actions
{
inline constexpr const char* kRendererWithoutMaterialText = "Missing Material!";

#define RENDERER_TARGET_FIELD(FIELD, tip)                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Renderer>()) tip)

#define MATERIAL_INDEX_TIP FSM_TIP("The index of the Material in the Materials array.")
#define MATERIAL_SLOT_TIP FSM_TIP("GameObjects can have multiple materials. Specify an index to target a specific material.")
#define MATERIAL_OVERRIDE_TIP FSM_TIP("Alternatively specify a Material instead of a GameObject and Index.")

#define GET_MATERIAL_FIELDS(FIELD)                                                                      \
    RENDERER_TARGET_FIELD(FIELD, FSM_TIP("The GameObject the Material is applied to."))                 \
    FIELD(public, scripting::Ref<FsmInteger>, materialIndex, , MATERIAL_INDEX_TIP)                      \
    FIELD(public, scripting::Ref<FsmMaterialObject>, material, , FSM_TIP("Store the material in a variable.")) \
    FIELD(public, bool, getSharedMaterial, false,                                                       \
          FSM_TIP("Get the shared material of this object. NOTE: Modifying the shared material will change the appearance of all " \
                  "objects using this material, and change material settings that are stored in the project too."))

// The material of the slot; with getSharedMaterial the shared one, which is not copied for the
// renderer.
class GetMaterial : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(GetMaterial, GET_MATERIAL_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_MATERIAL_TEXTURE_FIELDS(FIELD)                                                              \
    RENDERER_TARGET_FIELD(FIELD, FSM_TIP("The GameObject the Material is applied to."))                 \
    FIELD(public, scripting::Ref<FsmInteger>, materialIndex, , MATERIAL_INDEX_TIP)                      \
    FIELD(public, scripting::Ref<FsmString>, namedTexture, , FSM_TIP("The texture to get. See Quarn Shader docs for names.")) \
    FIELD(public, scripting::Ref<FsmTextureObject>, storedTexture, , FSM_TITLE("StoreTexture") FSM_TIP("Store the texture in a variable.")) \
    FIELD(public, bool, getFromSharedMaterial, false, FSM_TIP("Get the shared version of the texture."))

// The named texture (the main texture for an empty name) of the slot's material, chosen as GetMaterial
// does; the renderer's material list is not assigned back.
class GetMaterialTexture : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(GetMaterialTexture, GET_MATERIAL_TEXTURE_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_MATERIAL_FIELDS(FIELD)                                                                      \
    RENDERER_TARGET_FIELD(FIELD, )                                                                      \
    FIELD(public, scripting::Ref<FsmInteger>, materialIndex, , FSM_REQUIRED)                            \
    FIELD(public, scripting::Ref<FsmMaterialObject>, material, , FSM_REQUIRED)

// Puts the material into the slot.
class SetMaterial : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(SetMaterial, SET_MATERIAL_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_MATERIAL_COLOR_FIELDS(FIELD)                                                                \
    RENDERER_TARGET_FIELD(FIELD, FSM_TIP("The GameObject that the material is applied to."))            \
    FIELD(public, scripting::Ref<FsmInteger>, materialIndex, , MATERIAL_SLOT_TIP)                       \
    FIELD(public, scripting::Ref<FsmMaterialObject>, material, , MATERIAL_OVERRIDE_TIP)                 \
    FIELD(public, scripting::Ref<FsmString>, namedColor, , FSM_TIP("A named color parameter in the shader.")) \
    FIELD(public, scripting::Ref<FsmColor>, color, , FSM_TIP("Set the parameter value."))               \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the value is animated."))

// The named colour (the main colour for an empty name) of the given material, or else of the slot's
// material; a colour that is None writes nothing.
class SetMaterialColor : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(SetMaterialColor, SET_MATERIAL_COLOR_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_MATERIAL_FLOAT_FIELDS(FIELD)                                                                \
    RENDERER_TARGET_FIELD(FIELD, FSM_TIP("The GameObject that the material is applied to."))            \
    FIELD(public, scripting::Ref<FsmInteger>, materialIndex, , MATERIAL_SLOT_TIP)                       \
    FIELD(public, scripting::Ref<FsmMaterialObject>, material, , MATERIAL_OVERRIDE_TIP)                 \
    FIELD(public, scripting::Ref<FsmString>, namedFloat, , FSM_TIP("A named float parameter in the shader.")) \
    FIELD(public, scripting::Ref<FsmFloat>, floatValue, , FSM_TIP("Set the parameter value."))          \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if the value is animated."))

// The named float, the name taken as it is (an empty one too), of the given material or the slot's.
class SetMaterialFloat : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(SetMaterialFloat, SET_MATERIAL_FLOAT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_MATERIAL_TEXTURE_FIELDS(FIELD)                                                              \
    RENDERER_TARGET_FIELD(FIELD, FSM_TIP("The GameObject that the material is applied to."))            \
    FIELD(public, scripting::Ref<FsmInteger>, materialIndex, , MATERIAL_SLOT_TIP)                       \
    FIELD(public, scripting::Ref<FsmMaterialObject>, material, , MATERIAL_OVERRIDE_TIP)                 \
    FIELD(public, scripting::Ref<FsmString>, namedTexture, , FSM_TIP("A named parameter in the shader.")) \
    FIELD(public, scripting::Ref<FsmTextureObject>, texture, )

// The named texture (the main texture for an empty name) of the given material or the slot's.
class SetMaterialTexture : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(SetMaterialTexture, SET_MATERIAL_TEXTURE_FIELDS);
    FSM_ONCE_ACTION_OPS
};

using FsmMaterialArray = scripting::Array<scripting::Ref<FsmMaterialObject>>;

#define SET_RANDOM_MATERIAL_FIELDS(FIELD)                                                               \
    RENDERER_TARGET_FIELD(FIELD, )                                                                      \
    FIELD(public, scripting::Ref<FsmInteger>, materialIndex, )                                          \
    FIELD(public, scripting::Ref<FsmMaterialArray>, materials, )

// One of the materials, picked uniformly, into the slot; an empty list touches nothing.
class SetRandomMaterial : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(SetRandomMaterial, SET_RANDOM_MATERIAL_FIELDS);
    FSM_ONCE_ACTION_OPS

private:
    void PutRandomMaterial();
};

#define SET_TEXTURE_OFFSET_FIELDS(FIELD)                                                                \
    RENDERER_TARGET_FIELD(FIELD, )                                                                      \
    FIELD(public, scripting::Ref<FsmInteger>, materialIndex, ,                                          \
          FSM_REQUIRED.Attr<FsmUiHintAttribute>(FsmUiHint::ShaderColorProperty))                      \
    FIELD(public, scripting::Ref<FsmString>, namedTexture, , FSM_REQUIRED)                              \
    FIELD(public, scripting::Ref<FsmFloat>, offsetX, , FSM_REQUIRED)                                    \
    FIELD(public, scripting::Ref<FsmFloat>, offsetY, , FSM_REQUIRED)                                    \
    FIELD(public, bool, everyFrame, false)

// The offset of the named texture (the name taken as it is) of the slot's material.
class SetTextureOffset : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(SetTextureOffset, SET_TEXTURE_OFFSET_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_TEXTURE_SCALE_FIELDS(FIELD)                                                                 \
    RENDERER_TARGET_FIELD(FIELD, )                                                                      \
    FIELD(public, scripting::Ref<FsmInteger>, materialIndex, , .Attr<FsmUiHintAttribute>(FsmUiHint::ShaderColorProperty)) \
    FIELD(public, scripting::Ref<FsmString>, namedTexture, , FSM_REQUIRED)                              \
    FIELD(public, scripting::Ref<FsmFloat>, scaleX, , FSM_REQUIRED)                                     \
    FIELD(public, scripting::Ref<FsmFloat>, scaleY, , FSM_REQUIRED)                                     \
    FIELD(public, bool, everyFrame, false)

// The scale of the named texture (the name taken as it is) of the slot's material.
class SetTextureScale : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(SetTextureScale, SET_TEXTURE_SCALE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_VISIBILITY_FIELDS(FIELD)                                                                    \
    RENDERER_TARGET_FIELD(FIELD, )                                                                      \
    FIELD(public, scripting::Ref<FsmBool>, toggle, ,                                                    \
          FSM_TIP("Should the object visibility be toggled?\nHas priority over the 'visible' setting"))  \
    FIELD(public, scripting::Ref<FsmBool>, visible, , FSM_TIP("Should the object be set to visible or invisible?")) \
    FIELD(public, bool, resetOnExit, true, FSM_TIP("Resets to the initial visibility when it leaves the state")) \
    FIELD(private, bool, initialVisibility, false)

// Enables or disables the renderer (toggle flips it and wins over visible); with resetOnExit leaving
// the state gives the renderer back the enabled flag it had at entering.
class SetVisibility : public CachedComponentAction<QuarnEngine::Renderer>
{
    SCRIPT_DECLARE_FIELDS(SetVisibility, SET_VISIBILITY_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};
} // namespace Quarn::StateMachine::Actions
