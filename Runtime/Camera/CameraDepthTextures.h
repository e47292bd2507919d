#pragma once

class Shader;

// The shader the depth-normals texture is drawn with, "Hidden/Camera-DepthNormalTexture", found
// through the shader name map; null when it is missing or the device cannot run it.
Shader* GetDepthNormalsShader();
