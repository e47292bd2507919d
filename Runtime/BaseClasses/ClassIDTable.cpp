/*
 * Keeps one compile-time table that ties each listed class ID to its base's ID, its name and its
 * abstract flag, and gives read-only access to it in two ways. One function exposes the whole
 * table as a span, the other scans it for a single ID, and both hand out views of the same static
 * rows, so neither allocates or copies. Nothing here is built at run time or changed afterwards,
 * so the two functions can be called in any order. A base is stored as an ID and not as a pointer,
 * so following a chain of bases takes one lookup per step.
 */
#include "Runtime/BaseClasses/ClassIDTable.h"

#include <iterator>

namespace
{
using namespace ClassIDs;

// Every class the data format knows, by base class. Classes whose code is not part of the build still
// answer name, base and derivation queries from this table; they just cannot be produced.
constexpr KnownClassType kKnownClassTypes[] = {
    {GameManager, Object, "GameManager", true},
    {EditorExtension, Object, "EditorExtension", false},

    {GameObject, EditorExtension, "GameObject", false},
    {Component, EditorExtension, "Component", false},
    {NamedObject, EditorExtension, "NamedObject", true},

    {LevelGameManager, GameManager, "LevelGameManager", true},
    {GlobalGameManager, GameManager, "GlobalGameManager", true},

    {TimeManager, GlobalGameManager, "TimeManager", false},
    {AudioManager, GlobalGameManager, "AudioManager", false},
    {InputManager, GlobalGameManager, "InputManager", false},
    {Physics2DSettings, GlobalGameManager, "Physics2DSettings", false},
    {GraphicsSettings, GlobalGameManager, "GraphicsSettings", false},
    {QualitySettings, GlobalGameManager, "QualitySettings", false},
    {PhysicsManager, GlobalGameManager, "PhysicsManager", false},
    {TagManager, GlobalGameManager, "TagManager", false},
    {ScriptMapper, GlobalGameManager, "ScriptMapper", false},
    {DelayedCallManager, GlobalGameManager, "DelayedCallManager", false},
    {ScriptManager, GlobalGameManager, "ScriptManager", false},
    {NavMeshAreas, GlobalGameManager, "NavMeshAreas", false},
    {PlayerSettings, GlobalGameManager, "PlayerSettings", false},
    {BuildSettings, GlobalGameManager, "BuildSettings", false},
    {ResourceManager, GlobalGameManager, "ResourceManager", false},
    {NetworkManager, GlobalGameManager, "NetworkManager", false},
    {MasterServerInterface, GlobalGameManager, "MasterServerInterface", false},
    {RuntimeInitializeOnLoadManager, GlobalGameManager, "RuntimeInitializeOnLoadManager", false},
    {CloudWebServicesManager, GlobalGameManager, "CloudWebServicesManager", false},

    {RenderSettings, LevelGameManager, "RenderSettings", false},
    {HaloManager, LevelGameManager, "HaloManager", false},
    {LightmapSettings, LevelGameManager, "LightmapSettings", false},

    {Transform, Component, "Transform", false},
    {Behaviour, Component, "Behaviour", true},
    {ParticleAnimator, Component, "ParticleAnimator", false},
    {Renderer, Component, "Renderer", true},
    {MeshFilter, Component, "MeshFilter", false},
    {Rigidbody2D, Component, "Rigidbody2D", false},
    {Rigidbody, Component, "Rigidbody", false},
    {Collider, Component, "Collider", true},
    {Joint, Component, "Joint", true},
    {ParticleEmitter, Component, "ParticleEmitter", true},
    {TextMesh, Component, "TextMesh", false},
    {ParticleSystem, Component, "ParticleSystem", false},
    {CanvasRenderer, Component, "CanvasRenderer", false},

    {RectTransform, Transform, "RectTransform", false},

    {Camera, Behaviour, "Camera", false},
    {Collider2D, Behaviour, "Collider2D", true},
    {GUILayer, Behaviour, "GUILayer", false},
    {Animator, Behaviour, "Animator", false},
    {Light, Behaviour, "Light", false},
    {Animation, Behaviour, "Animation", false},
    {ScriptBehaviour, Behaviour, "ScriptBehaviour", false},
    {FlareLayer, Behaviour, "FlareLayer", false},
    {GUIElement, Behaviour, "GUIElement", true},
    {NetworkView, Behaviour, "NetworkView", false},
    {AudioBehaviour, Behaviour, "AudioBehaviour", true},
    {AudioFilter, Behaviour, "AudioFilter", true},
    {NavMeshAgent, Behaviour, "NavMeshAgent", false},
    {Canvas, Behaviour, "Canvas", false},
    {CanvasGroup, Behaviour, "CanvasGroup", false},
    {Joint2D, Behaviour, "Joint2D", true},
    {Effector2D, Behaviour, "Effector2D", true},
    {CloudServiceHandlerBehaviour, Behaviour, "CloudServiceHandlerBehaviour", false},

    {MeshRenderer, Renderer, "MeshRenderer", false},
    {SkinnedMeshRenderer, Renderer, "SkinnedMeshRenderer", false},
    {ParticleSystemRenderer, Renderer, "ParticleSystemRenderer", false},
    {SpriteRenderer, Renderer, "SpriteRenderer", false},

    {MeshCollider, Collider, "MeshCollider", false},
    {BoxCollider, Collider, "BoxCollider", false},
    {SphereCollider, Collider, "SphereCollider", false},
    {CapsuleCollider, Collider, "CapsuleCollider", false},
    {CharacterController, Collider, "CharacterController", false},

    {SpringJoint, Joint, "SpringJoint", false},

    {CircleCollider2D, Collider2D, "CircleCollider2D", false},
    {PolygonCollider2D, Collider2D, "PolygonCollider2D", false},
    {BoxCollider2D, Collider2D, "BoxCollider2D", false},
    {EdgeCollider2D, Collider2D, "EdgeCollider2D", false},

    {AnchoredJoint2D, Joint2D, "AnchoredJoint2D", true},
    {SpringJoint2D, AnchoredJoint2D, "SpringJoint2D", false},
    {DistanceJoint2D, AnchoredJoint2D, "DistanceJoint2D", false},

    {AreaEffector2D, Effector2D, "AreaEffector2D", false},
    {PointEffector2D, Effector2D, "PointEffector2D", false},

    {GUITexture, GUIElement, "GUITexture", false},
    {GUIText, GUIElement, "GUIText", false},

    {AudioListener, AudioBehaviour, "AudioListener", false},
    {AudioSource, AudioBehaviour, "AudioSource", false},

    {AudioReverbFilter, AudioFilter, "AudioReverbFilter", false},
    {AudioHighPassFilter, AudioFilter, "AudioHighPassFilter", false},
    {AudioChorusFilter, AudioFilter, "AudioChorusFilter", false},
    {AudioEchoFilter, AudioFilter, "AudioEchoFilter", false},
    {AudioLowPassFilter, AudioFilter, "AudioLowPassFilter", false},
    {AudioDistortionFilter, AudioFilter, "AudioDistortionFilter", false},

    {Material, NamedObject, "Material", false},
    {Texture, NamedObject, "Texture", true},
    {Mesh, NamedObject, "Mesh", false},
    {TextAsset, NamedObject, "TextAsset", false},
    {PhysicsMaterial2D, NamedObject, "PhysicsMaterial2D", false},
    {RuntimeAnimatorController, NamedObject, "RuntimeAnimatorController", true},
    {Flare, NamedObject, "Flare", false},
    {Font, NamedObject, "Font", false},
    {PhysicMaterial, NamedObject, "PhysicMaterial", false},
    {ShaderVariantCollection, NamedObject, "ShaderVariantCollection", false},
    {AssetBundle, NamedObject, "AssetBundle", false},
    {PreloadData, NamedObject, "PreloadData", false},
    {Motion, NamedObject, "Motion", true},
    {Sprite, NamedObject, "Sprite", false},
    {AudioMixer, NamedObject, "AudioMixer", false},
    {SampleClip, NamedObject, "SampleClip", false},
    {AudioMixerSnapshot, NamedObject, "AudioMixerSnapshot", false},
    {AudioMixerGroup, NamedObject, "AudioMixerGroup", false},

    {ProceduralMaterial, Material, "ProceduralMaterial", false},

    {Texture2D, Texture, "Texture2D", false},
    {RenderTexture, Texture, "RenderTexture", false},
    {Texture3D, Texture, "Texture3D", false},

    {Cubemap, Texture2D, "Cubemap", false},

    {Shader, TextAsset, "Shader", false},
    {CGProgram, TextAsset, "CGProgram", false},
    {ScriptAsset, TextAsset, "ScriptAsset", false},

    {AnimatorController, RuntimeAnimatorController, "AnimatorController", false},

    {AnimationClip, Motion, "AnimationClip", false},
    {Avatar, NamedObject, "Avatar", false},

    {AudioClip, SampleClip, "AudioClip", false},
};
}

// The span views the constant array itself, which has static storage, so the span and the
// addresses of its rows stay valid for the whole run and the caller has nothing to free. Rows come
// in the order they are written above, where each base other than Object stands before the classes
// derived from it: Texture, then Texture2D, then Cubemap. One forward pass therefore meets a
// listed base before its children; a new row has to keep to this if that property is to hold.
std::span<const KnownClassType> GetKnownClassTypes()
{
    // The length is taken from the array's type, so adding or removing a row changes it without a
    // separate count to keep in step.
    return {kKnownClassTypes, std::size(kKnownClassTypes)};
}

// Answers with the address of the table's own row, which the caller must not free and may keep for
// as long as it likes. To climb from a class to its root, pass each row's baseClassID back in:
// Cubemap leads to Texture2D, Texture, NamedObject and EditorExtension, whose base is Object. That
// sixth lookup finds no row and ends the climb.
const KnownClassType* FindKnownClassType(int32_t classID)
{
    // A linear scan that stops at the first match, so its cost grows with the row's position and
    // an absent ID costs a pass over the whole table. It relies on no ordering by ID, which leaves
    // rows free to be arranged by base. Were an ID listed twice, the earlier row would hide the
    // later one. The loop variable has to stay a reference: with a copy, the address returned
    // below would point at a local that is gone once the function returns.
    for (const KnownClassType& known : kKnownClassTypes)
        if (known.classID == classID)
            return &known;
    // Reached for Object as well as for an ID the table does not hold, so null alone does not tell
    // the end of a base chain from an unknown ID. Callers need to test the result before reading a
    // field from it.
    return nullptr;
}
