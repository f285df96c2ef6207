/*
 * Keeps settings records within their limits and reads them from JSON without letting one bad
 * field spoil the rest. The two steps are separate: ReadEachField checks only that a value
 * converts, so a number outside its range stays until Sanitize is applied to the result.
 */
#include "Vantorell/Core/VlSettings.h"

#include <algorithm>
#include <cmath>

namespace VlSettingsRange
{
namespace
{
template <typename E>
E ValidOr(E Value, E Default)
{
    return VlEnum::IsValid(Value) ? Value : Default;
}
} // namespace

float ClampOr(float Value, float Min, float Max, float Default)
{
    // NaN is tested first because std::clamp's comparisons are all false for it and would let it
    // through. Other values go to the nearest limit: a field of view of 120 becomes 90.
    return std::isnan(Value) ? Default : std::clamp(Value, Min, Max);
}

FVlSettings Sanitize(const FVlSettings& Settings)
{
    const FVlSettings Defaults;
    FVlSettings Result = Settings;
    Result.AcademicLevel = ValidOr(Settings.AcademicLevel, Defaults.AcademicLevel);
    Result.Rigor = ValidOr(Settings.Rigor, Defaults.Rigor);
    Result.GuideMode = ValidOr(Settings.GuideMode, Defaults.GuideMode);
    Result.ColorBlindMode = ValidOr(Settings.ColorBlindMode, Defaults.ColorBlindMode);
    Result.SpaceWeatherMode = ValidOr(Settings.SpaceWeatherMode, Defaults.SpaceWeatherMode);
    Result.FieldOfView = ClampOr(Settings.FieldOfView, MinFieldOfView, MaxFieldOfView, Defaults.FieldOfView);
    Result.GraphicsQuality = std::clamp(Settings.GraphicsQuality, MinGraphicsQuality, MaxGraphicsQuality);
    Result.MasterVolume = ClampOr(Settings.MasterVolume, MinVolume, MaxVolume, Defaults.MasterVolume);
    Result.MusicVolume = ClampOr(Settings.MusicVolume, MinVolume, MaxVolume, Defaults.MusicVolume);
    Result.EffectsVolume = ClampOr(Settings.EffectsVolume, MinVolume, MaxVolume, Defaults.EffectsVolume);
    return Result;
}

bool ReadEachField(const VlJson::FValue& Json, FVlSettings& Out, std::vector<std::string>& OutDropped)
{
    if (!Json.is_object())
    {
        return false;
    }
    FVlSettings Read;
    std::apply(
        [&](const auto&... Fields) {
            (
                [&] {
                    const std::string Key = VlRecord::JsonKey(Fields.Name);
                    const VlJson::FValue* Member = VlJson::Find(Json, Key);
                    if (Member == nullptr)
                    {
                        // A missing key keeps its default and is not listed as dropped, so a slot
                        // without that field still loads quietly.
                        return;
                    }
                    // Conversion works on a copy, so a failed one cannot leave a half-written
                    // value in Read.
                    auto Value = Read.*(Fields.Member);
                    if (VlRecord::FromJson(*Member, Value))
                    {
                        Read.*(Fields.Member) = Value;
                    }
                    else
                    {
                        OutDropped.push_back(Key);
                    }
                }(),
                ...);
        },
        VlRecordFields(static_cast<const FVlSettings*>(nullptr)));
    // Out is replaced whole, so fields that were missing or dropped end at their defaults, not at
    // what Out held before.
    Out = Read;
    return true;
}
} // namespace VlSettingsRange
