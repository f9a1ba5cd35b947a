// Shared between the scripted twin's files only.
#pragma once

#include "platform/script/script.h"

namespace script {
void recordBox(const Box& box);
DWORD readTick();
} // namespace script
