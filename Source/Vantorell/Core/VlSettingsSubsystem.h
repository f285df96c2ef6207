#pragma once

// UVlSettingsSubsystem keeps the player's settings for the whole process. It loads them from the
// slot "VlAjustes" at start-up, keeps every field in its range, raises OnSettingsChanged with the
// whole record after every change, and writes the slot only when the menus call SaveSettings.
// Settings are not part of a saved game. Game thread only.

#include <cstdint>

#include "Platform/Core/Delegates.h"
#include "Platform/Core/GameInstance.h"
#include "Vantorell/Core/VlSettings.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnSettingsChanged, const FVlSettings&, Settings);

class UVlSettingsSubsystem : public UGameInstanceSubsystem
{
    VL_OBJECT_BODY(UVlSettingsSubsystem, UGameInstanceSubsystem)
public:
    static constexpr const char* SlotName = "VlAjustes";
    static constexpr int32_t UserIndex = 0;

    // Loads the slot; no dependencies on other services.
    void Initialize(FSubsystemCollectionBase& Collection) override;

    FVlSettings GetSettings() const { return Settings; }
    EVlAcademicLevel GetAcademicLevel() const { return Settings.AcademicLevel; }
    EVlRigor GetRigor() const { return Settings.Rigor; }
    EVlGuideMode GetGuideMode() const { return Settings.GuideMode; }

    // Each setter changes its field (clamped where the field has a range), then raises
    // OnSettingsChanged once. Nothing is written to disk.
    void SetSettings(const FVlSettings& NewSettings);
    void SetAcademicLevel(EVlAcademicLevel Level);
    void SetRigor(EVlRigor NewRigor);
    void SetGuideMode(EVlGuideMode Mode);
    void SetFieldOfView(float Degrees);
    void SetSubtitles(bool bEnabled);
    void SetReducedMotion(bool bEnabled);
    void SetCameraEffects(bool bEnabled);
    void SetAllowNetworkUpdate(bool bAllowed);
    void SetColorBlindMode(EVlColorBlindMode Mode);
    void SetSpaceWeatherMode(EVlSpaceWeatherMode Mode);
    // Not applied to the graphics until ApplyGraphicsQuality.
    void SetGraphicsQuality(int32_t Quality);
    void SetVolumes(float Master, float Music, float Effects);

    // Stores GraphicsQuality as the machine user's overall quality level and applies it.
    void ApplyGraphicsQuality();

    // Reads the slot: when it holds settings, takes them (ranges applied) and raises
    // OnSettingsChanged; a field that does not read keeps its default and is named in a warning.
    // False, with the settings unchanged and nothing raised, when the slot is missing, unreadable
    // or of another class.
    bool LoadSettings();

    // Writes the current settings to the slot; the store's result.
    bool SaveSettings();

    FVlOnSettingsChanged OnSettingsChanged;

private:
    // Applies the ranges to Updated, keeps it and announces it.
    void Commit(const FVlSettings& Updated);
    template <typename FChange>
    void Modify(FChange&& Change);

    FVlSettings Settings;
};

// The game instance's settings service, or null.
UVlSettingsSubsystem* GetSettingsSubsystem(const UGameInstance* GameInstance);
