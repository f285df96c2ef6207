#pragma once

// What each graphics-quality level (0 low to 3 highest) costs the world picture: the sun's shadow
// map size and reach, and the resolution scale of the 3D picture (post-process scales it up to the
// target; the interface is always drawn at full size).

#include <algorithm>
#include <array>
#include <cstdint>

struct FVlRenderQuality
{
    int32_t ShadowMapSize = 2048;
    // The small map that moving casters (the rover) are drawn into every frame.
    int32_t MovingShadowMapSize = 1024;
    float ShadowDistanceCm = 9000.0f;
    float ResolutionScale = 1.0f;

    static FVlRenderQuality ForLevel(int32_t Level)
    {
        static constexpr std::array<FVlRenderQuality, 4> Levels{{
            {1024, 512, 5000.0f, 0.5f},
            {1536, 512, 7000.0f, 0.6f},
            {2048, 512, 9000.0f, 0.67f},
            {4096, 1024, 12000.0f, 1.0f},
        }};
        return Levels[static_cast<size_t>(std::clamp(Level, 0, 3))];
    }
};
