#pragma once

// Legacy animation's part of the animation module's life. The module entry (Runtime/Animator/AnimatorModule)
// registers the IAnimation object first and then calls these.
namespace AnimationModule
{
// At engine start: the property binding cache, then the renderers' bindings, which need it and the
// IAnimation object.
void StartUp();
void CleanUp();
} // namespace AnimationModule
