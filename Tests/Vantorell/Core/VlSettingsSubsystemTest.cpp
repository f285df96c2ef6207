/*
 * Exercises the settings service through a game instance that each test builds for itself: single
 * setters, whole-record writes, loading at start-up, and saving to a slot. StartGame creates the
 * game instance, fetches the service and attaches a listener whose counter and last record show
 * what was announced. Tests about stored data put the slot in place before StartGame, because the
 * service reads it while the game instance initialises. After that, LoadSettings reports whether
 * the slot could be used, and a refused slot must leave both the settings and the event count
 * untouched.
 */
#include "Vantorell/Core/VlSettingsSubsystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "Platform/Config/ConfigFile.h"
#include "Platform/Config/GameUserSettings.h"
#include "Platform/Core/Log.h"
#include "Platform/SaveGame/SaveGameStore.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlSettingsSaveGame.h"

namespace
{
// Keeps a running count and a copy of the last record, so a test can tell a missing event from a
// repeated one and compare the announced values with the stored ones.
class UVlSettingsProbe : public UObject
{
    VL_OBJECT_BODY(UVlSettingsProbe, UObject)
public:
    void HandleChanged(const FVlSettings& Settings)
    {
        ++Count;
        Last = Settings;
    }
    int32_t Count = 0;
    FVlSettings Last;
};

// A valid save object of an unrelated class: it can be written to the settings slot without error,
// so a refusal must come from the check on what was read back.
class UVlNotSettingsSave : public USaveGame
{
    VL_SAVE_GAME_BODY(UVlNotSettingsSave, USaveGame, Note)
public:
    std::string Note = "otra cosa";
};

// NaN needs cases of its own: every ordered comparison with it is false, so a plain clamp to a
// range would let it through unchanged.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A project folder of its own, a game instance with the settings service and a listener.
class VlSettingsSubsystemTest : public ::testing::Test
{
protected:
    // Can be called again within a test, as the damaged-field cases do; the second call replaces
    // the game instance, the service pointer and the listener. It returns void because gtest's
    // ASSERT macros can only be used in functions that return nothing.
    void StartGame()
    {
        GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlSettingsSubsystem::StaticClass()});
        Settings = GetSettingsSubsystem(GameInstance.get());
        ASSERT_NE(Settings, nullptr);
        Probe = NewObject<UVlSettingsProbe>(nullptr);
        // Attached after Init, so whatever happens during start-up is not counted.
        // AStoredSlotLoadsAtStartUpWithinRanges depends on this when it expects a count of exactly
        // 1 after its explicit load.
        Settings->OnSettingsChanged.AddDynamic(Probe.get(), &UVlSettingsProbe::HandleChanged);
    }

    // Writes the record straight to the slot without passing through the service's setters, so
    // out-of-range values reach the file as given. Call it before StartGame if the start-up load
    // is to see them.
    void StoreSlot(const FVlSettings& Stored)
    {
        TUniqueObjectPtr<UVlSettingsSaveGame> Save = NewObject<UVlSettingsSaveGame>(nullptr);
        Save->Settings = Stored;
        ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(Save.get(), UVlSettingsSubsystem::SlotName, 0));
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the folder
    // outlives the game instance that works in it.
    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> GameInstance;
    // Not owned here; it comes from GameInstance and is valid only as long as that instance lives.
    UVlSettingsSubsystem* Settings = nullptr;
    TUniqueObjectPtr<UVlSettingsProbe> Probe;
};

TEST_F(VlSettingsSubsystemTest, SettersKeepRangesAndAnnounceEachChangeOnce)
{
    StartGame();
    struct FCase
    {
        const char* Call;
        // Plain function pointers suffice because the lambdas capture nothing; NaN is a constant
        // at namespace scope and needs no capture.
        void (*Apply)(UVlSettingsSubsystem&);
        bool (*Check)(const FVlSettings&);
    };
    // The cases run in order on one service, so each starts from the record the previous one left.
    // The field of view, for example, goes 90, 75, 80: the upper limit, the lower limit, then the
    // default for NaN.
    const FCase Cases[] = {
        {"SetFieldOfView(120)", [](UVlSettingsSubsystem& S) { S.SetFieldOfView(120.0f); },
         [](const FVlSettings& V) { return V.FieldOfView == 90.0f; }},
        {"SetFieldOfView(10)", [](UVlSettingsSubsystem& S) { S.SetFieldOfView(10.0f); },
         [](const FVlSettings& V) { return V.FieldOfView == 75.0f; }},
        {"SetFieldOfView(NaN) gives the default", [](UVlSettingsSubsystem& S) { S.SetFieldOfView(NaN); },
         [](const FVlSettings& V) { return V.FieldOfView == 80.0f; }},
        {"SetGraphicsQuality(7)", [](UVlSettingsSubsystem& S) { S.SetGraphicsQuality(7); },
         [](const FVlSettings& V) { return V.GraphicsQuality == 3; }},
        {"SetGraphicsQuality(-1)", [](UVlSettingsSubsystem& S) { S.SetGraphicsQuality(-1); },
         [](const FVlSettings& V) { return V.GraphicsQuality == 0; }},
        {"SetVolumes(2, -1, 0.5)", [](UVlSettingsSubsystem& S) { S.SetVolumes(2.0f, -1.0f, 0.5f); },
         [](const FVlSettings& V) { return V.MasterVolume == 1.0f && V.MusicVolume == 0.0f && V.EffectsVolume == 0.5f; }},
        {"SetVolumes with NaN gives the defaults", [](UVlSettingsSubsystem& S) { S.SetVolumes(NaN, 0.25f, NaN); },
         [](const FVlSettings& V) { return V.MasterVolume == 1.0f && V.MusicVolume == 0.25f && V.EffectsVolume == 1.0f; }},
        {"SetRigor(Implacable)", [](UVlSettingsSubsystem& S) { S.SetRigor(EVlRigor::Implacable); },
         [](const FVlSettings& V) { return V.Rigor == EVlRigor::Implacable; }},
        {"SetRigor outside the enumeration gives the default",
         [](UVlSettingsSubsystem& S) { S.SetRigor(static_cast<EVlRigor>(9)); },
         [](const FVlSettings& V) { return V.Rigor == EVlRigor::Realista; }},
        {"SetSubtitles(false)", [](UVlSettingsSubsystem& S) { S.SetSubtitles(false); },
         [](const FVlSettings& V) { return !V.bSubtitles; }},
        {"SetSpaceWeatherMode(Ultimos30Dias)",
         [](UVlSettingsSubsystem& S) { S.SetSpaceWeatherMode(EVlSpaceWeatherMode::Ultimos30Dias); },
         [](const FVlSettings& V) { return V.SpaceWeatherMode == EVlSpaceWeatherMode::Ultimos30Dias; }},
    };
    for (const FCase& Case : Cases)
    {
        // The counter is never reset between cases, so each one checks the increase and not the
        // total.
        const int32_t Before = Probe->Count;
        Case.Apply(*Settings);
        EXPECT_TRUE(Case.Check(Settings->GetSettings())) << Case.Call;
        EXPECT_EQ(Probe->Count, Before + 1) << Case.Call;
        EXPECT_TRUE(Case.Check(Probe->Last)) << Case.Call << ": the event carries the stored record";
    }
}

TEST_F(VlSettingsSubsystemTest, SetSettingsCopiesTheRecordWithinRanges)
{
    StartGame();
    FVlSettings Wanted;
    Wanted.AcademicLevel = EVlAcademicLevel::Imposible;
    Wanted.FieldOfView = 200.0f;
    Wanted.GraphicsQuality = 1;
    Wanted.MusicVolume = NaN;
    // A value outside the enumeration has no nearest neighbour to clamp to, so it falls back to
    // Ninguno, whereas the field of view of 200 is cut to its limit of 90.
    Wanted.ColorBlindMode = static_cast<EVlColorBlindMode>(200);
    Settings->SetSettings(Wanted);
    const FVlSettings Stored = Settings->GetSettings();
    EXPECT_EQ(Stored.AcademicLevel, EVlAcademicLevel::Imposible);
    EXPECT_EQ(Stored.FieldOfView, 90.0f);
    EXPECT_EQ(Stored.GraphicsQuality, 1);
    EXPECT_EQ(Stored.MusicVolume, 1.0f);
    EXPECT_EQ(Stored.ColorBlindMode, EVlColorBlindMode::Ninguno);
    // Five fields were given in one call, yet listeners hear of it once.
    EXPECT_EQ(Probe->Count, 1);
}

TEST_F(VlSettingsSubsystemTest, WithoutASlotTheDefaultsStandAndNothingIsRaised)
{
    StartGame();
    // Comparing the JSON text covers the whole written record in one go, without listing its
    // fields here.
    EXPECT_EQ(VlRecord::ToJsonString(Settings->GetSettings()), VlRecord::ToJsonString(FVlSettings{}));
    EXPECT_FALSE(Settings->LoadSettings());
    EXPECT_EQ(Probe->Count, 0);
}

TEST_F(VlSettingsSubsystemTest, AStoredSlotLoadsAtStartUpWithinRanges)
{
    FVlSettings Stored;
    Stored.FieldOfView = 60.0f;
    Stored.GraphicsQuality = 9;
    Stored.Rigor = EVlRigor::Relajado;
    // Must precede StartGame, since the first three expectations are about the load during
    // initialisation: 60 is raised to 75 and 9 lowered to 3.
    StoreSlot(Stored);
    StartGame();
    EXPECT_EQ(Settings->GetSettings().FieldOfView, 75.0f);
    EXPECT_EQ(Settings->GetSettings().GraphicsQuality, 3);
    EXPECT_EQ(Settings->GetRigor(), EVlRigor::Relajado);

    // The same slot again, this time with the listener attached, so the event can be seen to carry
    // the corrected 75 and not the stored 60.
    EXPECT_TRUE(Settings->LoadSettings());
    EXPECT_EQ(Probe->Count, 1);
    EXPECT_EQ(Probe->Last.FieldOfView, 75.0f);
}

TEST_F(VlSettingsSubsystemTest, SavedSettingsComeBack)
{
    StartGame();
    Settings->SetAcademicLevel(EVlAcademicLevel::Ingeniero);
    // Three different volumes, so that two of them swapped on the way to the slot or back would
    // show up in the comparison.
    Settings->SetVolumes(0.3f, 0.2f, 0.1f);
    ASSERT_TRUE(Settings->SaveSettings());
    const std::string Saved = VlRecord::ToJsonString(Settings->GetSettings());

    // Overwrites the values in memory first; otherwise the comparison would hold even if
    // LoadSettings did nothing.
    Settings->SetSettings(FVlSettings{});
    ASSERT_TRUE(Settings->LoadSettings());
    EXPECT_EQ(VlRecord::ToJsonString(Settings->GetSettings()), Saved);
    EXPECT_EQ(Settings->GetAcademicLevel(), EVlAcademicLevel::Ingeniero);
}

TEST_F(VlSettingsSubsystemTest, SlotsThatAreNotSettingsLeaveTheSettingsAlone)
{
    StartGame();
    Settings->SetGuideMode(EVlGuideMode::SinGuia);
    const int32_t EventsBefore = Probe->Count;

    TUniqueObjectPtr<UVlNotSettingsSave> Other = NewObject<UVlNotSettingsSave>(nullptr);
    ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(Other.get(), UVlSettingsSubsystem::SlotName, 0));
    EXPECT_FALSE(Settings->LoadSettings()) << "a slot of another class";
    // Replaces the slot written above. The class name is now the right one, so the refusal has to
    // come from the fields, which are an array and not an object.
    Tree.WriteFile("Saved/SaveGames/VlAjustes.sav", R"({"class":"UVlSettingsSaveGame","fields":[1]})");
    EXPECT_FALSE(Settings->LoadSettings()) << "no fields object at all";

    EXPECT_EQ(Settings->GetGuideMode(), EVlGuideMode::SinGuia);
    EXPECT_EQ(Probe->Count, EventsBefore);
}

TEST_F(VlSettingsSubsystemTest, AFieldThatDoesNotReadKeepsItsDefaultAndTheOthersLoad)
{
    struct FCase
    {
        const char* Why;
        const char* Damaged; // a member of the settings object that does not read
        const char* DroppedKey;
    };
    const FCase Cases[] = {
        {"an enumeration index past the end", R"("rigor":7)", "rigor"},
        {"an unknown enumerator", R"("guideMode":"Ninguna")", "guideMode"},
        {"text where a number goes", R"("fieldOfView":"ancho")", "fieldOfView"},
        {"a number where a switch goes", R"("bSubtitles":1)", "bSubtitles"},
        {"a fraction where a whole number goes", R"("graphicsQuality":1.5)", "graphicsQuality"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        // The damaged member sits between two good ones, which shows that reading goes on past it.
        // The first case gives the settings
        // {"academicLevel":"Ingeniero","rigor":7,"musicVolume":0.25}.
        Tree.WriteFile("Saved/SaveGames/VlAjustes.sav",
                       std::string(R"({"class":"UVlSettingsSaveGame","fields":{"settings":{"academicLevel":"Ingeniero",)") +
                           Case.Damaged + R"(,"musicVolume":0.25}}})");
        // Has to exist before StartGame, because the warning is logged during the start-up load.
        FLogCapture Log(false);
        StartGame();
        EXPECT_EQ(Settings->GetAcademicLevel(), EVlAcademicLevel::Ingeniero);
        EXPECT_EQ(Settings->GetSettings().MusicVolume, 0.25f);
        const FVlSettings Defaults;
        // Five default checks fit every case: one of these fields is damaged and the other four
        // are absent from the file, and both lead to the default.
        EXPECT_EQ(Settings->GetRigor(), Defaults.Rigor);
        EXPECT_EQ(Settings->GetGuideMode(), Defaults.GuideMode);
        EXPECT_EQ(Settings->GetSettings().FieldOfView, Defaults.FieldOfView);
        EXPECT_EQ(Settings->GetSettings().bSubtitles, Defaults.bSubtitles);
        EXPECT_EQ(Settings->GetSettings().GraphicsQuality, Defaults.GraphicsQuality);
        EXPECT_TRUE(Log.Contains(std::string("Ajustes: el campo '") + Case.DroppedKey +
                                     "' no se pudo leer; se usa su valor por defecto.",
                                 ELogVerbosity::Warning));
    }
}

TEST_F(VlSettingsSubsystemTest, AStoredNaNBecomesTheDefault)
{
    // JSON has no NaN, so null stands in its place. The valid effects volume shows that the rest
    // of the record was still read.
    Tree.WriteFile("Saved/SaveGames/VlAjustes.sav",
                   R"({"class":"UVlSettingsSaveGame","fields":{"settings":{"fieldOfView":null,"musicVolume":null,)"
                   R"("effectsVolume":0.5}}})");
    StartGame();
    EXPECT_EQ(Settings->GetSettings().FieldOfView, 80.0f);
    EXPECT_EQ(Settings->GetSettings().MusicVolume, 1.0f);
    EXPECT_EQ(Settings->GetSettings().EffectsVolume, 0.5f);
}

TEST_F(VlSettingsSubsystemTest, AFailedWriteReportsFalse)
{
    StartGame();
    // A file where the slot folder should be.
    Tree.WriteFile("Saved/SaveGames", "");
    EXPECT_FALSE(Settings->SaveSettings());
}

TEST_F(VlSettingsSubsystemTest, GraphicsQualityIsStoredInTheUserSettingsWhenApplied)
{
    StartGame();
    Settings->SetGraphicsQuality(1);
    Settings->ApplyGraphicsQuality();
    EXPECT_EQ(FGameUserSettings::Get().GetOverallScalabilityLevel(), 1);

    FConfigFile Ini;
    ASSERT_TRUE(Ini.Read(FGameUserSettings::UserSettingsIniPath()));
    // Changes the level in memory to 3, so that the 1 expected after LoadSettings can only have
    // come from the file.
    FGameUserSettings::Get().SetOverallScalabilityLevel(3);
    FGameUserSettings::Get().LoadSettings();
    EXPECT_EQ(FGameUserSettings::Get().GetOverallScalabilityLevel(), 1);
}
} // namespace
