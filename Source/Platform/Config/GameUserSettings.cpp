/*
 * Holds the quality level in one shared object, loaded on first use and written through
 * FConfigFile when applied.
 */
#include "Platform/Config/GameUserSettings.h"

#include <algorithm>
#include <string>

#include "Platform/Config/ConfigFile.h"
#include "Platform/Files/Paths.h"

namespace
{
constexpr const char* Section = "ScalabilityGroups";
constexpr const char* OverallKey = "OverallScalabilityLevel";
} // namespace

FGameUserSettings& FGameUserSettings::Get()
{
    static FGameUserSettings Settings = [] {
        FGameUserSettings Loaded;
        Loaded.LoadSettings();
        return Loaded;
    }();
    return Settings;
}

std::string FGameUserSettings::UserSettingsIniPath()
{
    return FPaths::ProjectSavedDir() + "Config/GameUserSettings.ini";
}

void FGameUserSettings::SetOverallScalabilityLevel(int32_t Level)
{
    OverallScalabilityLevel = std::clamp(Level, 0, MaxScalabilityLevel);
}

bool FGameUserSettings::ApplySettings(bool bCheckForCommandLineOverrides)
{
    // Other lines of the ini survive. If writing fails, the result is false but the level in
    // memory stays.
    return FConfigFile::WriteValue(UserSettingsIniPath(), Section, OverallKey,
                                   std::to_string(OverallScalabilityLevel));
}

void FGameUserSettings::LoadSettings()
{
    FConfigFile File;
    // GetInt leaves this default alone when the key is absent, so a missing file or key means
    // level 3; a stored 7 is clamped to 3 below.
    int32_t Level = MaxScalabilityLevel;
    if (File.Read(UserSettingsIniPath()))
    {
        File.GetInt(Section, OverallKey, Level);
    }
    SetOverallScalabilityLevel(Level);
}
