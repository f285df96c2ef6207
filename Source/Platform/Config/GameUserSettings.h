#pragma once

// The machine user's own settings, kept in the user-settings ini
// ("<project>/Saved/Config/GameUserSettings.ini"), apart from any saved game. The viewport's world
// renderer takes the quality level at every frame it draws (shadow-map size, resolution scale).

#include <cstdint>
#include <string>

class FGameUserSettings
{
public:
    static constexpr int32_t MaxScalabilityLevel = 3;

    // The process's settings, read from the ini on first use.
    static FGameUserSettings& Get();

    static std::string UserSettingsIniPath();

    // Overall quality 0 (low) to 3 (epic); other values are clamped.
    void SetOverallScalabilityLevel(int32_t Level);
    int32_t GetOverallScalabilityLevel() const { return OverallScalabilityLevel; }

    // Makes the settings current and writes them to the ini at once. Command-line overrides are
    // not read, whatever the flag says: the game passes false.
    bool ApplySettings(bool bCheckForCommandLineOverrides);

    // Rereads the ini (for tests that switch project folders).
    void LoadSettings();

private:
    int32_t OverallScalabilityLevel = MaxScalabilityLevel;
};
