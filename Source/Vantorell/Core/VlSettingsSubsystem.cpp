/*
 * Holds the live settings and passes each change through Commit, which brings the record into
 * range, stores it and broadcasts it. Single-field setters reach Commit through Modify, while
 * SetSettings and LoadSettings hand it a whole record. Writing the slot and applying the graphics
 * level are separate calls that use whatever Settings holds at that moment.
 */
#include "Vantorell/Core/VlSettingsSubsystem.h"

#include "Platform/Config/GameUserSettings.h"
#include "Platform/SaveGame/SaveGameStore.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlSettingsSaveGame.h"

void UVlSettingsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    LoadSettings();
}

void UVlSettingsSubsystem::Commit(const FVlSettings& Updated)
{
    // Sanitizing comes before the broadcast so listeners receive the values actually kept:
    // SetFieldOfView(120) stores and announces 90. The broadcast also goes out when the new record
    // equals the old one.
    Settings = VlSettingsRange::Sanitize(Updated);
    OnSettingsChanged.Broadcast(Settings);
}

template <typename FChange>
void UVlSettingsSubsystem::Modify(FChange&& Change)
{
    // The edit is made on a copy, so Settings itself never holds a value that has not been through
    // Sanitize.
    FVlSettings Updated = Settings;
    Change(Updated);
    Commit(Updated);
}

void UVlSettingsSubsystem::SetSettings(const FVlSettings& NewSettings)
{
    Commit(NewSettings);
}

void UVlSettingsSubsystem::SetAcademicLevel(EVlAcademicLevel Level)
{
    Modify([&](FVlSettings& Updated) { Updated.AcademicLevel = Level; });
}

void UVlSettingsSubsystem::SetRigor(EVlRigor NewRigor)
{
    Modify([&](FVlSettings& Updated) { Updated.Rigor = NewRigor; });
}

void UVlSettingsSubsystem::SetGuideMode(EVlGuideMode Mode)
{
    Modify([&](FVlSettings& Updated) { Updated.GuideMode = Mode; });
}

void UVlSettingsSubsystem::SetFieldOfView(float Degrees)
{
    Modify([&](FVlSettings& Updated) { Updated.FieldOfView = Degrees; });
}

void UVlSettingsSubsystem::SetSubtitles(bool bEnabled)
{
    Modify([&](FVlSettings& Updated) { Updated.bSubtitles = bEnabled; });
}

void UVlSettingsSubsystem::SetReducedMotion(bool bEnabled)
{
    Modify([&](FVlSettings& Updated) { Updated.bReducedMotion = bEnabled; });
}

void UVlSettingsSubsystem::SetCameraEffects(bool bEnabled)
{
    Modify([&](FVlSettings& Updated) { Updated.bCameraEffects = bEnabled; });
}

void UVlSettingsSubsystem::SetAllowNetworkUpdate(bool bAllowed)
{
    Modify([&](FVlSettings& Updated) { Updated.bAllowNetworkUpdate = bAllowed; });
}

void UVlSettingsSubsystem::SetColorBlindMode(EVlColorBlindMode Mode)
{
    Modify([&](FVlSettings& Updated) { Updated.ColorBlindMode = Mode; });
}

void UVlSettingsSubsystem::SetSpaceWeatherMode(EVlSpaceWeatherMode Mode)
{
    Modify([&](FVlSettings& Updated) { Updated.SpaceWeatherMode = Mode; });
}

void UVlSettingsSubsystem::SetGraphicsQuality(int32_t Quality)
{
    Modify([&](FVlSettings& Updated) { Updated.GraphicsQuality = Quality; });
}

void UVlSettingsSubsystem::SetVolumes(float Master, float Music, float Effects)
{
    // One Modify for all three volumes gives listeners a single event, with no mix of old and new
    // levels in between.
    Modify([&](FVlSettings& Updated) { Updated.MasterVolume = Master; Updated.MusicVolume = Music; Updated.EffectsVolume = Effects; });
}

void UVlSettingsSubsystem::ApplyGraphicsQuality()
{
    FGameUserSettings& UserSettings = FGameUserSettings::Get();
    UserSettings.SetOverallScalabilityLevel(Settings.GraphicsQuality);
    UserSettings.ApplySettings(false);
}

bool UVlSettingsSubsystem::LoadSettings()
{
    // A slot that does not exist is an ordinary case and returns without a warning; the defaults
    // set in FVlSettings stay in force.
    if (!FSaveGameStore::DoesSaveGameExist(SlotName, UserIndex))
    {
        return false;
    }
    TUniqueObjectPtr<USaveGame> Loaded = FSaveGameStore::LoadGameFromSlot(SlotName, UserIndex, this);
    // Stored points into the object Loaded owns, so Loaded has to stay alive until the commit
    // below.
    const UVlSettingsSaveGame* Stored = Cast<UVlSettingsSaveGame>(Loaded.get());
    if (Stored == nullptr)
    {
        UE_LOG(LogVantorell, Warning, "Ajustes: la ranura %s no se pudo leer; se usan los ajustes por defecto.", SlotName);
        return false;
    }
    for (const std::string& Field : Stored->DroppedFields)
    {
        UE_LOG(LogVantorell, Warning, "Ajustes: el campo '%s' no se pudo leer; se usa su valor por defecto.",
               Field.c_str());
    }
    // Commit is needed here because a stored number can convert and still be out of range: a
    // master volume of 3 becomes 1.
    Commit(Stored->Settings);
    return true;
}

bool UVlSettingsSubsystem::SaveSettings()
{
    TUniqueObjectPtr<UVlSettingsSaveGame> ToSave = NewObject<UVlSettingsSaveGame>(this);
    ToSave->Settings = Settings;
    return FSaveGameStore::SaveGameToSlot(ToSave.get(), SlotName, UserIndex);
}

UVlSettingsSubsystem* GetSettingsSubsystem(const UGameInstance* GameInstance)
{
    return UGameInstance::GetSubsystem<UVlSettingsSubsystem>(GameInstance);
}
