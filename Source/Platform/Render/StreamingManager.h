#pragma once

// Texture streaming, as code that waits for sharp textures before filming asks about it. The
// renderer keeps no streaming pool (what it draws it loads whole), so nothing ever waits to
// stream: StreamAllResources has nothing to do and no resource is left wanting.

#include <cstdint>

class IStreamingManager
{
public:
    static IStreamingManager& Get()
    {
        static IStreamingManager Manager;
        return Manager;
    }

    // Loads whatever is still streaming, waiting at most TimeLimitSeconds (0: no limit).
    void StreamAllResources(float TimeLimitSeconds = 0.0f) {}
    // Resources that still want to stream in.
    int32_t GetNumWantingResources() const { return 0; }
};
