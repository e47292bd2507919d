#pragma once

class GlesApi;
struct GraphicsCaps;
struct GraphicsCapsGLES;

// Fills the caps record for the GLES device at the given effective level: everything but the
// format tables (DetectTextureFormatCapsGLES). Called once, by GlesApi::Init, with the entry
// points loaded and the context current.
void DetectGraphicsCapsGLES(GlesApi& api, GraphicsCaps& caps, int level);
// The format tables and the depth and shadow flags that go with them.
void DetectTextureFormatCapsGLES(GlesApi& api, GraphicsCaps& caps);

// 50 for levels 3 to 5 and 12 to 15; 40 for level 2 and 7 to 11; 30 otherwise.
int ShaderCapsForLevel(int level);
bool HasTextureStorage(const GlesApi& api);
bool HasDepthStencilTextures(const GlesApi& api, const GraphicsCaps& caps);
// Whether program binaries are cached on disk for this device.
bool InitProgramBinaryCache(GlesApi& api);

// The GLES section the detection wrote (null before any detection).
GraphicsCapsGLES* GetGraphicsCapsGLES();
