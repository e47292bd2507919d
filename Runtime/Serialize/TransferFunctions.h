#pragma once
// Everything a class's transfer routine is instantiated with: include it in the .cpp that holds the
// routine and IMPLEMENT_TRANSFER_PASSES.
#include "Runtime/Serialize/ObjectReferenceHooks.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SerializedReader.h"
#include "Runtime/Serialize/SerializedWriter.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTreeReader.h"
