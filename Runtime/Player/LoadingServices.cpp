#include "Runtime/Player/LoadingServices.h"

void UploadPendingTextures() {}
