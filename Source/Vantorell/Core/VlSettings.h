#pragma once

// The player's settings, passed by value. Fields in the order they are saved, with their defaults.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlTypes.h"

struct FVlSettings
{
    EVlAcademicLevel AcademicLevel = EVlAcademicLevel::Cadete;
    EVlRigor Rigor = EVlRigor::Realista;
    EVlGuideMode GuideMode = EVlGuideMode::Completa;
    float FieldOfView = 80.0f; // degrees, kept in [MinFieldOfView, MaxFieldOfView]
    bool bSubtitles = true;
    bool bReducedMotion = false;
    EVlColorBlindMode ColorBlindMode = EVlColorBlindMode::Ninguno;
    bool bCameraEffects = true;
    int32_t GraphicsQuality = 2; // 0 (low) to 3
    EVlSpaceWeatherMode SpaceWeatherMode = EVlSpaceWeatherMode::Historico2017;
    bool bAllowNetworkUpdate = true;
    float MasterVolume = 1.0f; // 0 to 1, as are the other two volumes
    float MusicVolume = 1.0f;
    float EffectsVolume = 1.0f;

    VL_RECORD(FVlSettings, AcademicLevel, Rigor, GuideMode, FieldOfView, bSubtitles, bReducedMotion, ColorBlindMode,
              bCameraEffects, GraphicsQuality, SpaceWeatherMode, bAllowNetworkUpdate, MasterVolume, MusicVolume,
              EffectsVolume)
};

namespace VlSettingsRange
{
inline constexpr float MinFieldOfView = 75.0f;
inline constexpr float MaxFieldOfView = 90.0f;
inline constexpr int32_t MinGraphicsQuality = 0;
inline constexpr int32_t MaxGraphicsQuality = 3;
inline constexpr float MinVolume = 0.0f;
inline constexpr float MaxVolume = 1.0f;

// Value clamped to [Min, Max]; a NaN gives Default, since no comparison can place it.
float ClampOr(float Value, float Min, float Max, float Default);

// Every range of the settings applied: field of view, graphics quality and the three volumes
// clamped (NaN to the field's default), and an enumeration value outside its type reset to the
// field's default.
FVlSettings Sanitize(const FVlSettings& Settings);

// Reads a settings object field by field, so that one damaged field costs only itself: every field
// that reads is taken, one of the wrong kind (or an unknown enumerator) keeps its default and its
// key is added to OutDropped. False, with nothing read, when Json is not an object.
bool ReadEachField(const VlJson::FValue& Json, FVlSettings& Out, std::vector<std::string>& OutDropped);
} // namespace VlSettingsRange
