#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"

class GlesApi;
struct GraphicsCaps;

// The GLES device's view of the engine's texture formats (numbered as the texture system numbers
// them) and render-texture formats: GL internal formats, transfer formats and types, and which of
// them the GPU takes as they are. Render thread only, after DetectTextureFormatCapsGLES.

// 0 for render-texture formats without a colour format (depth, shadow map, default, 10, 21).
GLenum RenderTextureFormatToGLES(int renderTextureFormat);
// 0 for formats without a GL form; formats 5 and 8 are converted before translation.
GLenum TextureFormatToGLES(int textureFormat, bool sRGB, const GraphicsCaps& caps);
GLenum GlesTransferFormat(GLenum glFormat);
GLenum GlesTransferType(GLenum glFormat, const GraphicsCaps& caps);
// The internal format argument of glTexImage2D / glTexImage3D on this device.
GLenum GlesTexImageInternalFormat(GLenum glFormat, const GraphicsCaps& caps);
bool IsCompressedGLFormat(GLenum glFormat);
// The smallest level side in texels: 16 and 8 for PVRTC, 4 for other compressed formats, 2 otherwise.
int MinimumLevelSize(GLenum glFormat, int dimension);
// Inverses of the tables: texture format 4 and render-texture format 0 for GL formats outside them.
int GLFormatToTextureFormat(GLenum glFormat);
int GLFormatToRenderTextureFormat(GLenum glFormat);
// Whether immutable storage can hold the format.
bool CanUseTextureStorage(GLenum glFormat, const GraphicsCaps& caps);

// Makes immutable storage for the texture bound on the active unit (dimension 2 2D, 3 3D, 4 cube)
// where the device and format allow it, and returns the number of levels the texture has: a chain
// of at least two levels stops at the format's minimum level size (2 x 2 uncompressed, 4 x 4 for
// block formats). Without immutable storage, or when the texture already has it, the requested count.
int AllocateTextureStorageGLES(GlesApi& api, int dimension, GLenum glFormat, int width, int height, int depth,
                               int requestedLevels);

// Whether a compressed texture format must be decoded on the CPU because the GPU cannot sample it.
// PVRTC, DXT, ETC1 and ATC print a warning each time; EAC, ETC2 and ASTC are decoded silently.
bool NeedsDecompression(int textureFormat, const GraphicsCaps& caps);
// The format a texture goes up as: 4 (RGBA32) for decompressed formats, and the stand-ins of
// formats the device does not take (2 -> 13, 5 -> 4, 8 -> 3; 6 and 14 -> 4 when unsupported).
int ChooseUploadFormat(int textureFormat, const GraphicsCaps& caps);

// Whether a 16 x 16 texture of the render-texture format makes a complete framebuffer. Leaves no
// framebuffer or texture bound and deletes both.
bool TestRenderTextureFormatGLES(GlesApi& api, int renderTextureFormat);
