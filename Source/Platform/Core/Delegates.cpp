#include "Platform/Core/Delegates.h"

FDelegateHandle::FDelegateHandle(EGenerateNewHandleType)
{
    // Game thread only, so a plain counter is enough; 64 bits never wrap in practice.
    static uint64_t LastId = 0;
    Id = ++LastId;
}
