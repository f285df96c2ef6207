#include "Vantorell/UI/VlFlow.h"

#include "Platform/Config/CommandLine.h"
#include "Platform/Config/GameUserSettings.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/SaveGame/SaveGameStore.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldHost.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlGameServices.h"
#include "Vantorell/Core/VlSaveGame.h"
#include "Vantorell/Core/VlSettingsSaveGame.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlStyle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{
constexpr const char* EmptyLevel = R"({"Actors": []})";

// A game instance with every service, in a project of its own whose content folder holds the
// maps a test asks for.
class VlFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FTSTicker::GetCoreTicker().Reset();
        FCommandLine::Set("");
        Game->Init(VlGameServices::GetServiceClasses());
        Loop.SetFixedDeltaSeconds(1.0f / 60.0f);
    }

    void TearDown() override
    {
        Host.reset();
        Game.reset();
        FCommandLine::Set("");
        FTSTicker::GetCoreTicker().Reset();
        ApplyColorBlindPalette(EVlColorBlindMode::Ninguno);
    }

    void AddMap(const std::string& Package)
    {
        Tree.WriteFile("Content" + Package.substr(std::string("/Game").size()) + ".json", EmptyLevel);
    }

    // A running map that travel can leave.
    UWorld* StartOn(const std::string& Package = "/Game/Maps/L_Inicio")
    {
        AddMap(Package);
        Host = std::make_unique<FWorldHost>(Game.get());
        Host->Attach(Loop);
        EXPECT_TRUE(Host->Browse(Package));
        return Host->GetWorld();
    }

    UVlSettingsSubsystem* Settings() const { return GetSettingsSubsystem(Game.get()); }

    void WriteSave(const std::string& Slot, FName Chapter)
    {
        TUniqueObjectPtr<UVlSaveGame> Save = NewObject<UVlSaveGame>(nullptr);
        Save->ChapterId = Chapter;
        Save->SavedAtUtc = FDateTime(2037, 3, 5, 14, 7, 30);
        Save->Description = FText::FromString("La antena · c12_05_izado");
        ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(Save.get(), Slot, 0));
    }

    FVlTempTree Tree;
    // The story service says once per game instance that this project has no story texts.
    FLogCapture Quiet{false};
    FFrameLoop Loop;
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    std::unique_ptr<FWorldHost> Host;
};
} // namespace

TEST_F(VlFlowTest, ChapterMapsPreferTheOverrideThenTheFirstPackageThatExists)
{
    const struct
    {
        const char* CommandLine;
        std::vector<std::string> Maps;
        const char* Chapter;
        const char* Expected;
        const char* Why;
    } Cases[] = {
        {"", {"/Game/Maps/L_Redaved_Cap12"}, "cap12", "/Game/Maps/L_Redaved_Cap12", "the game's map"},
        {"", {"/Game/Maps/L_Redaved_Cap12", "/Game/Maps/Pruebas/L_PruebaRevu"}, "cap12",
         "/Game/Maps/Pruebas/L_PruebaRevu", "a test map of the rover comes first"},
        {"", {"/Game/Maps/L_Habitat_Cap24", "/Game/Maps/Pruebas/L_PruebaHabitat"}, "cap24",
         "/Game/Maps/L_Habitat_Cap24", "the habitat comes before its test map"},
        {"", {"/Game/Maps/Pruebas/L_PruebaHabitat"}, "CAP24", "/Game/Maps/Pruebas/L_PruebaHabitat",
         "ids compare without case"},
        {"", {}, "cap12", "/Game/Maps/L_Redaved_Cap12", "nothing exists: still a map"},
        {"", {}, "cap24", "/Game/Maps/L_Habitat_Cap24", "nothing exists: still a map"},
        {"-windowed VlMapaCap12=/Game/Maps/L_Otro", {"/Game/Maps/L_Redaved_Cap12"}, "cap12", "/Game/Maps/L_Otro",
         "an override is taken whole even when missing"},
        {"VlMapaCap12=/Game/Maps/L_Otro", {}, "cap24", "/Game/Maps/L_Habitat_Cap24",
         "another chapter's override does not apply"},
        {"", {}, "cap99", "/Game/Maps/L_Menu", "any other id plays the menu"},
        {"VlMapaMenu=/Game/Maps/L_MenuB", {}, "", "/Game/Maps/L_MenuB", "the menu's override"},
    };
    for (const auto& Case : Cases)
    {
        std::filesystem::remove_all(Tree.Path("Content/Maps"));
        for (const std::string& Map : Case.Maps)
        {
            AddMap(Map);
        }
        FCommandLine::Set(Case.CommandLine);
        EXPECT_EQ(VlFlow::GetChapterMap(FName(Case.Chapter)), Case.Expected) << Case.Why;
    }
    FCommandLine::Set("");
    EXPECT_EQ(VlFlow::GetMenuMap(), "/Game/Maps/L_Menu");
}

TEST_F(VlFlowTest, ChapterTwelveLeadsToChapterTwentyFourAndThatToNothing)
{
    EXPECT_EQ(VlFlow::GetNextChapter("cap12"), FName("cap24"));
    EXPECT_TRUE(VlFlow::GetNextChapter("cap24").IsNone());
    EXPECT_TRUE(VlFlow::GetNextChapter(NAME_None).IsNone());
}

TEST_F(VlFlowTest, TravelCarriesTheChapterAndTheSlotToTheNextMap)
{
    const struct
    {
        const char* Slot;
        const char* Options;
    } Cases[] = {
        {"VlRanura2", "VlCapitulo=cap24?VlCargar=VlRanura2"},
        {"", "VlCapitulo=cap24"},
    };
    AddMap("/Game/Maps/L_Habitat_Cap24");
    for (const auto& Case : Cases)
    {
        UWorld* World = StartOn();
        FLogCapture Log(false);
        ASSERT_TRUE(VlFlow::TravelToChapter(World, "cap24", Case.Slot));
        EXPECT_EQ(Host->GetWorld(), World) << "the map changes at the next frame";
        Loop.TickFrame();
        EXPECT_EQ(Host->GetWorld()->GetMapPackage(), "/Game/Maps/L_Habitat_Cap24");
        EXPECT_EQ(Host->GetWorld()->GetUrlOptions(), Case.Options);
        EXPECT_TRUE(Log.Contains(std::string("Flujo: viajar a /Game/Maps/L_Habitat_Cap24 (") + Case.Options + ")",
                                 ELogVerbosity::Display));
    }
}

TEST_F(VlFlowTest, WithoutAWorldThatCanTravelNothingHappens)
{
    FLogCapture Log(false);
    EXPECT_FALSE(VlFlow::TravelToChapter(nullptr, "cap12", {}));
    EXPECT_FALSE(VlFlow::GoToMenu(nullptr));
    EXPECT_FALSE(VlFlow::LoadSlotAndTravel(nullptr, "VlAuto"));
    // A world made on its own, as tests and tools make them, has no host to travel with.
    TUniqueObjectPtr<UWorld> Loose = UWorld::CreateWorld(Game.get(), "/Game/Maps/L_Suelto");
    EXPECT_FALSE(VlFlow::TravelToChapter(Loose.get(), "cap12", "VlRanura1"));
    EXPECT_FALSE(VlFlow::GoToMenu(Loose.get()));
    EXPECT_EQ(Log.Count(), 0);
    Loose->EndWorld(EEndPlayReason::Quit);
}

TEST_F(VlFlowTest, GoingToTheMenuOpensItWithoutOptions)
{
    AddMap("/Game/Maps/L_Menu");
    UWorld* World = StartOn();
    ASSERT_TRUE(VlFlow::GoToMenu(World));
    Loop.TickFrame();
    EXPECT_EQ(Host->GetWorld()->GetMapPackage(), "/Game/Maps/L_Menu");
    EXPECT_EQ(Host->GetWorld()->GetUrlOptions(), "");
}

TEST_F(VlFlowTest, SlotsAreLabelledAndLoadedThroughTheirChapter)
{
    WriteSave("VlRanura2", "cap24");
    WriteSave("VlAuto", "cap12");
    EXPECT_EQ(VlFlow::GetExistingSlots(Game.get()), (std::vector<std::string>{"VlAuto", "VlRanura2"}));
    EXPECT_EQ(VlFlow::GetSlotChapter(Game.get(), "VlRanura2"), FName("cap24"));
    EXPECT_EQ(VlFlow::GetSlotLabel(Game.get(), "VlRanura2").ToString(),
              "Ranura 2 · La antena · c12_05_izado · 05/03 14:07 UTC");
    EXPECT_EQ(VlFlow::GetSlotLabel(Game.get(), "VlAuto").ToString(),
              "Automático · La antena · c12_05_izado · 05/03 14:07 UTC");

    EXPECT_EQ(VlFlow::GetSlotLabel(Game.get(), "VlRanura3").ToString(), "vacía");
    EXPECT_TRUE(VlFlow::GetSlotChapter(Game.get(), "VlRanura3").IsNone());
    UWorld* World = StartOn();
    EXPECT_FALSE(VlFlow::LoadSlotAndTravel(World, "VlRanura3"));
    EXPECT_FALSE(VlFlow::LoadSlotAndTravel(World, "../VlRanura2")) << "a name that is not a slot";
    Loop.TickFrame();
    EXPECT_EQ(Host->GetWorld(), World);

    AddMap("/Game/Maps/L_Habitat_Cap24");
    ASSERT_TRUE(VlFlow::LoadSlotAndTravel(World, "VlRanura2"));
    Loop.TickFrame();
    EXPECT_EQ(Host->GetWorld()->GetUrlOptions(), "VlCapitulo=cap24?VlCargar=VlRanura2");
}

TEST_F(VlFlowTest, SaveWithoutAChapterCannotBeLoadedFromTheMenu)
{
    WriteSave("VlRanura1", NAME_None);
    EXPECT_FALSE(VlFlow::LoadSlotAndTravel(StartOn(), "VlRanura1"));
}

TEST_F(VlFlowTest, WithoutServicesThereAreNoSlotsAndRowsShowTheDefaults)
{
    TUniqueObjectPtr<UGameInstance> Bare = NewObject<UGameInstance>(nullptr);
    Bare->Init({});
    EXPECT_TRUE(VlFlow::GetExistingSlots(Bare.get()).empty());
    EXPECT_EQ(VlFlow::GetSlotLabel(nullptr, "VlAuto").ToString(), "vacía");
    EXPECT_EQ(VlFlow::GetSettingRowText(Bare.get(), 8).ToString(), "Nivel académico: Cadete");
    EXPECT_EQ(VlFlow::GetSettingRowText(nullptr, 0).ToString(), "Campo de visión: 80°");
    EXPECT_EQ(VlFlow::GetSettingRowText(nullptr, 6).ToString(), "Calidad gráfica: alta");
    EXPECT_EQ(VlFlow::GetSettingRowText(nullptr, 10).ToString(), "Volumen general: 100 %");
    VlFlow::AdjustSetting(Bare.get(), 5, 1);
    VlFlow::AdjustSetting(nullptr, 5, 1);
    EXPECT_EQ(VlStyle::Positive, FLinearColor(0.50f, 0.95f, 0.62f, 1));
    VlFlow::ResetForNewGame(nullptr, EVlAcademicLevel::Explorador, EVlRigor::Relajado, EVlGuideMode::SinGuia);
}

TEST_F(VlFlowTest, SettingsRowsComeInTheirOrder)
{
    EXPECT_EQ(VlFlow::GetSettingsRowOrder(), (std::vector<uint8_t>{8, 9, 7, 0, 1, 2, 3, 4, 5, 6, 10, 11, 12}));
    EXPECT_TRUE(VlFlow::GetSettingRowText(Game.get(), 13).IsEmpty());
}

TEST_F(VlFlowTest, EveryRowWrapsPastBothEnds)
{
    using FSetup = std::function<void(UVlSettingsSubsystem&)>;
    const struct
    {
        uint8_t Row;
        FSetup Setup;
        int32_t Direction;
        const char* Expected;
    } Cases[] = {
        {0, [](auto& S) { S.SetFieldOfView(90); }, 1, "Campo de visión: 75°"},
        {0, [](auto& S) { S.SetFieldOfView(75); }, -1, "Campo de visión: 90°"},
        {0, [](auto& S) { S.SetFieldOfView(80); }, 1, "Campo de visión: 81°"},
        {1, [](auto& S) { S.SetCameraEffects(true); }, 1, "Efectos de cámara (balanceo, distorsión): no"},
        {1, [](auto& S) { S.SetCameraEffects(false); }, -1, "Efectos de cámara (balanceo, distorsión): sí"},
        {2, [](auto& S) { S.SetReducedMotion(false); }, 1, "Reducción de movimiento: sí"},
        {2, [](auto& S) { S.SetReducedMotion(true); }, -1, "Reducción de movimiento: no"},
        {3, [](auto& S) { S.SetSubtitles(true); }, 1, "Subtítulos: no"},
        {3, [](auto& S) { S.SetSubtitles(false); }, -1, "Subtítulos: sí"},
        {4, [](auto&) { SetSubtitleScale(1.6f); }, 1, "Tamaño de los subtítulos: 80 %"},
        {4, [](auto&) { SetSubtitleScale(0.8f); }, -1, "Tamaño de los subtítulos: 160 %"},
        {4, [](auto&) { SetSubtitleScale(1.0f); }, 1, "Tamaño de los subtítulos: 110 %"},
        {5, [](auto& S) { S.SetColorBlindMode(EVlColorBlindMode::Tritanopia); }, 1, "Paleta para daltonismo: ninguna"},
        {5, [](auto& S) { S.SetColorBlindMode(EVlColorBlindMode::Ninguno); }, -1, "Paleta para daltonismo: tritanopía"},
        {6, [](auto& S) { S.SetGraphicsQuality(3); }, 1, "Calidad gráfica: baja"},
        {6, [](auto& S) { S.SetGraphicsQuality(0); }, -1, "Calidad gráfica: épica"},
        {7, [](auto& S) { S.SetGuideMode(EVlGuideMode::SinGuia); }, 1, "Guía: Completa"},
        {7, [](auto& S) { S.SetGuideMode(EVlGuideMode::Completa); }, -1, "Guía: Sin guía"},
        {8, [](auto& S) { S.SetAcademicLevel(EVlAcademicLevel::Imposible); }, 1, "Nivel académico: Explorador"},
        {8, [](auto& S) { S.SetAcademicLevel(EVlAcademicLevel::Explorador); }, -1, "Nivel académico: Imposible"},
        {9, [](auto& S) { S.SetRigor(EVlRigor::Implacable); }, 1, "Rigor de supervivencia: Relajado"},
        {9, [](auto& S) { S.SetRigor(EVlRigor::Relajado); }, -1, "Rigor de supervivencia: Implacable"},
        {10, [](auto& S) { S.SetVolumes(1, 1, 1); }, 1, "Volumen general: 0 %"},
        {10, [](auto& S) { S.SetVolumes(0, 1, 1); }, -1, "Volumen general: 100 %"},
        {10, [](auto& S) { S.SetVolumes(0.55f, 1, 1); }, 1, "Volumen general: 70 %"},
        {11, [](auto& S) { S.SetVolumes(1, 1, 1); }, 1, "Volumen de la música: 0 %"},
        {11, [](auto& S) { S.SetVolumes(1, 0, 1); }, -1, "Volumen de la música: 100 %"},
        {12, [](auto& S) { S.SetVolumes(1, 1, 1); }, 1, "Volumen de efectos y ambiente: 0 %"},
        {12, [](auto& S) { S.SetVolumes(1, 1, 0); }, -1, "Volumen de efectos y ambiente: 100 %"},
        // Any forward direction is one step, any backward one too.
        {0, [](auto& S) { S.SetFieldOfView(80); }, 0, "Campo de visión: 81°"},
        {0, [](auto& S) { S.SetFieldOfView(80); }, -7, "Campo de visión: 79°"},
    };
    for (const auto& Case : Cases)
    {
        Case.Setup(*Settings());
        VlFlow::AdjustSetting(Game.get(), Case.Row, Case.Direction);
        EXPECT_EQ(VlFlow::GetSettingRowText(Game.get(), Case.Row).ToString(), Case.Expected)
            << "row " << int(Case.Row) << " stepped " << Case.Direction;
    }
}

TEST_F(VlFlowTest, OneStepOnEachRowFromTheDefaultsChangesItsText)
{
    for (uint8_t Row : VlFlow::GetSettingsRowOrder())
    {
        const std::string Before = VlFlow::GetSettingRowText(Game.get(), Row).ToString();
        VlFlow::AdjustSetting(Game.get(), Row, 1);
        EXPECT_NE(VlFlow::GetSettingRowText(Game.get(), Row).ToString(), Before) << "row " << int(Row);
    }
}

TEST_F(VlFlowTest, SteppingSavesTheSettingsAppliesTheQualityAndThePalette)
{
    VlFlow::AdjustSetting(Game.get(), 5, 1);
    EXPECT_GT(std::abs(VlStyle::Positive.B - 0.62f), 0.0001f) << "the protanopia palette";
    TUniqueObjectPtr<USaveGame> Saved = FSaveGameStore::LoadGameFromSlot("VlAjustes", 0, nullptr);
    const auto* Stored = Cast<UVlSettingsSaveGame>(Saved.get());
    ASSERT_NE(Stored, nullptr);
    EXPECT_EQ(Stored->Settings.ColorBlindMode, EVlColorBlindMode::Protanopia);

    Settings()->SetGraphicsQuality(3);
    VlFlow::AdjustSetting(Game.get(), 6, 1);
    FGameUserSettings::Get().LoadSettings();
    EXPECT_EQ(FGameUserSettings::Get().GetOverallScalabilityLevel(), 0) << "applied again";

    VlFlow::AdjustSetting(Game.get(), 13, 1);
    EXPECT_EQ(Settings()->GetSettings().GraphicsQuality, 0);
}

TEST_F(VlFlowTest, NewGameForgetsTheStoryAndTheMessagesAndKeepsTheChoices)
{
    GetNarrativeSubsystem(Game.get())->SetFlag("c24_tablero_visto");
    UVlCommsSubsystem* Comms = UGameInstance::GetSubsystem<UVlCommsSubsystem>(Game.get());
    Comms->QueueMessage(EVlMessagePriority::Ciencia, "revu", "prueba", FText::FromString("Asunto"),
                        FText::FromString("Cuerpo"), 10.0);
    ASSERT_FALSE(Comms->GetLog().empty());
    AddMap("/Game/Maps/L_Redaved_Cap12");
    UWorld* World = StartOn();

    ASSERT_TRUE(VlFlow::StartNewGame(World, EVlAcademicLevel::Explorador, EVlRigor::Relajado,
                                     EVlGuideMode::SoloObjetivos));
    EXPECT_FALSE(GetNarrativeSubsystem(Game.get())->HasFlag("c24_tablero_visto"));
    EXPECT_TRUE(Comms->GetLog().empty());
    const FVlSettings Now = Settings()->GetSettings();
    EXPECT_EQ(Now.AcademicLevel, EVlAcademicLevel::Explorador);
    EXPECT_EQ(Now.Rigor, EVlRigor::Relajado);
    EXPECT_EQ(Now.GuideMode, EVlGuideMode::SoloObjetivos);
    TUniqueObjectPtr<USaveGame> Saved = FSaveGameStore::LoadGameFromSlot("VlAjustes", 0, nullptr);
    const auto* Stored = Cast<UVlSettingsSaveGame>(Saved.get());
    ASSERT_NE(Stored, nullptr);
    EXPECT_EQ(Stored->Settings.GuideMode, EVlGuideMode::SoloObjetivos);

    Loop.TickFrame();
    EXPECT_EQ(Host->GetWorld()->GetMapPackage(), "/Game/Maps/L_Redaved_Cap12");
    EXPECT_EQ(Host->GetWorld()->GetUrlOptions(), "VlCapitulo=cap12");
}

TEST_F(VlFlowTest, NamesAndDescriptionsFallBackToTheMiddleChoice)
{
    const auto Guide = [](int32_t V) { return static_cast<EVlGuideMode>(V); };
    const auto Rigor = [](int32_t V) { return static_cast<EVlRigor>(V); };
    const auto Level = [](int32_t V) { return static_cast<EVlAcademicLevel>(V); };
    const struct
    {
        FText Text;
        const char* Expected;
    } Cases[] = {
        {VlFlow::GetGuideName(Guide(0)), "Completa"},
        {VlFlow::GetGuideName(Guide(1)), "Solo objetivos"},
        {VlFlow::GetGuideName(Guide(2)), "Sin guía"},
        {VlFlow::GetGuideName(Guide(9)), "Completa"},
        {VlFlow::GetGuideDescription(Guide(2)), "Nada en pantalla hasta que pidas ayuda (H)."},
        {VlFlow::GetGuideDescription(Guide(9)),
         "Un compañero te muestra cada paso la primera vez y te dice con qué control se hace."},
        {VlFlow::GetRigorName(Rigor(0)), "Relajado"},
        {VlFlow::GetRigorName(Rigor(2)), "Implacable"},
        {VlFlow::GetRigorName(Rigor(7)), "Realista"},
        {VlFlow::GetRigorDescription(Rigor(7)),
         "Los números del canon. Si algo se agota, el sol se reinicia con una pista."},
        {VlFlow::GetLevelDescription(Level(0)), "Desde 7 años: ver, comparar y mover, sin fórmulas escritas."},
        {VlFlow::GetLevelDescription(Level(3)), "Nivel profesional: presupuesto de enlace, ecuación de Nernst."},
        {VlFlow::GetLevelDescription(Level(9)), "De 11 a 14 años: operaciones, unidades y variables."},
        {VlFlow::GetYesNoText(true), "sí"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Case.Text.ToString(), Case.Expected);
        EXPECT_EQ(Case.Text.GetNamespace(), "VlFlow") << Case.Expected;
    }
}
