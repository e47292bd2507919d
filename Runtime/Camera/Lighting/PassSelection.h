#pragma once
#include <cstdint>

class Shader;
namespace Quarn
{
class Material;
}

// Which subshader and which passes the render loops draw an object with. Main thread.

// The current quality level's soft-vegetation switch; false without quality settings.
bool GetSoftVegetation();
// False only when the pass of the material's shader (its active subshader) needs soft vegetation and
// the quality level has it off. A pass the shader does not have is not held back here.
bool IsPassAllowedBySoftVegetation(int32_t passIndex, const Quarn::Material& material);
// The subshader to draw an object with under a replacement shader: without one, the object shader's
// active subshader; with one but no tag (tag < 0), subshader 0; otherwise the replacement's first
// subshader whose tag has the value (a value < 0 meaning the object shader's own value of the tag in
// its active subshader). -1 skips the object: the tag is not set on the object shader, or no
// replacement subshader matches.
int32_t GetReplacementSubShaderIndex(const Shader& objectShader, const Shader* replacement, int32_t tagName, int32_t tagValue);
