#pragma once
// Packing: linking a batch of procedural materials into one engine handle with the kit's linker.
#include <vector>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"

class ProceduralMaterial;

// Worker thread (or, for a batch of one, wherever the inputs mutex is held).
void PackSubstances(const std::vector<ProceduralMaterial*>& batch);
// Declares each texture of the material as a shuffled output; the linker's error code (0: done).
unsigned int ShuffleOutputs(SubstanceLinkerHandle* handle, ProceduralMaterial* material);
// Linker callback slot 4: kind 0 renames an output of the material being linked, kind 1 an input.
void OnLinkerIdentifierCollision(SubstanceLinkerHandle* handle, unsigned int kind, unsigned int oldIdentifier,
                                 unsigned int newIdentifier);
// The linker output format code of a texture format code.
unsigned int SubstanceOutputFormatFor(int textureFormatCode);
// The channel map of a texture's shuffled output, from its current identifier c.
struct SubstanceChannelMap;
class ProceduralTexture;
SubstanceChannelMap MakeSubstanceChannelMap(const ProceduralTexture& texture, unsigned int current);
