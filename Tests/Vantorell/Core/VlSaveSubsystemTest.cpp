#include "Vantorell/Core/VlSaveSubsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Json/JsonRecord.h"
#include "Platform/SaveGame/SaveGameStore.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveable.h"
#include "Vantorell/Core/VlSettingsSaveGame.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Narrative/VlChapterRegistry.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/Narrative/VlStoryTestSupport.h"

namespace
{
// Section ids in the order the stand-ins were restored.
std::vector<std::string> RestoredIds;

struct FVlStandInState
{
    std::string Note;
    int32_t Count = 0;
    VL_RECORD(FVlStandInState, Note, Count)
};

// The saved services of the story and of communications, reduced to a note and a counter.
class UVlStandInSaveable : public UGameInstanceSubsystem, public IVlSaveable
{
    VL_OBJECT_BODY(UVlStandInSaveable, UGameInstanceSubsystem)
public:
    std::string SaveSectionJson() const override { return VlRecord::ToJsonString(State); }
    // Parses into a throwaway record, so asking about a section leaves State untouched. With
    // bRefuse set, even readable JSON is turned down.
    bool CanLoadSectionJson(const std::string& Json) const override
    {
        FVlStandInState Read;
        return !bRefuse && VlRecord::FromJsonString(Json, Read);
    }
    bool LoadSectionJson(const std::string& Json) override
    {
        RestoredIds.push_back(GetSaveId().ToString());
        return !bRefuse && VlRecord::FromJsonString(Json, State);
    }
    // The classes made by VL_STAND_IN override this. The call in LoadSectionJson is virtual, so
    // the derived id is the one recorded.
    FName GetSaveId() const override { return NAME_None; }

    FVlStandInState State;
    // While set, both the check and the load fail before any parsing, so State stays as it was.
    bool bRefuse = false;
};

#define VL_STAND_IN(ClassName, Id, Order)                                                           \
    class ClassName : public UVlStandInSaveable                                                     \
    {                                                                                               \
        VL_OBJECT_BODY(ClassName, UVlStandInSaveable)                                               \
    public:                                                                                         \
        FName GetSaveId() const override { return FName(Id); }                                      \
        int32_t GetRestoreOrder() const override { return Order; }                                  \
    };

// This one also runs in the fixture beside the real services, where tests change its State and set
// bRefuse.
VL_STAND_IN(UVlStandInEducation, VlSaveSection::EducationId, VlSaveSection::EducationOrder)
// Stand-ins of every saved service, for the order of restoration alone.
VL_STAND_IN(UVlStandInClock, VlSaveSection::ClockId, VlSaveSection::ClockOrder)
VL_STAND_IN(UVlStandInSpaceWeather, VlSaveSection::SpaceWeatherId, VlSaveSection::SpaceWeatherOrder)
VL_STAND_IN(UVlStandInResources, VlSaveSection::ResourcesId, VlSaveSection::ResourcesOrder)
VL_STAND_IN(UVlStandInComms, VlSaveSection::CommsId, VlSaveSection::CommsOrder)
VL_STAND_IN(UVlStandInMission, VlSaveSection::MissionId, VlSaveSection::MissionOrder)
VL_STAND_IN(UVlStandInNarrative, VlSaveSection::NarrativeId, VlSaveSection::NarrativeOrder)

class UVlSaveProbe : public UObject
{
    VL_OBJECT_BODY(UVlSaveProbe, UObject)
public:
    // The handlers append instead of overwriting, so a test can check how often an event came and
    // in what order, failures included.
    void HandleSaved(const std::string& Slot, bool bSuccess) { Saved.emplace_back(Slot, bSuccess); }
    void HandleLoaded(const std::string& Slot, bool bSuccess) { Loaded.emplace_back(Slot, bSuccess); }
    void HandleRestarted(int32_t Sol, const FText& Hint) { Restarts.emplace_back(Sol, Hint.ToString()); }

    std::vector<std::pair<std::string, bool>> Saved;
    std::vector<std::pair<std::string, bool>> Loaded;
    std::vector<std::pair<int32_t, std::string>> Restarts;
};

// Every saved service of the game, real but for a stand-in of the education service, listed in an
// order unlike their restore order, in a project folder of its own.
class VlSaveSubsystemTest : public ::testing::Test
{
protected:
    // The shared ticker is reset before anything else, so a test does not start with what an
    // earlier one left there. The test chapter is registered before the services start, and the
    // probe is bound last, once the save service exists.
    void SetUp() override
    {
        FTSTicker::GetCoreTicker().Reset();
        VlChapterRegistry::Register(UVlTestChapter::Id(), &UVlTestChapter::StaticClass);
        GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlNarrativeSubsystem::StaticClass(), UVlSaveSubsystem::StaticClass(),
                            UVlCommsSubsystem::StaticClass(), UVlResourceSubsystem::StaticClass(),
                            UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass(),
                            UVlSpaceWeatherSubsystem::StaticClass(), UVlStandInEducation::StaticClass(),
                            UVlMissionSubsystem::StaticClass()});
        Clock = GetMissionClock(GameInstance.get());
        Resources = GetResourceSubsystem(GameInstance.get());
        Save = GetSaveSubsystem(GameInstance.get());
        Story = GetNarrativeSubsystem(GameInstance.get());
        Mission = GameInstance->GetSubsystem<UVlMissionSubsystem>();
        Comms = GameInstance->GetSubsystem<UVlCommsSubsystem>();
        Education = GameInstance->GetSubsystem<UVlStandInEducation>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null service pointer.
        ASSERT_TRUE(Clock && Resources && Save && Story && Mission && Comms && Education);
        Probe = NewObject<UVlSaveProbe>(nullptr);
        // The events are given a raw pointer, so the probe has to outlive the save service. It
        // does: TearDown destroys the instance while the Probe member still exists.
        Save->OnSaved.AddDynamic(Probe.get(), &UVlSaveProbe::HandleSaved);
        Save->OnLoaded.AddDynamic(Probe.get(), &UVlSaveProbe::HandleLoaded);
        Save->OnSolRestarted.AddDynamic(Probe.get(), &UVlSaveProbe::HandleRestarted);
    }

    // The instance goes first, while the ticker and the chapter registration are still in place.
    // The ticker, the static Build function and the registration outlive a fixture, so they are
    // then reset by hand.
    void TearDown() override
    {
        GameInstance.reset();
        FTSTicker::GetCoreTicker().Reset();
        UVlTestChapter::Build = nullptr;
        VlChapterRegistry::Register(UVlTestChapter::Id(), nullptr);
    }

    // Chapter 24's world: sol 18, its resources, the clock running.
    void StartCap24()
    {
        // An hour into the sol instead of on its boundary, so a short Advance stays within sol 18.
        Clock->SetMissionSeconds(Clock->GetSolStartSeconds(18) + 3600.0);
        ASSERT_TRUE(Resources->LoadScenario(VlNames::Chapter::Cap24));
        Clock->SetPaused(false);
    }

    // A chapter of two beats that wait for the flags "primero" and "segundo"; its first beat entered.
    void StartTwoBeatChapter()
    {
        // Build is static and stays set until TearDown, so a chapter recreated by a load or a
        // replay gets the same two beats.
        UVlTestChapter::Build = [](UVlTestChapter& Chapter) {
            Chapter.AddWaitFlagBeat("espera_primero", "primero");
            Chapter.AddWaitFlagBeat("espera_segundo", "segundo");
        };
        ASSERT_TRUE(Story->StartChapter(UVlTestChapter::Id()));
        // Beats move on with the ticker, so a frame has to pass before the first beat is looked
        // for.
        Frame();
        ASSERT_EQ(Story->GetCurrentBeatId(), FName("espera_primero"));
    }

    // Moves mission time without ticking, so a replay requested on the way stays pending until
    // Frame is called.
    double Advance(double Seconds) { return Clock->AdvanceBy(Seconds, FText::FromString("prueba")); }
    void Frame(float Seconds = 1.0f / 60.0f) { FTSTicker::GetCoreTicker().Tick(Seconds); }
    double Oxygen() const { return Resources->GetValue(EVlResource::Oxigeno); }

    // The log capture and the temporary tree are members, so they exist before SetUp and until
    // after TearDown, covering the whole life of the game instance.
    FLogCapture Quiet{false};
    FVlTempTree Tree;
    TUniqueObjectPtr<UGameInstance> GameInstance;
    // These pointers own nothing. They are looked up in GameInstance and must not be used once
    // TearDown has reset it.
    UVlMissionClock* Clock = nullptr;
    UVlResourceSubsystem* Resources = nullptr;
    UVlSaveSubsystem* Save = nullptr;
    UVlNarrativeSubsystem* Story = nullptr;
    UVlMissionSubsystem* Mission = nullptr;
    UVlCommsSubsystem* Comms = nullptr;
    UVlStandInSaveable* Education = nullptr;
    TUniqueObjectPtr<UVlSaveProbe> Probe;
};

TEST_F(VlSaveSubsystemTest, LoadedSlotGivesBackEverySectionAsSaved)
{
    // Off, so that Probe->Saved holds only the explicit save counted below.
    Save->SetAutosaveEnabled(false);
    StartCap24();
    StartTwoBeatChapter();
    Story->SetFlag("c24_llegada");
    Advance(3600.0);
    Comms->QueueMessage(EVlMessagePriority::Ciencia, "zara_vadev", "prueba", FText::FromString("Asunto"),
                        FText::FromString("Cuerpo"), 12.0);
    Education->State.Note = "reto_iniciado";
    // Taken just before the slot is written, with no time passing in between, so this copy in
    // memory and the file describe the same state.
    const TUniqueObjectPtr<UVlSaveGame> Saved = Save->CaptureSnapshot();
    ASSERT_TRUE(Save->SaveToSlot("VlRanura1"));
    ASSERT_EQ(Probe->Saved.size(), 1u);
    EXPECT_EQ(Probe->Saved[0], std::make_pair(std::string("VlRanura1"), true));

    // Moves the running game away from the save in the clock, story, resource and education
    // sections, so a load that skipped one of them would show as a difference.
    Advance(5.0 * 3600.0);
    Story->SetFlag("c24_otra_bandera");
    Resources->ConsumeResource(EVlResource::Agua, 100.0, FText::FromString("prueba"));
    Education->State = FVlStandInState();

    ASSERT_TRUE(Save->LoadFromSlot("VlRanura1"));
    EXPECT_EQ(Probe->Loaded.back(), std::make_pair(std::string("VlRanura1"), true));
    const TUniqueObjectPtr<UVlSaveGame> Again = Save->CaptureSnapshot();
    // Of the nine services in the instance, the save service and the settings service add no
    // section, which leaves seven.
    EXPECT_EQ(Again->Sections.size(), 7u);
    EXPECT_EQ(Again->Sections, Saved->Sections);
    EXPECT_DOUBLE_EQ(Again->MissionSeconds, Saved->MissionSeconds);
    // Loading replaces the flags and does not merge them: one set after the save has to be gone.
    EXPECT_FALSE(Story->HasFlag("c24_otra_bandera"));
}

TEST_F(VlSaveSubsystemTest, CaptureDescribesTheRunningChapter)
{
    EXPECT_TRUE(Save->CaptureSnapshot()->Description.IsEmpty()) << "no chapter running";
    EXPECT_TRUE(Save->CaptureSnapshot()->ChapterId.IsNone());

    StartTwoBeatChapter();
    const TUniqueObjectPtr<UVlSaveGame> Snapshot = Save->CaptureSnapshot();
    EXPECT_EQ(Snapshot->ChapterId, UVlTestChapter::Id());
    EXPECT_EQ(Snapshot->BeatId, FName("espera_primero"));
    // Shows the form of a description as well: title, middle dot, beat id.
    EXPECT_EQ(Snapshot->Description.ToString(), "prueba · espera_primero") << "the title is the id without data";
}

TEST(VlSaveSubsystem, SectionsAreRestoredInRestoreOrderWhateverTheListOrder)
{
    FLogCapture Quiet(false);
    FTSTicker::GetCoreTicker().Reset();
    TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
    GameInstance->Init({UVlStandInNarrative::StaticClass(), UVlStandInResources::StaticClass(),
                        UVlSaveSubsystem::StaticClass(), UVlStandInComms::StaticClass(),
                        UVlStandInEducation::StaticClass(), UVlStandInClock::StaticClass(),
                        UVlStandInMission::StaticClass(), UVlStandInSpaceWeather::StaticClass()});
    UVlSaveSubsystem* Save = GetSaveSubsystem(GameInstance.get());
    ASSERT_NE(Save, nullptr);
    const TUniqueObjectPtr<UVlSaveGame> Snapshot = Save->CaptureSnapshot();
    RestoredIds.clear();
    ASSERT_TRUE(Save->ApplySnapshot(Snapshot.get()));
    EXPECT_EQ(RestoredIds, (std::vector<std::string>{"reloj", "clima_espacial", "recursos", "comunicaciones",
                                                     "educacion", "mision", "narrativa"}));
    // A null snapshot is answered with false.
    EXPECT_FALSE(Save->ApplySnapshot(nullptr));
    GameInstance.reset();
    FTSTicker::GetCoreTicker().Reset();
}

// Every section has to be checked before the first one is loaded. Two sections are broken in
// different ways, and each gets its own error line, so the check does not stop at the first
// failure.
TEST_F(VlSaveSubsystemTest, SectionThatCannotBeRestoredIsLoggedAndNothingIsApplied)
{
    StartCap24();
    const TUniqueObjectPtr<UVlSaveGame> Snapshot = Save->CaptureSnapshot();
    // Well-formed JSON with an empty stock list: it is the resource service that turns this down,
    // not the parser.
    Snapshot->Sections[FName("recursos")] = "{\"stocks\":[]}";
    // The clock and a flag move on after the snapshot, so a partial restore would show as an
    // earlier time or a lost flag.
    Advance(600.0);
    const double Now = Clock->GetMissionSeconds();
    Story->SetFlag("despues");
    Education->bRefuse = true;
    RestoredIds.clear();

    EXPECT_FALSE(Save->ApplySnapshot(Snapshot.get()));
    EXPECT_TRUE(Quiet.Contains("Guardado: la seccion 'recursos' no se pudo restaurar.", ELogVerbosity::Error));
    EXPECT_TRUE(Quiet.Contains("Guardado: la seccion 'educacion' no se pudo restaurar.", ELogVerbosity::Error));
    // Neither the sections before the broken one (the clock) nor those after it (the story).
    EXPECT_DOUBLE_EQ(Clock->GetMissionSeconds(), Now);
    EXPECT_TRUE(Story->HasFlag("despues"));
    EXPECT_TRUE(RestoredIds.empty());

    // The same snapshot goes through once both sections are acceptable, so those two alone had
    // blocked it. The clock then falls back behind Now, by the 600 seconds advanced since the
    // capture.
    Education->bRefuse = false;
    Snapshot->Sections[FName("recursos")] = Resources->SaveSectionJson();
    EXPECT_TRUE(Save->ApplySnapshot(Snapshot.get()));
    EXPECT_LT(Clock->GetMissionSeconds(), Now);
    EXPECT_FALSE(Story->HasFlag("despues"));
}

// An absent section is no failure, unlike one that cannot be read: the restore still succeeds, and
// Count keeps the 3 set after the capture.
TEST_F(VlSaveSubsystemTest, MissingSectionKeepsTheServiceAsItIs)
{
    const TUniqueObjectPtr<UVlSaveGame> Snapshot = Save->CaptureSnapshot();
    Snapshot->Sections.erase(FName("educacion"));
    Education->State.Count = 3;
    EXPECT_TRUE(Save->ApplySnapshot(Snapshot.get()));
    EXPECT_EQ(Education->State.Count, 3);
}

// A failure has to reach listeners as well as the caller. The probe's lists hold one false entry
// for each failed save or load, in call order; the failed PeekSlot adds none, as it is not a load.
TEST_F(VlSaveSubsystemTest, SlotsThatCannotBeUsedReportFailure)
{
    EXPECT_FALSE(Save->SaveToSlot("../fuera")) << "a slot name never becomes a path outside the store";
    // The place where the name would lead from a slot folder directly under Saved.
    EXPECT_FALSE(std::filesystem::exists(Tree.Path("Saved/fuera.sav")));
    EXPECT_FALSE(Save->LoadFromSlot("VlRanura2"));

    // Written straight to the store under a valid slot name: the slot exists, but it holds an
    // object the save service cannot use.
    TUniqueObjectPtr<UVlSettingsSaveGame> Other = NewObject<UVlSettingsSaveGame>(nullptr);
    ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(Other.get(), "VlRanura3", 0));
    EXPECT_TRUE(Save->DoesSlotExist("VlRanura3"));
    EXPECT_EQ(Save->PeekSlot("VlRanura3"), nullptr) << "a slot of another class";
    EXPECT_FALSE(Save->LoadFromSlot("VlRanura3"));

    const std::vector<std::pair<std::string, bool>> Saved = {{"../fuera", false}};
    const std::vector<std::pair<std::string, bool>> Loaded = {{"VlRanura2", false}, {"VlRanura3", false}};
    EXPECT_EQ(Probe->Saved, Saved);
    EXPECT_EQ(Probe->Loaded, Loaded);
    EXPECT_TRUE(Save->DeleteSlot("VlRanura3"));
    EXPECT_FALSE(Save->DoesSlotExist("VlRanura3"));
    // The names do not depend on what is stored: VlRanura3 is still listed right after its
    // deletion.
    EXPECT_EQ(UVlSaveSubsystem::GetSlotNames(),
              (std::vector<std::string>{"VlAuto", "VlRanura1", "VlRanura2", "VlRanura3"}));
}

TEST_F(VlSaveSubsystemTest, PeekedSlotShowsTheSaveWithoutApplyingIt)
{
    StartCap24();
    ASSERT_TRUE(Save->SaveToSlot("VlRanura2"));
    const double SavedAt = Clock->GetMissionSeconds();
    // Separates the running time from the saved one. Without these 600 seconds, the checks below
    // would pass even if peeking had applied the save.
    Advance(600.0);
    const TUniqueObjectPtr<UVlSaveGame> Peeked = Save->PeekSlot("VlRanura2");
    ASSERT_NE(Peeked, nullptr);
    EXPECT_DOUBLE_EQ(Peeked->MissionSeconds, SavedAt);
    EXPECT_EQ(Peeked->Version, 1);
    EXPECT_DOUBLE_EQ(Clock->GetMissionSeconds(), SavedAt + 600.0);
}

TEST_F(VlSaveSubsystemTest, CompletedStepIsAutosavedWhenAutosaveIsOn)
{
    // The id doubles as the completion flag. The step is made current before the flag is set, so
    // the flag arrives while the mission is waiting for it and completes the step.
    auto CompleteStep = [this](const char* Id) {
        FVlMissionStep Step;
        Step.Id = Id;
        Step.CompletionFlag = Id;
        Mission->SetCurrentStep(Step);
        Story->SetFlag(Id);
    };
    Save->SetAutosaveEnabled(false);
    CompleteStep("paso_uno");
    EXPECT_FALSE(Save->DoesSlotExist("VlAuto"));
    EXPECT_TRUE(Probe->Saved.empty());

    Save->SetAutosaveEnabled(true);
    CompleteStep("paso_dos");
    EXPECT_TRUE(Save->DoesSlotExist("VlAuto"));
    ASSERT_EQ(Probe->Saved.size(), 1u);
    EXPECT_EQ(Probe->Saved[0], std::make_pair(std::string("VlAuto"), true));
    const TUniqueObjectPtr<UVlSaveGame> Autosave = Save->PeekSlot("VlAuto");
    ASSERT_NE(Autosave, nullptr);
    // The autosave has to contain the very flag that completed the step; a save taken before the
    // story stored it would fail here.
    EXPECT_NE(Autosave->Sections.at(FName("narrativa")).find("paso_dos"), std::string::npos);
}

// Compares whole section texts instead of chosen values, so a field that the replay forgets fails
// the test without being named here.
TEST_F(VlSaveSubsystemTest, ReplayPutsBackEverySectionAsItWasAtTheSolStart)
{
    StartCap24();
    StartTwoBeatChapter();
    // Two sols close at least one day, so the histories are not empty and comparing them later
    // means something.
    Advance(2.0 * UVlMissionClock::SecondsPerSol);
    Comms->QueueMessage(EVlMessagePriority::Ciencia, "zara_vadev", "antes", FText(), FText(), 8.0);
    // Makes this exact moment the sol start, in place of the last sol boundary. The snapshot on
    // the next line is taken with no time in between and serves as the copy to compare with.
    Save->CaptureSolStart();
    const TUniqueObjectPtr<UVlSaveGame> AtSolStart = Save->CaptureSnapshot();
    const size_t ClosedSols = Resources->GetHistory(EVlResource::Oxigeno).size();
    ASSERT_GT(ClosedSols, 0u);

    // The replay is asked for, and the clock runs on across another sol start before it happens.
    Story->SetFlag("primero");
    Frame();
    Comms->QueueMessage(EVlMessagePriority::Ciencia, "zara_vadev", "despues", FText(), FText(), 8.0);
    Save->RequestSolRestart(FText::FromString("otra vez"));
    // One and a half sols cross a boundary whatever the hour. The request already made has to keep
    // its own snapshot and not take up the start of the newer sol.
    Advance(1.5 * UVlMissionClock::SecondsPerSol);
    ASSERT_GT(Resources->GetHistory(EVlResource::Oxigeno).size(), ClosedSols);
    // Called directly instead of through Frame, so no tick comes between the replay and the
    // snapshot that is compared.
    ASSERT_TRUE(Save->ProcessPendingSolReset());

    const TUniqueObjectPtr<UVlSaveGame> Replayed = Save->CaptureSnapshot();
    for (const auto& [Id, Section] : AtSolStart->Sections)
    {
        if (Id != FName("recursos")) // its doses stay at their higher values
        {
            EXPECT_EQ(Replayed->Sections.at(Id), Section) << Id.ToString();
        }
    }
    // The stocks and their histories too: all of the section but the crew's doses.
    const auto WithoutCrew = [](const std::string& Section) {
        // Both texts go through the same parse, erase and dump, so what is left can be compared as
        // plain strings. The entire crew member is taken out, not the doses alone.
        std::optional<VlJson::FValue> Parsed = VlJson::ParseObject(Section);
        EXPECT_TRUE(Parsed.has_value());
        Parsed->erase("crew");
        return Parsed->dump();
    };
    EXPECT_EQ(WithoutCrew(Replayed->Sections.at(FName("recursos"))), WithoutCrew(AtSolStart->Sections.at(FName("recursos"))));
    EXPECT_EQ(Resources->GetHistory(EVlResource::Oxigeno).size(), ClosedSols);
    EXPECT_EQ(Story->GetCurrentBeatId(), FName("espera_primero"));
}

TEST_F(VlSaveSubsystemTest, ReplayedSolStartsAgainFromItsSnapshotKeepingTheDoses)
{
    StartCap24();
    Save->CaptureSolStart();
    const double SolStart = Clock->GetMissionSeconds();
    const double FullOxygen = Oxygen();
    Advance(7200.0);
    // Read after two hours of mission time, so it may be above the dose in the snapshot; the
    // replay must not bring it below this.
    const double DoseBefore = Resources->GetCrewDose(EVlCrew::ZaraVadev).Total_mSv;
    // The huge amount drains the oxygen, and a minute later a replay is pending although the test
    // has requested none.
    Resources->ConsumeResource(EVlResource::Oxigeno, 1e6, FText::FromString("fuga"));
    Advance(60.0);
    ASSERT_TRUE(Save->HasPendingSolReset()) << "the resource service asked for the replay";

    Frame();
    EXPECT_FALSE(Save->HasPendingSolReset());
    EXPECT_DOUBLE_EQ(Clock->GetMissionSeconds(), SolStart);
    EXPECT_DOUBLE_EQ(Oxygen(), FullOxygen);
    EXPECT_GE(Resources->GetCrewDose(EVlCrew::ZaraVadev).Total_mSv, DoseBefore);
    // A replay must not leave this on, or a later load from a slot would keep the running doses in
    // place of the saved ones.
    EXPECT_FALSE(Resources->bKeepDosesOnRestore);
    ASSERT_EQ(Probe->Restarts.size(), 1u);
    EXPECT_EQ(Probe->Restarts[0].first, 18);
    EXPECT_NE(Probe->Restarts[0].second.find("VURURIZ"), std::string::npos);

    // A second frame shows that the first one used up the request.
    Frame();
    EXPECT_EQ(Probe->Restarts.size(), 1u);
}

// Requests are not queued: a later one replaces the hint of the one still pending, and a single
// frame deals with them together.
TEST_F(VlSaveSubsystemTest, SeveralRequestsBeforeAFrameMakeOneReplayWithTheLastHint)
{
    StartCap24();
    Save->CaptureSolStart();
    Save->RequestSolRestart(FText::FromString("primera"));
    Save->RequestSolRestart(FText::FromString("segunda"));
    // Calls the handler that takes a resource failure, which shows that it shares the pending
    // request with RequestSolRestart.
    Save->HandleSolResetRequired(EVlResource::Energia, FText::FromString("ultima"));
    Frame();
    Frame();
    ASSERT_EQ(Probe->Restarts.size(), 1u);
    EXPECT_EQ(Probe->Restarts[0].second, "ultima");
}

// Without a request the call just returns false. With a request but no snapshot it logs an error
// and drops the request, so later frames do not try again.
TEST_F(VlSaveSubsystemTest, ReplayNeedsARequestAndASnapshot)
{
    EXPECT_FALSE(Save->ProcessPendingSolReset());
    EXPECT_TRUE(Probe->Restarts.empty());

    FLogCapture Log(false);
    // Nothing has captured a sol start yet: the test neither calls CaptureSolStart nor crosses
    // into a new sol.
    Save->RequestSolRestart(FText::FromString("sin instantanea"));
    EXPECT_FALSE(Save->ProcessPendingSolReset());
    EXPECT_TRUE(Log.Contains("Guardado: se pidio reiniciar el sol pero no hay instantanea del comienzo del sol.",
                             ELogVerbosity::Error));
    EXPECT_TRUE(Probe->Restarts.empty());
    EXPECT_FALSE(Save->HasPendingSolReset());
}

TEST_F(VlSaveSubsystemTest, NewSolBecomesTheSolStart)
{
    StartCap24();
    Save->CaptureSolStart();
    // The distance to the next sol plus a minute, so the clock ends 60 seconds into sol 19
    // wherever it stood.
    Advance(Clock->GetSolStartSeconds(19) - Clock->GetMissionSeconds() + 60.0);
    ASSERT_EQ(Clock->GetSol(), 19);
    ASSERT_TRUE(Save->HasSolStart());
    // The first snapshot lies an hour into sol 18, far below this bound, so the check passes only
    // if crossing into sol 19 replaced it.
    EXPECT_GE(Save->GetSolStartMissionSeconds(), Clock->GetSolStartSeconds(19) - 1.0);
}

TEST_F(VlSaveSubsystemTest, FailureAsTheNewSolIsCountedReplaysOnceAndRecovers)
{
    StartCap24();
    Save->CaptureSolStart();
    const double SolStart = Clock->GetMissionSeconds();
    Resources->SetLoadEnabled(VlNames::Load::SoporteVital, false);
    // One piece ends exactly where sol 19 begins: the failure and the new sol come in the same piece.
    Clock->SetMissionSeconds(Clock->GetSolStartSeconds(19) - 1.0);
    // From one second before the boundary, 120 seconds end 119 seconds into sol 19, with the
    // replay already pending.
    Advance(120.0);
    ASSERT_EQ(Clock->GetSol(), 19);
    ASSERT_TRUE(Save->HasPendingSolReset());
    EXPECT_FALSE(Save->Autosave());
    EXPECT_FALSE(Save->DoesSlotExist("VlAuto")) << "the failed state is not autosaved";

    Frame();
    EXPECT_DOUBLE_EQ(Clock->GetMissionSeconds(), SolStart) << "back to the start of the sol before";
    // Life support was switched off after the capture, so finding it powered shows that the load
    // switches are restored too. Left off, it could bring the same failure back.
    EXPECT_TRUE(Resources->IsLoadPowered(VlNames::Load::SoporteVital));
    // Thirty frames of one second each leave room for a repeated failure, which would show as
    // further restarts.
    for (int32_t Index = 0; Index < 30; ++Index)
    {
        Frame(1.0f);
    }
    EXPECT_EQ(Probe->Restarts.size(), 1u);
    EXPECT_GT(Clock->GetMissionSeconds(), SolStart) << "the mission goes on";
}

// A load that fails must spare the sol-start snapshot as well as the running state. The snapshot
// cannot be seen directly, so a replay at the end reveals which game it belongs to.
TEST_F(VlSaveSubsystemTest, FailedLoadLeavesTheRunningGameAndItsSolStart)
{
    StartCap24();
    Save->CaptureSolStart();
    const double SolStart = Clock->GetMissionSeconds();
    Advance(1800.0);
    // Set after the sol start and before the save, so it is in the slot but not in the sol-start
    // snapshot. Its absence after the replay tells the two apart.
    Story->SetFlag("en_la_partida_guardada");
    ASSERT_TRUE(Save->SaveToSlot("VlRanura1"));
    Advance(3600.0);
    Story->SetFlag("despues_de_guardar");
    const double Now = Clock->GetMissionSeconds();

    // One refusing section is enough to fail the whole load.
    Education->bRefuse = true;
    EXPECT_FALSE(Save->LoadFromSlot("VlRanura1"));
    EXPECT_EQ(Probe->Loaded.back(), std::make_pair(std::string("VlRanura1"), false));
    EXPECT_DOUBLE_EQ(Clock->GetMissionSeconds(), Now);
    EXPECT_TRUE(Story->HasFlag("despues_de_guardar"));
    Education->bRefuse = false;
    Save->RequestSolRestart(FText::FromString("otra vez"));
    Frame();
    EXPECT_DOUBLE_EQ(Clock->GetMissionSeconds(), SolStart) << "the replay stays in the running game";
    EXPECT_FALSE(Story->HasFlag("en_la_partida_guardada"));
}

TEST_F(VlSaveSubsystemTest, ReplayRecreatesTheChapterAtTheBeatOfTheSolStart)
{
    StartCap24();
    StartTwoBeatChapter();
    Save->CaptureSolStart();
    Story->SetFlag("primero");
    Frame();
    ASSERT_EQ(Story->GetCurrentBeatId(), FName("espera_segundo"));

    Save->RequestSolRestart(FText::FromString("de nuevo"));
    Frame();
    ASSERT_EQ(Probe->Restarts.size(), 1u);
    EXPECT_EQ(Story->GetCurrentChapterId(), UVlTestChapter::Id());
    EXPECT_EQ(Story->GetCurrentBeatId(), FName("espera_primero"));
    // The flag has to go back together with the beat: still set, it would end the first beat on
    // the next frame, which the last check rules out.
    EXPECT_FALSE(Story->HasFlag("primero"));
    Frame();
    EXPECT_EQ(Story->GetCurrentBeatId(), FName("espera_primero")) << "the beat waits for its flag again";
}
} // namespace
