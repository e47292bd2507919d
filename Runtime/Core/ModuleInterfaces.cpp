/*
 * Holds one global pointer for each optional module interface and hands it back unchanged. The
 * pointers start out null, so a getter called before its module has registered reports it as
 * absent. A setter overwrites the previous value, and storing null withdraws the module. Nothing
 * here owns or deletes the objects.
 */
#include "Runtime/Core/ModuleInterfaces.h"

namespace
{
// Written during single-threaded start-up, only read afterwards.
IAnimationStateNetworkProvider* g_AnimationStateNetworkProvider;
IAnimation* g_Animation;
IEnlighten* g_Enlighten;
IPhysics2D* g_Physics2D;
IPhysics* g_Physics;
TextRendering::ITextRendering* g_TextRendering;
IRaycast* g_Raycast;
IAudio* g_Audio;
IParticleSystem* g_ParticleSystem;
IHeightmap* g_Heightmap;
void* g_Transport;
}

// The pointers are plain, not atomic, so a setter must not run while another thread may be
// reading.
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return g_AnimationStateNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module) { g_AnimationStateNetworkProvider = module; }
IAnimation* GetIAnimation() { return g_Animation; }
void SetIAnimation(IAnimation* module) { g_Animation = module; }
IEnlighten* GetIEnlighten() { return g_Enlighten; }
void SetIEnlighten(IEnlighten* module) { g_Enlighten = module; }
IPhysics2D* GetIPhysics2D() { return g_Physics2D; }
void SetIPhysics2D(IPhysics2D* module) { g_Physics2D = module; }
IPhysics* GetIPhysics() { return g_Physics; }
void SetIPhysics(IPhysics* module) { g_Physics = module; }
TextRendering::ITextRendering* GetITextRendering() { return g_TextRendering; }
// The module must store null here before its object is destroyed, or later callers would get a
// dangling pointer.
void SetITextRendering(TextRendering::ITextRendering* module) { g_TextRendering = module; }
IRaycast* GetIRaycast() { return g_Raycast; }
void SetIRaycast(IRaycast* module) { g_Raycast = module; }
IAudio* GetIAudio() { return g_Audio; }
void SetIAudio(IAudio* module) { g_Audio = module; }
IParticleSystem* GetIParticleSystem() { return g_ParticleSystem; }
void SetIParticleSystem(IParticleSystem* module) { g_ParticleSystem = module; }
void SetITransport(void* transport) { g_Transport = transport; }
IHeightmap* GetHeightmapInterface() { return g_Heightmap; }
void SetHeightmapInterface(IHeightmap* module) { g_Heightmap = module; }
