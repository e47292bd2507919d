#pragma once

// Optional engine modules are reached only through these pointers: a module stores itself when it
// registers, and every user treats null as the module being absent.
class IAnimationStateNetworkProvider;
class IAnimation;
class IEnlighten;
class IPhysics2D;
class IPhysics;
class IRaycast;
class IAudio;
class IParticleSystem;
class IHeightmap;
namespace TextRendering { class ITextRendering; }

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* module);
IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* module);
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* module);
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);
TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* module);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* module);
IAudio* GetIAudio();
void SetIAudio(IAudio* module);
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* module);
// The terrain heightmaps navigation samples; nothing in this build sets it.
IHeightmap* GetHeightmapInterface();
void SetHeightmapInterface(IHeightmap* module);

// The network transport stores its transport object here when it starts; nothing reads it.
void SetITransport(void* transport);
