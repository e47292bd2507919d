#include "Runtime/GfxDevice/GLES/GlesCaps.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// The format tables keep the caps record's defaults until format detection is built.
void DetectTextureFormatCapsGLES(GlesApi&, GraphicsCaps&) {}

// Program binaries are not cached yet: every program is compiled from source.
bool InitProgramBinaryCache(GlesApi&) { return false; }
