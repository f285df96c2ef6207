/*
 * Starts a chapter in a level, keeps its sky in step with the mission clock and runs the review
 * tools asked for on the command line. InitGame settles the chapter, save slot and classes;
 * BeginPlay relies on that choice to resume or start the story, then launches the camera tour and
 * the shot runner. After that, timers carry the work. The sky timer copies the clock's Sun and
 * Earth to the sky actor, the card timer photographs and closes cards, and a single tour timer
 * passes control round TourNext, ShowTourShot, TourWait and TakeTourShot, which share TourIndex
 * and the list of cameras.
 */
#include "Vantorell/Core/VlGameMode.h"

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/EnumReflection.h"
#include "Platform/Core/PlatformMisc.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/Paths.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/StreamingManager.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SlateApplication.h"
#include "Platform/World/GameplayStatics.h"
#include "Platform/World/HUD.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PlayerStart.h"
#include "Platform/World/World.h"
#include "Vantorell/Audio/VlAudioSubsystem.h"
#include "Vantorell/Core/VlGameClasses.h"
#include "Vantorell/Core/VlGameModeMenu.h"
#include "Vantorell/Core/VlDisplayControl.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveGame.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlShotRunner.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/Core/VlSkyControl.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlChapterScript.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/UI/VlMenuHUD.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace
{
// The review's capture name of a card; empty for the cards it does not photograph.
std::string AutoCardCaptureName(EVlHudCard Card)
{
    // AutoCardStep returns on an empty name, so a card named here is also one the review closes by
    // itself; the others stay open until something else closes them.
    switch (Card)
    {
    case EVlHudCard::FinCapitulo:
        return "fin_cap12";
    case EVlHudCard::Transicion:
        return "transicion";
    case EVlHudCard::Final:
        return "tablero_final";
    default:
        return {};
    }
}

struct FPaletteRow
{
    const char* Name;
    double SunElevationDeg;
};

// The palettes of the sky's palette file and the Sun elevation each stands for.
constexpr FPaletteRow MorningPalettes[] = {
    {"noche_fin", -16.0}, {"alba_azul", -8.0}, {"alba", -5.0}, {"amanecer", 2.0}, {"mediodia", 58.1},
};
// "mediodia" stands in both tables with the same elevation, so while the Sun is high the change of
// table at 12:00 does not change the palette.
constexpr FPaletteRow AfternoonPalettes[] = {
    {"mediodia", 58.1}, {"tarde", 25.0}, {"ocaso_azul", 3.0}, {"crepusculo", -6.0}, {"noche", -30.0},
};

const FName SkipContemplationFlag("contemplar_saltar");
constexpr std::string_view TourShotPrefix = "QA_";
// How long a tour shot may block while textures stream in (nothing streams today: see
// StreamingManager.h).
constexpr float TourStreamingSeconds = 2.0f;
constexpr std::string_view PawnViewTag = "VISTA:PEON";
constexpr std::string_view ExteriorViewTag = "VISTA:EXTERIOR";

// A further tag of a tour camera: "KEY:value", or a whole tag (no colon) as its key.
struct FTourTag
{
    std::string Key;
    std::string Value;
};

FTourTag SplitTourTag(FName Tag)
{
    const std::string& Text = Tag.ToString();
    // The first colon splits the tag and later ones stay in the value: "SUN:135,20" gives "SUN"
    // and "135,20", while "A:B:C" gives "A" and "B:C".
    const size_t Colon = Text.find(':');
    if (Colon == std::string::npos)
    {
        return {Text, {}};
    }
    return {Text.substr(0, Colon), Text.substr(Colon + 1)};
}

// "azimuth,elevation" in degrees; false (nothing read) without the comma or either number.
bool ReadAzEl(const std::string& Value, double& OutAzimuth, double& OutElevation)
{
    const size_t Comma = Value.find(',');
    if (Comma == std::string::npos)
    {
        return false;
    }
    const std::string Azimuth = VlString::Trim(Value.substr(0, Comma));
    const std::string Elevation = VlString::Trim(Value.substr(Comma + 1));
    // Both halves are checked before either output is written, so "135,abc" leaves the caller's
    // azimuth and elevation as they were.
    if (!VlString::IsPlainDecimal(Azimuth) || !VlString::IsPlainDecimal(Elevation))
    {
        return false;
    }
    OutAzimuth = VlString::Atod(Azimuth);
    OutElevation = VlString::Atod(Elevation);
    return true;
}

// A tour camera whose further tags set the sky.
bool StagesSky(const std::vector<FName>& Tags)
{
    // Starts at the second tag because the first is the shot's name. The key alone decides, so a
    // sky tag counts even when its value cannot be read.
    for (size_t Index = 1; Index < Tags.size(); ++Index)
    {
        const std::string Key = SplitTourTag(Tags[Index]).Key;
        for (const char* SkyKey : {"PALETA", "SUN", "EARTH", "PHOBOS", "DUST"})
        {
            if (VlString::EqualsIgnoreCase(Key, SkyKey))
            {
                return true;
            }
        }
    }
    return false;
}

// A name usable as one file name inside a folder.
bool IsPlainFileName(const std::string& Name)
{
    // The colon is refused along with the slashes because on Windows it can introduce a drive or a
    // file stream, which would take the picture out of the folder.
    return !Name.empty() && Name != "." && Name != ".." && Name.find_first_of("/\\:") == std::string::npos;
}
constexpr std::string_view ChallengeFlagPrefix = "reto_";

const std::string& CommandLine()
{
    return FCommandLine::Get();
}
} // namespace

AVlGameMode::AVlGameMode()
{
    // The lookup goes by name in the class registry, so the game's classes must be registered
    // before a game mode is constructed; otherwise it gets the engine's plain controller and
    // display and no pawn.
    PlayerControllerClass = VlGameClasses::FindOr(VlGameClasses::PlayerController, APlayerController::StaticClass());
    HUDClass = VlGameClasses::FindOr(VlGameClasses::Hud, AHUD::StaticClass());
    DefaultPawnClass = VlGameClasses::FindOr(VlGameClasses::RoverPawn, nullptr);
}

AVlGameModeMenu::AVlGameModeMenu()
{
    // The engine's plain controller: the menu needs no game input, and the game's controller would
    // set its own input mode, taking the keyboard focus away from the menu's buttons.
    PlayerControllerClass = APlayerController::StaticClass();
    HUDClass = VlGameClasses::FindOr(VlGameClasses::MenuHud, AHUD::StaticClass());
    DefaultPawnClass = nullptr;
}

void AVlGameMode::InitGame(const std::string& MapName, const std::string& Options, std::string& ErrorMessage)
{
    AGameModeBase::InitGame(MapName, Options, ErrorMessage);
    ChosenChapter = VlGameOptions::ChooseChapter(CommandLine(), Options, ChapterToStart);
    SlotToLoad = VlGameOptions::ChooseSlot(CommandLine(), Options);
    // With no chapter the constructor's classes stand, BeginPlay starts no story and the sky timer
    // stays off.
    if (ChosenChapter.IsNone())
    {
        return;
    }
    // From here the chapter decides the classes, whatever the constructor chose: Cap24 is played
    // on foot as a crew member, any other chapter from the rover.
    PlayerControllerClass = VlGameClasses::FindOr(VlGameClasses::PlayerController, APlayerController::StaticClass());
    HUDClass = VlGameClasses::FindOr(VlGameClasses::Hud, AHUD::StaticClass());
    DefaultPawnClass = ChosenChapter == VlNames::Chapter::Cap24 ? VlGameClasses::FindOr(VlGameClasses::CrewCharacter, nullptr)
                                                                : VlGameClasses::FindOr(VlGameClasses::RoverPawn, nullptr);
}

AActor* AVlGameMode::ChoosePlayerStart_Implementation(AController* Player)
{
    // Tries three choices in turn: the start whose tag the command line names, the first start
    // without a tag, then the engine's own choice. A wanted tag that no start carries is not
    // reported; the search just goes on to the untagged ones.
    std::string Wanted;
    if (FParse::Value(CommandLine(), VlGameOptions::PlayerStart, Wanted))
    {
        const FName WantedTag(Wanted);
        for (TActorIterator<APlayerStart> It(GetWorld()); It; ++It)
        {
            if (It->PlayerStartTag == WantedTag)
            {
                return *It;
            }
        }
    }
    for (TActorIterator<APlayerStart> It(GetWorld()); It; ++It)
    {
        if (It->PlayerStartTag.IsNone())
        {
            return *It;
        }
    }
    return AGameModeBase::ChoosePlayerStart_Implementation(Player);
}

void AVlGameMode::BeginPlay()
{
    AGameModeBase::BeginPlay();
    if (VlGameOptions::HasSwitch(CommandLine(), VlGameOptions::GeneratedNotice))
    {
        ShowGeneratedContentNotice();
    }
    bTourHUD = VlGameOptions::HasSwitch(CommandLine(), VlGameOptions::TourHud);
    // Before the chapter starts, so its first cues already play in this map.
    if (UVlAudioSubsystem* Audio = UGameInstance::GetSubsystem<UVlAudioSubsystem>(GetGameInstance()))
    {
        Audio->SetGameWorld(GetWorld());
    }
    // The chapter comes before the tour because it switches the sky timer on, and a tour shot with
    // a staged sky has to be able to switch it off afterwards.
    if (!ChosenChapter.IsNone())
    {
        BeginChapter(GetGameInstance());
    }
    std::string TourFilter;
    if (FParse::Value(CommandLine(), VlGameOptions::Tour, TourFilter))
    {
        FParse::Value(CommandLine(), VlGameOptions::TourWarmup, TourWarmupSeconds);
        FParse::Value(CommandLine(), VlGameOptions::TourHold, TourHoldSeconds);
        bTourStay = VlGameOptions::HasSwitch(CommandLine(), VlGameOptions::TourStay);
        StartTour(TourFilter);
    }
    std::string ShotList;
    if (FParse::Value(CommandLine(), VlGameOptions::Capture, ShotList))
    {
        StartShotRunner(ShotList);
    }
}

void AVlGameMode::BeginChapter(UGameInstance* GameInstance)
{
    // The level is set before the story is resumed or started, so the chapter's first steps
    // already run with it. A name that is not a level changes nothing.
    std::string LevelName;
    if (FParse::Value(CommandLine(), VlGameOptions::AcademicLevel, LevelName))
    {
        EVlAcademicLevel Level = EVlAcademicLevel::Explorador;
        UVlSettingsSubsystem* Settings = GetSettingsSubsystem(GameInstance);
        if (Settings != nullptr && VlEnum::FromName(LevelName, Level))
        {
            Settings->SetAcademicLevel(Level);
        }
    }

    // The slot is tried first, and a failed resume falls through to a fresh start. The autosave,
    // the teleoperation switch and the review jump below belong to that fresh start, so a resumed
    // game skips all three.
    const bool bResumed = ResumeSlot(GameInstance);
    UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GameInstance);
    if (!bResumed)
    {
        if (Narrative != nullptr && Narrative->StartChapter(ChosenChapter))
        {
            UVlSaveSubsystem* Save = GetSaveSubsystem(GameInstance);
            // Saved before teleoperation is switched on and before any jump, so the slot holds the
            // chapter's untouched beginning. Tour and capture runs do not save, since they would
            // write their own start over the player's autosave.
            if (Save != nullptr && Save->IsAutosaveEnabled() &&
                !VlGameOptions::HasValue(CommandLine(), VlGameOptions::Tour) &&
                !VlGameOptions::HasValue(CommandLine(), VlGameOptions::Capture))
            {
                Save->SaveToSlot(AutosaveSlot);
            }
            UE_LOG(LogVantorell, Display, "Capitulo %s en marcha", ChosenChapter.ToString().c_str());
            if (ChosenChapter == VlNames::Chapter::Cap12)
            {
                if (UVlResourceSubsystem* Resources = GetResourceSubsystem(GameInstance))
                {
                    Resources->SetTeleoperating(true);
                }
            }
            std::string Target;
            if (FParse::Value(CommandLine(), VlGameOptions::JumpTo, Target))
            {
                RunReviewJump(Target);
            }
        }
        else
        {
            UE_LOG(LogVantorell, Error, "No se pudo iniciar el capitulo %s", ChosenChapter.ToString().c_str());
        }
    }
    // Comes last because it updates the sky at once from the mission clock, which the resume or
    // chapter start above may just have moved.
    SetSkyUpdatesEnabled(true);
}

bool AVlGameMode::ResumeSlot(UGameInstance* GameInstance)
{
    UVlSaveSubsystem* Save = GetSaveSubsystem(GameInstance);
    if (Save == nullptr || SlotToLoad.empty())
    {
        return false;
    }
    // A save of another chapter is not loaded at all: restoring it first and checking after would
    // leave its clock, resources and story mixed into the fresh start that follows.
    const TUniqueObjectPtr<UVlSaveGame> Peeked = Save->PeekSlot(SlotToLoad);
    UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GameInstance);
    // The order of the tests matters: the chapter is compared on the peeked save before
    // LoadFromSlot changes the game, and the narrative is asked afterwards, because the load is
    // what sets its current chapter.
    const bool bResumed = Peeked != nullptr && Peeked->ChapterId == ChosenChapter && Save->LoadFromSlot(SlotToLoad) &&
                          Narrative != nullptr && Narrative->GetCurrentChapterId() == ChosenChapter;
    UE_LOG(LogVantorell, Display, "Cargar %s: %s", SlotToLoad.c_str(), bResumed ? "ok" : "no se pudo; se empieza el capitulo");
    // A slot saved from the pause menu holds a paused clock, but the level starts unpaused: the
    // mission goes on at once, as after a chapter start.
    if (UVlMissionClock* Clock = GetMissionClock(GameInstance); bResumed && Clock != nullptr)
    {
        Clock->SetPaused(false);
    }
    return bResumed;
}

void AVlGameMode::RunReviewJump(const std::string& Target)
{
    bool bReached = false;
    if (VlString::EqualsIgnoreCase(Target, VlGameOptions::JumpToEnd))
    {
        // An empty beat name means the end of the chapter. The result is not used, because
        // JumpToBeat also returns true when no script is left; whether the chapter really finished
        // is asked of the narrative below.
        JumpToBeat(FName(), JumpToEndMaxSteps);
        const UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GetGameInstance());
        bReached = Narrative != nullptr && Narrative->IsChapterFinished(ChosenChapter);
    }
    else
    {
        bReached = JumpToBeat(FName(Target), JumpToBeatMaxSteps);
    }
    std::string Outcome = "ok";
    if (!bReached)
    {
        const UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GetGameInstance());
        const FName StoppedAt = Narrative != nullptr ? Narrative->GetCurrentBeatId() : FName();
        Outcome = VlString::Printf("no encontrado (parado en %s)", StoppedAt.ToString().c_str());
    }
    UE_LOG(LogVantorell, Display, "Salto de QA a %s: %s", Target.c_str(), Outcome.c_str());

    if (VlGameOptions::HasSwitch(CommandLine(), VlGameOptions::AutoCards))
    {
        // Runs after the jump, reached or not, and repeats until the final board clears it.
        // Without a jump target on a fresh start this function is not called, so the switch alone
        // opens and closes nothing.
        GetWorld()->GetTimerManager().SetTimer(AutoCardTimer, this, &AVlGameMode::AutoCardStep, AutoCardSeconds, true);
    }
    if (VlGameOptions::HasSwitch(CommandLine(), VlGameOptions::AimAntenna))
    {
        AimFirstAntenna();
    }
}

bool AVlGameMode::JumpToBeat(FName BeatId, int32_t MaxSteps)
{
    if (ChosenChapter == VlNames::Chapter::Cap24)
    {
        // A smaller step limit is raised to the chapter's minimum, a larger one is kept.
        return SkipChapter24ToBeat(BeatId, std::max(MaxSteps, Chapter24MinJumpSteps));
    }
    UGameInstance* GameInstance = GetGameInstance();
    UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GameInstance);
    UVlEducationSubsystem* Education = UGameInstance::GetSubsystem<UVlEducationSubsystem>(GameInstance);
    UVlMissionClock* Clock = GetMissionClock(GameInstance);
    if (Narrative == nullptr || Narrative->GetCurrentScript() == nullptr || Education == nullptr || Clock == nullptr)
    {
        return false;
    }
    // Taken once as a copy, so the loop can go on reading the names even if the script they came
    // from is recreated during a step.
    const std::vector<FName> ChapterFlags = Narrative->GetCurrentScript()->GetChapterFlags();
    // A sol replay may recreate the script during a step, so it is looked up again each time.
    const auto IsThere = [Narrative, BeatId] {
        const UVlChapterScript* Script = Narrative->GetCurrentScript();
        if (BeatId.IsNone())
        {
            return Script == nullptr || Script->IsFinished();
        }
        return Script != nullptr && Script->GetCurrentBeatId() == BeatId;
    };
    if (MaxSteps < 1)
    {
        return IsThere();
    }
    for (int32_t Step = 0; Step < MaxSteps; ++Step)
    {
        const UVlChapterScript* Script = Narrative->GetCurrentScript();
        if (Script == nullptr || Script->IsFinished())
        {
            break;
        }
        // The tick of zero length lets the story react to what the previous step changed without
        // letting time pass. The test right after it stops the jump before a skipped line or a new
        // flag could carry the story past the wanted beat.
        Narrative->Tick(0.0f);
        if (IsThere())
        {
            return true;
        }
        bool bProgress = false;
        if (Narrative->HasActiveLine())
        {
            Narrative->SkipLine();
            bProgress = true;
        }
        if (Education->HasActiveChallenge())
        {
            // Plays the challenge by handing back its own expected answer. All four fields are
            // filled, so the code need not know which of them this kind of challenge looks at.
            const FVlChallengeInstance Instance = Education->GetActiveInstance();
            FVlChallengeAnswer Answer;
            Answer.Number = Instance.ExpectedNumber;
            Answer.Number2 = Instance.ExpectedNumber2;
            Answer.Order = Instance.ExpectedOrder;
            Answer.Choice = Instance.ExpectedChoice;
            Education->SubmitAnswer(Answer);
            bProgress = true;
        }
        // Raises at most one flag a step, the first one still missing, so the beats between get
        // their ticks and the wanted one is not jumped over: three missing flags take three steps.
        // Flags with the challenge prefix are left alone, as challenges are answered above
        // instead.
        for (const FName Flag : ChapterFlags)
        {
            if (!VlString::StartsWithIgnoreCase(Flag.ToString(), ChallengeFlagPrefix) && !Narrative->HasFlag(Flag))
            {
                Narrative->SetFlag(Flag);
                bProgress = true;
                break;
            }
        }
        // Set in each step but not counted as progress; if it were, the idle branch below would
        // never run and a beat waiting for mission time would use up all the steps.
        Narrative->SetFlag(SkipContemplationFlag);
        Narrative->Tick(1.0f);
        if (IsThere())
        {
            return true;
        }
        // There was no line to skip, no challenge to answer and no flag to raise, so the beat may
        // be waiting for mission time: the clock is moved on and the loop tries again.
        if (!bProgress)
        {
            Clock->AdvanceBy(JumpIdleAdvanceSeconds, FText());
        }
    }
    // Also decides the case where the loop broke off because the script had ended: that is success
    // for an empty beat name and failure for a named beat.
    return IsThere();
}

bool AVlGameMode::SkipChapter24ToBeat(FName BeatId, int32_t MaxSteps)
{
    // Chapter 24's beats wait for what the habitat's stations do, so its play logic does the stepping.
    return VlCap24Play::SkipToBeat(GetGameInstance(), BeatId, MaxSteps);
}

void AVlGameMode::SetSkyUpdatesEnabled(bool bEnabled)
{
    UWorld* World = GetWorld();
    if (World == nullptr)
    {
        return;
    }
    // Cleared before anything else, so calling this twice with true still leaves one timer
    // running.
    World->GetTimerManager().ClearTimer(SkyTimer);
    if (!bEnabled || ChosenChapter.IsNone())
    {
        return;
    }
    // Forgetting the last palette makes the UpdateSky call below apply one even if the clock
    // chooses the same name as before; otherwise a palette put on by something else in the
    // meantime would stay.
    CurrentPaletteName = FName();
    UpdateSky();
    World->GetTimerManager().SetTimer(SkyTimer, this, &AVlGameMode::UpdateSky, SkyUpdateSeconds, true);
}

bool AVlGameMode::IsSkyUpdateRunning() const
{
    UWorld* World = GetWorld();
    return World != nullptr && World->GetTimerManager().IsTimerActive(SkyTimer);
}

IVlSkyControl* AVlGameMode::FindSky() const
{
    // Walks the level's actors on each call and takes the first that implements the sky interface,
    // so a second sky in the same level would not be driven. The result is null in a level without
    // one, and callers must check it.
    for (TActorIterator<AActor> It(GetWorld()); It; ++It)
    {
        if (IVlSkyControl* Sky = dynamic_cast<IVlSkyControl*>(*It))
        {
            return Sky;
        }
    }
    return nullptr;
}

void AVlGameMode::UpdateSky()
{
    IVlSkyControl* Sky = FindSky();
    const UVlMissionClock* Clock = GetMissionClock(GetGameInstance());
    if (Sky == nullptr || Clock == nullptr)
    {
        return;
    }
    const FVlSkyPosition Sun = Clock->GetSunPosition();
    const FVlSkyPosition Earth = Clock->GetEarthPosition();
    const FName Palette = ChooseSkyPalette(Clock->GetLocalHour(), Sun.ElevationDeg);
    // The palette is applied just when its name changes, while the positions below are sent on
    // each update. They come after it, so the clock's Sun and Earth stand over whatever a palette
    // may set.
    if (Palette != CurrentPaletteName)
    {
        CurrentPaletteName = Palette;
        Sky->ApplyPaletteByName(Palette);
    }
    Sky->SetEarthAzEl(Earth.AzimuthDeg, Earth.ElevationDeg);
    Sky->SetSunAzEl(Sun.AzimuthDeg, Sun.ElevationDeg);
}

FName AVlGameMode::ChooseSkyPalette(double LocalHour, double SunElevationDeg)
{
    // Picks the row whose elevation is closest to the Sun's. In the morning table -6.5 lies 1.5
    // degrees from both "alba_azul" (-8) and "alba" (-5), and the earlier row, "alba_azul", wins.
    const auto Nearest = [SunElevationDeg](const auto& Table) {
        const FPaletteRow* Best = &Table[0];
        for (const FPaletteRow& Row : Table)
        {
            // Strictly nearer only: on equal distance the earlier row stays.
            if (std::fabs(Row.SunElevationDeg - SunElevationDeg) < std::fabs(Best->SunElevationDeg - SunElevationDeg))
            {
                Best = &Row;
            }
        }
        return FName(Best->Name);
    };
    // Noon itself belongs to the afternoon. The table matters at middle heights: with the Sun at
    // 35 degrees, 11:00 gives "mediodia" (23.1 away, against 33 for "amanecer"), while 13:00 gives
    // "tarde" (10 away, against 23.1).
    return LocalHour < 12.0 ? Nearest(MorningPalettes) : Nearest(AfternoonPalettes);
}

void AVlGameMode::AutoCardStep()
{
    const APlayerController* Player = GetWorld()->GetFirstPlayerController();
    AVlHUD* Hud = Player != nullptr ? Cast<AVlHUD>(Player->GetHUD()) : nullptr;
    const UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GetGameInstance());
    if (Hud == nullptr || Narrative == nullptr)
    {
        return;
    }
    // A finished chapter with no card open gets its closing card here, so the review still has
    // something to photograph when the jump did not bring one up.
    if (Hud->Card == EVlHudCard::Ninguna && Narrative->IsChapterFinished(ChosenChapter))
    {
        Hud->ShowCard(VlString::EqualsIgnoreCase(ChosenChapter.ToString(), "cap24") ? EVlHudCard::Final
                                                                                    : EVlHudCard::FinCapitulo);
    }
    const std::string Name = AutoCardCaptureName(Hud->Card);
    if (Name.empty())
    {
        return;
    }
    // A card takes two steps of the timer. The first requests its picture and remembers its name;
    // the next finds the same name and closes it, which leaves the screenshot time to be taken
    // while the card is still on screen.
    if (VlString::EqualsIgnoreCase(Name, LastAutoCard))
    {
        // Photographed on the last step: closing leads on to the next card or level, and the final
        // board ends the review.
        UE_LOG(LogVantorell, Display, "Tarjetas automaticas: se cierra %s", Name.c_str());
        if (Hud->Card == EVlHudCard::Final)
        {
            // Stopped before the exit request, so no further step acts on the display while the
            // program is closing.
            GetWorld()->GetTimerManager().ClearTimer(AutoCardTimer);
            FPlatformMisc::RequestExit(false);
            return;
        }
        Hud->CloseCard();
        return;
    }
    LastAutoCard = Name;
    const std::string Path = GetReviewShotFolder() + "QA_auto_" + Name + ".png";
    std::error_code Ignored;
    // The error code overload keeps a failure from throwing; a folder that already exists is no
    // failure.
    std::filesystem::create_directories(GetReviewShotFolder(), Ignored);
    FScreenshotRequest::RequestScreenshot(Path, true);
    UE_LOG(LogVantorell, Display, "Tarjetas automaticas: %s en pantalla (captura %s)", Name.c_str(), Path.c_str());
}

void AVlGameMode::AimFirstAntenna()
{
    AVlPlayerController* Player = Cast<AVlPlayerController>(UGameplayStatics::GetPlayerController(this, 0));
    AVlBaseAntenna* Antenna = Cast<AVlBaseAntenna>(UGameplayStatics::GetActorOfClass(this, AVlBaseAntenna::StaticClass()));
    if (Player != nullptr && Antenna != nullptr)
    {
        Player->SetAimAntenna(Antenna);
    }
}

void AVlGameMode::ShowGeneratedContentNotice()
{
    auto Notice = SNew<STextBlock>();
    Notice->SetText(NSLOCTEXT("Vantorell", "MarcaIA", "Contenido generado con IA · AI-generated content"));
    Notice->SetFont(FSlateFontInfo(FName("Regular"), 10));
    Notice->SetColorAndOpacity(FLinearColor(1.0f, 1.0f, 1.0f, 0.78f));
    Notice->SetShadowOffset({1, 1});
    Notice->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.85f));
    auto Box = SNew<SBox>();
    Box->SetHAlign(HAlign_Right);
    Box->SetVAlign(VAlign_Bottom);
    Box->SetPadding(FMargin(0, 0, 18, 10));
    Box->SetContent(Notice);
    // Never in the way of a click on what lies under it.
    Box->SetVisibility(EVisibility::HitTestInvisible);
    // The travel to the next map empties the viewport, whose game mode adds the notice again.
    FSlateApplication::Get().GetGameViewport().AddViewportWidgetContent(Box, GeneratedNoticeZOrder);
}

std::string AVlGameMode::GetReviewShotFolder()
{
    // Ends in a slash because callers append the file name directly.
    return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), "Screenshots/QA")) + "/";
}

void AVlGameMode::StartTour(const std::string& Filter)
{
    const bool bEveryCamera = Filter.empty() || VlString::EqualsIgnoreCase(Filter, "all");
    TourCameras.clear();
    for (TActorIterator<ACameraActor> It(GetWorld()); It; ++It)
    {
        const std::string& Shot = It->GetFirstTag().ToString();
        // The first tag must begin with the tour prefix, in any case; the filter may then match
        // anywhere in it. With the filter "sol", "QA_Sol_01" and "QA_puestasol" are both taken.
        if (It->GetFirstTag().IsNone() || !VlString::StartsWithIgnoreCase(Shot, TourShotPrefix) ||
            (!bEveryCamera && !VlString::ContainsIgnoreCase(Shot, Filter)))
        {
            continue;
        }
        // The shot's name becomes a file name: one that could leave the folder is not taken.
        if (!IsPlainFileName(Shot))
        {
            UE_LOG(LogVantorell, Warning, "VL_TOUR: camara %s con un nombre de toma no valido", It->GetActorLabel().c_str());
            continue;
        }
        // Kept as weak pointers because the tour lasts many seconds and a camera may be destroyed
        // before its turn.
        TourCameras.emplace_back(*It);
    }
    // Sorting by shot tag makes the order independent of how the level lists its actors. The
    // pointers can be followed without a check here, as they were collected just above.
    std::stable_sort(TourCameras.begin(), TourCameras.end(),
                     [](const TWeakObjectPtr<ACameraActor>& A, const TWeakObjectPtr<ACameraActor>& B) {
                         return A->GetFirstTag() < B->GetFirstTag();
                     });
    UE_LOG(LogVantorell, Display, "VL_TOUR inicio: %d camaras (filtro '%s')", static_cast<int32_t>(TourCameras.size()),
           Filter.c_str());
    std::error_code Ignored;
    std::filesystem::create_directories(GetReviewShotFolder(), Ignored);
    // TourNext adds one before it looks, so -1 makes the first shot index 0. With no cameras, that
    // first call already ends the tour.
    TourIndex = -1;
    // Fires once, after a warm-up that is never shorter than the minimum, even if the command line
    // asks for less.
    GetWorld()->GetTimerManager().SetTimer(TourTimer, this, &AVlGameMode::TourNext,
                                           std::max(TourWarmupSeconds, TourMinWarmupSeconds), false);
}

void AVlGameMode::TourNext()
{
    ++TourIndex;
    if (TourIndex >= 0 && TourIndex < static_cast<int32_t>(TourCameras.size()))
    {
        ShowTourShot();
        return;
    }
    UE_LOG(LogVantorell, Display, "VL_TOUR fin");
    // The tour's normal end closes the program; with the stay switch the level keeps running on
    // the last shot's view.
    if (!bTourStay)
    {
        FPlatformMisc::RequestExit(false);
    }
}

void AVlGameMode::ShowTourShot()
{
    ACameraActor* Camera = TourCameras[static_cast<size_t>(TourIndex)].Get();
    if (Camera == nullptr)
    {
        // A camera that has gone is passed over without a picture. TourNext moves the index on, so
        // these nested calls end at the latest with the list.
        TourNext();
        return;
    }
    const std::vector<FName>& Tags = Camera->Tags;
    APlayerController* Player = UGameplayStatics::GetPlayerController(this, 0);
    if (Player != nullptr)
    {
        const bool bExterior = Camera->ActorHasTag(FName(ExteriorViewTag));
        const bool bThroughPawn = bExterior || Camera->ActorHasTag(FName(PawnViewTag));
        // Either view tag asks to look through the player's pawn; without a pawn the shot falls
        // back to the camera itself. The rover's exterior view is set both ways, so one shot's
        // choice does not carry over to the next.
        if (bThroughPawn && Player->GetPawn() != nullptr)
        {
            if (AVlRevuPawn* Rover = Cast<AVlRevuPawn>(Player->GetPawn()))
            {
                Rover->SetExteriorView(bExterior);
            }
            Player->SetViewTargetWithBlend(Player->GetPawn(), 0.0f);
        }
        else
        {
            Player->SetViewTarget(Camera);
        }
    }

    IVlSkyControl* Sky = FindSky();
    if (Sky != nullptr && StagesSky(Tags))
    {
        // The clock would put its own Sun and palette back within half a second, long before the
        // shot is taken: a staged sky holds for the rest of the tour.
        SetSkyUpdatesEnabled(false);
    }
    if (Sky != nullptr)
    {
        // Palettes go first, in a pass of their own, so that the Sun, Earth, Phobos and dust tags
        // are applied over them whatever order the camera lists its tags in.
        for (size_t Index = 1; Index < Tags.size(); ++Index)
        {
            const FTourTag Tag = SplitTourTag(Tags[Index]);
            if (VlString::EqualsIgnoreCase(Tag.Key, "PALETA"))
            {
                Sky->ApplyPaletteByName(FName(Tag.Value));
            }
        }
        for (size_t Index = 1; Index < Tags.size(); ++Index)
        {
            const FTourTag Tag = SplitTourTag(Tags[Index]);
            double Azimuth = 0.0;
            double Elevation = 0.0;
            // The three directions need a readable pair: "SUN:135,20" sets azimuth 135 and
            // elevation 20, and "SUN:135" is ignored. Dust takes a single number, so it does not
            // depend on this test.
            const bool bDirection = ReadAzEl(Tag.Value, Azimuth, Elevation);
            if (VlString::EqualsIgnoreCase(Tag.Key, "SUN") && bDirection)
            {
                Sky->SetSunAzEl(Azimuth, Elevation);
            }
            else if (VlString::EqualsIgnoreCase(Tag.Key, "EARTH") && bDirection)
            {
                Sky->SetEarthAzEl(Azimuth, Elevation);
            }
            else if (VlString::EqualsIgnoreCase(Tag.Key, "PHOBOS") && bDirection)
            {
                Sky->SetPhobosAzEl(Azimuth, Elevation);
            }
            else if (VlString::EqualsIgnoreCase(Tag.Key, "DUST"))
            {
                Sky->SetDustAmount(VlString::Atod(Tag.Value));
                Sky->ApplyNow();
            }
        }
    }

    std::string CardName;
    for (size_t Index = 1; Index < Tags.size(); ++Index)
    {
        const FTourTag Tag = SplitTourTag(Tags[Index]);
        if (VlString::EqualsIgnoreCase(Tag.Key, "HUD"))
        {
            CardName += Tag.Value;
        }
    }
    // Called even when the camera has no card tag: the empty name closes a card left open by the
    // previous shot, or returns the main menu to its first page.
    OpenTourCard(CardName);
    IStreamingManager::Get().StreamAllResources(TourStreamingSeconds);

    TourHoldElapsed = 0.0f;
    TourWaitElapsed = 0.0f;
    GetWorld()->GetTimerManager().SetTimer(TourTimer, this, &AVlGameMode::TourWait, TourWaitStepSeconds, true);
}

void AVlGameMode::TourWait()
{
    TourHoldElapsed += TourWaitStepSeconds;
    TourWaitElapsed += TourWaitStepSeconds;
    const float WaitLimit = TourIndex == 0 ? TourFirstWaitLimitSeconds : TourWaitLimitSeconds;
    // Both counters grow together, so the shot comes at the hold time or just past the limit,
    // whichever is first. With steps of 0.5 s, a hold of 3 s and a limit of 2 s, it would be taken
    // at 2.5 s.
    if (TourHoldElapsed >= TourHoldSeconds || TourWaitElapsed > WaitLimit)
    {
        // The repeating timer is stopped before the picture, because TakeTourShot arms the same
        // handle for the next camera.
        GetWorld()->GetTimerManager().ClearTimer(TourTimer);
        TakeTourShot();
    }
}

void AVlGameMode::TakeTourShot()
{
    const ACameraActor* Camera = TourCameras[static_cast<size_t>(TourIndex)].Get();
    // The camera may have been destroyed during the wait. The name is then empty and no picture is
    // requested, but the timer at the end is still set, so the tour goes on.
    const std::string Shot = Camera != nullptr ? Camera->GetFirstTag().ToString() : std::string();
    if (!Shot.empty())
    {
        const std::string Path = GetReviewShotFolder() + Shot + ".png";
        std::error_code Ignored;
        // Removes the picture of an earlier run, so if this capture fails the folder does not show
        // an old image as the new one.
        std::filesystem::remove(Path, Ignored);
        FScreenshotRequest::RequestScreenshot(Path, bTourHUD);
        UE_LOG(LogVantorell, Display, "VL_TOUR toma %s (espera %.1fs)", Shot.c_str(), TourWaitElapsed);
    }
    // The pause keeps this view on screen while the requested screenshot is taken, before TourNext
    // changes the camera.
    GetWorld()->GetTimerManager().SetTimer(TourTimer, this, &AVlGameMode::TourNext, TourNextDelaySeconds, false);
}

void AVlGameMode::OpenTourCard(const std::string& CardName)
{
    // Cards belong to the in-chapter display and pages to the main menu's; a level without either
    // opens nothing.
    const APlayerController* Player = GetWorld()->GetFirstPlayerController();
    AHUD* Display = Player != nullptr ? Player->GetHUD() : nullptr;
    // A dynamic_cast of a null pointer gives null, so a missing player or display falls through
    // both tests. A display offering both interfaces would be treated as a card display.
    if (IVlCardDisplay* Cards = dynamic_cast<IVlCardDisplay*>(Display))
    {
        Cards->OpenCardByName(CardName);
    }
    else if (IVlMenuPages* Pages = dynamic_cast<IVlMenuPages*>(Display))
    {
        Pages->OpenPage(CardName);
    }
}

void AVlGameMode::StartShotRunner(const std::string& ShotList)
{
    // The shot runner's class registers with the capture tools; without it, or when it cannot use
    // the list, nothing can film and the run ends as a failed one.
    const UClass* RunnerClass = VlGameClasses::FindOr(VlGameClasses::ShotRunner, nullptr);
    AActor* Spawned = RunnerClass != nullptr ? GetWorld()->SpawnActor(RunnerClass) : nullptr;
    IVlShotRunner* Runner = dynamic_cast<IVlShotRunner*>(Spawned);
    // This one test covers a class that is not registered, a failed spawn, an actor that is no
    // shot runner and a list the runner refuses; the cast of a null actor simply gives null.
    if (Runner == nullptr || !Runner->StartFromFile(ShotList))
    {
        UE_LOG(LogVantorell, Error, "VL_RODAJE no se pudo empezar con %s", ShotList.c_str());
        FPlatformMisc::RequestExit(false, ShotRunnerFailedExitCode);
    }
}
