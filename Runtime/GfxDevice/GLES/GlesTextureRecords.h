#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"
#include "Runtime/GfxDevice/TextureID.h"

// What the texture-id map holds for a texture of the GLES device: its GL name and the barrier
// counter value of its last shader write through an image unit (0: never written so).
struct GlesTextureRecord
{
    GLuint name = 0;
    uint64_t writeStamp = 0;
};

// The record of the id, or null.
GlesTextureRecord* FindGlesTextureRecord(TextureID texture);
// The GL name recorded for the id, 0 when there is none.
GLuint FindGlesTextureName(TextureID texture);
// Records the GL name for the id (making the map when needed). An id already recorded keeps its
// record and stamp and takes the new name. Null for the ids the map cannot hold.
GlesTextureRecord* RecordGlesTextureName(TextureID texture, GLuint name);
// Removes the id's record and gives back the GL name it held (0 when there was none).
GLuint EraseGlesTextureRecord(TextureID texture);
