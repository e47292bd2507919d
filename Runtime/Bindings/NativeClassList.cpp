// The class list: every native class that goes into this player, by ClassID. Each entry calls the
// class's registration entry RegisterNativeClass_<Name>(), defined beside the class's code by
// QUARN_IMPLEMENT_OBJECT_CLASS (or, for a class whose code is not in the build yet, by
// QUARN_IMPLEMENT_CLASS_WITHOUT_CODE in ClassesWithoutCode.cpp). The calls name the entries directly, so
// every class's object file reaches the program even from a static library. The order of the calls has
// no effect: the class callback table is indexed and walked by ClassID. Object (ID 0) has no entry: the
// entries of EditorExtension and GameManager register it as their base.
#include "Runtime/Bindings/RegistrationLists.h"

#include <iterator>

#include "Runtime/BaseClasses/ClassIDs.h"

#define QUARN_NATIVE_CLASS_LIST(X) \
    X(1, GameObject) \
    X(2, Component) \
    X(3, LevelGameManager) \
    X(4, Transform) \
    X(5, TimeManager) \
    X(6, GlobalGameManager) \
    X(8, Behaviour) \
    X(9, GameManager) \
    X(11, AudioManager) \
    X(12, ParticleAnimator) \
    X(13, InputManager) \
    X(18, EditorExtension) \
    X(19, Physics2DSettings) \
    X(20, Camera) \
    X(21, Material) \
    X(23, MeshRenderer) \
    X(25, Renderer) \
    X(27, Texture) \
    X(28, Texture2D) \
    X(30, GraphicsSettings) \
    X(33, MeshFilter) \
    X(43, Mesh) \
    X(47, QualitySettings) \
    X(48, Shader) \
    X(49, TextAsset) \
    X(50, Rigidbody2D) \
    X(53, Collider2D) \
    X(54, Rigidbody) \
    X(55, PhysicsManager) \
    X(56, Collider) \
    X(57, Joint) \
    X(58, CircleCollider2D) \
    X(60, PolygonCollider2D) \
    X(61, BoxCollider2D) \
    X(62, PhysicsMaterial2D) \
    X(64, MeshCollider) \
    X(65, BoxCollider) \
    X(68, EdgeCollider2D) \
    X(74, AnimationClip) \
    X(78, TagManager) \
    X(81, AudioListener) \
    X(82, AudioSource) \
    X(83, AudioClip) \
    X(84, RenderTexture) \
    X(88, ParticleEmitter) \
    X(89, Cubemap) \
    X(90, Avatar) \
    X(91, AnimatorController) \
    X(92, GUILayer) \
    X(93, RuntimeAnimatorController) \
    X(94, ScriptMapper) \
    X(95, Animator) \
    X(98, DelayedCallManager) \
    X(102, TextMesh) \
    X(104, RenderSettings) \
    X(108, Light) \
    X(109, CGProgram) \
    X(111, Animation) \
    X(114, ScriptBehaviour) \
    X(115, ScriptAsset) \
    X(116, ScriptManager) \
    X(117, Texture3D) \
    X(121, Flare) \
    X(124, FlareLayer) \
    X(126, NavMeshAreas) \
    X(127, HaloManager) \
    X(128, Font) \
    X(129, PlayerSettings) \
    X(130, NamedObject) \
    X(131, GUITexture) \
    X(132, GUIText) \
    X(133, GUIElement) \
    X(134, PhysicMaterial) \
    X(135, SphereCollider) \
    X(136, CapsuleCollider) \
    X(137, SkinnedMeshRenderer) \
    X(141, BuildSettings) \
    X(142, AssetBundle) \
    X(143, CharacterController) \
    X(145, SpringJoint) \
    X(147, ResourceManager) \
    X(148, NetworkView) \
    X(149, NetworkManager) \
    X(150, PreloadData) \
    X(155, MasterServerInterface) \
    X(157, LightmapSettings) \
    X(164, AudioReverbFilter) \
    X(165, AudioHighPassFilter) \
    X(166, AudioChorusFilter) \
    X(168, AudioEchoFilter) \
    X(169, AudioLowPassFilter) \
    X(170, AudioDistortionFilter) \
    X(180, AudioBehaviour) \
    X(181, AudioFilter) \
    X(185, ProceduralMaterial) \
    X(186, ProceduralTexture) \
    X(187, SubstanceArchive) \
    X(195, NavMeshAgent) \
    X(198, ParticleSystem) \
    X(199, ParticleSystemRenderer) \
    X(200, ShaderVariantCollection) \
    X(207, Motion) \
    X(212, SpriteRenderer) \
    X(213, Sprite) \
    X(222, CanvasRenderer) \
    X(223, Canvas) \
    X(224, RectTransform) \
    X(225, CanvasGroup) \
    X(229, AnchoredJoint2D) \
    X(230, Joint2D) \
    X(231, SpringJoint2D) \
    X(232, DistanceJoint2D) \
    X(240, AudioMixer) \
    X(248, Effector2D) \
    X(249, AreaEffector2D) \
    X(250, PointEffector2D) \
    X(271, SampleClip) \
    X(272, AudioMixerSnapshot) \
    X(273, AudioMixerGroup) \
    X(300, RuntimeInitializeOnLoadManager) \
    X(301, CloudWebServicesManager) \
    X(302, CloudServiceHandlerBehaviour)

#define QUARN_DECLARE_NATIVE_CLASS_ENTRY(classID, Name) \
    void RegisterNativeClass_##Name();                  \
    static_assert(ClassIDs::Name == (classID), #Name " has another ClassID");
QUARN_NATIVE_CLASS_LIST(QUARN_DECLARE_NATIVE_CLASS_ENTRY)
#undef QUARN_DECLARE_NATIVE_CLASS_ENTRY

namespace
{
#define QUARN_NATIVE_CLASS_ENTRY(classID, Name) {(classID), #Name, &RegisterNativeClass_##Name},
constexpr NativeClassListEntry kNativeClassList[] = {QUARN_NATIVE_CLASS_LIST(QUARN_NATIVE_CLASS_ENTRY)};
#undef QUARN_NATIVE_CLASS_ENTRY
}

std::span<const NativeClassListEntry> GetNativeClassList() { return {kNativeClassList, std::size(kNativeClassList)}; }

void RegisterNativeClasses()
{
    for (const NativeClassListEntry& entry : kNativeClassList)
        entry.registerClass();
}
