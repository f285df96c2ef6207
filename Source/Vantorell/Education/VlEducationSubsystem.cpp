/*
 * Runs one challenge at a time from its start to its solution and keeps the lasting record of
 * solved challenges and unlocked pages. State holds what is saved, while Active is derived from it
 * by RebuildActive, both at a start and after a load, so State has to be filled in first. Answers
 * are graded against Active; a correct one ends the challenge, then unlocks its page, sets the
 * story flag and raises the solved event. Help is formatted from the variant's solution and either
 * delivered at once or sent as a message, whose stored id is matched when it arrives.
 */
#include "Vantorell/Education/VlEducationSubsystem.h"

#include <algorithm>
#include <cmath>

#include "Platform/Core/MathUtil.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/FileManager.h"
#include "Platform/Files/Paths.h"
#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlCommsMessage.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Education/VlChallengeBuilder.h"
#include "Vantorell/Education/VlChallengeDefinitionReader.h"
#include "Vantorell/Education/VlChallengeGrading.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

namespace
{
bool ContainsName(const std::vector<FName>& Names, FName Name)
{
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}
} // namespace

void UVlEducationSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // Asking for these services here makes the collection initialise them before this one, so the
    // binding below has an object to attach to.
    UVlCommsSubsystem* Comms = Collection.InitializeDependency<UVlCommsSubsystem>();
    Collection.InitializeDependency<UVlNarrativeSubsystem>();
    Collection.InitializeDependency<UVlSettingsSubsystem>();
    LoadChallengeDefinitions();
    if (Comms != nullptr)
    {
        Comms->OnMessageArrived.AddDynamic(this, &UVlEducationSubsystem::HandleMessageArrived);
    }
}

int32_t UVlEducationSubsystem::LoadChallengeDefinitions()
{
    // The map and the order list are cleared together because they must hold the same ids.
    Definitions.clear();
    DefinitionOrder.clear();

    const std::string Folder = FPaths::Combine(FPaths::ProjectContentDir(), "Datos", "Retos");
    // FindFiles lists in sorted order, which fixes which of two equal ids survives.
    for (const std::string& FileName : FFileManager::FindFiles(Folder, "*.json"))
    {
        std::string Text;
        // An unreadable file is skipped, and the remaining files still load.
        if (!FFileHelper::LoadFileToString(Text, FPaths::Combine(Folder, FileName)))
        {
            continue;
        }
        for (FVlChallengeDefinition& Definition : VlChallengeData::ReadChallengeFile(Text, FileName))
        {
            // The id is copied before the definition is moved from. A repeated id replaces the
            // content but keeps its first place: reading A, B, A lists A, B with the second A's
            // definition.
            const FName Id = Definition.Id;
            if (!Definitions.contains(Id))
            {
                DefinitionOrder.push_back(Id);
            }
            Definitions[Id] = std::move(Definition);
        }
    }
    return static_cast<int32_t>(Definitions.size());
}

std::vector<FName> UVlEducationSubsystem::GetChallengeIds() const
{
    return DefinitionOrder;
}

// The pointer leads into Definitions and is valid only until LoadChallengeDefinitions clears the
// map, so callers use it at once and do not store it.
const FVlChallengeDefinition* UVlEducationSubsystem::FindDefinition(FName ChallengeId) const
{
    const auto Found = Definitions.find(ChallengeId);
    return Found != Definitions.end() ? &Found->second : nullptr;
}

bool UVlEducationSubsystem::GetDefinition(FName ChallengeId, FVlChallengeDefinition& OutDefinition) const
{
    const FVlChallengeDefinition* Definition = FindDefinition(ChallengeId);
    if (Definition == nullptr)
    {
        return false;
    }
    OutDefinition = *Definition;
    return true;
}

bool UVlEducationSubsystem::StartChallenge(FName ChallengeId, int32_t Seed)
{
    const UVlSettingsSubsystem* Settings = GetSettingsSubsystem(GetGameInstance());
    const EVlAcademicLevel Level = Settings != nullptr ? Settings->GetAcademicLevel() : EVlAcademicLevel::Cadete;
    return StartChallengeAtLevel(ChallengeId, Level, Seed);
}

bool UVlEducationSubsystem::StartChallengeAtLevel(FName ChallengeId, EVlAcademicLevel Level, int32_t Seed)
{
    // An unknown id is refused before State is touched, so a running challenge goes on.
    if (FindDefinition(ChallengeId) == nullptr)
    {
        return false;
    }
    // State is overwritten before the build because RebuildActive reads from it. If the build
    // fails, the previous challenge is therefore gone too. Resetting HelpMessageId makes help
    // still on its way for that challenge be ignored on arrival.
    State.bActive = true;
    State.ChallengeId = ChallengeId;
    State.Level = Level;
    State.Seed = Seed >= 0 ? Seed : FMath::Rand();
    State.Attempts = 0;
    State.HintsUsed = 0;
    State.HelpMessageId = 0;
    State.bHelpReceived = false;

    if (!RebuildActive())
    {
        State.bActive = false;
        return false;
    }
    // Listeners get a copy, so the instance they are reading stays unchanged even if one of them
    // starts another challenge and Active is rebuilt.
    OnChallengeStarted.Broadcast(FVlChallengeInstance(Active));
    return true;
}

bool UVlEducationSubsystem::RebuildActive()
{
    // The live values are gathered anew at each build, so the result can depend on the mission
    // time as well as on the id, level and seed.
    const FVlChallengeDefinition* Definition = FindDefinition(State.ChallengeId);
    return Definition != nullptr &&
           VlChallengeBuild::BuildInstance(*Definition, State.Level, State.Seed, GatherLiveValues(), Active);
}

FVlChallengeVariant UVlEducationSubsystem::GetActiveVariant() const
{
    const FVlChallengeDefinition* Definition = FindDefinition(State.ChallengeId);
    if (Definition == nullptr)
    {
        return FVlChallengeVariant();
    }
    const int32_t Index = VlChallengeBuild::ChooseVariantIndex(*Definition, State.Level);
    return Index >= 0 ? Definition->Variants[static_cast<std::size_t>(Index)] : FVlChallengeVariant();
}

FVlChallengeResult UVlEducationSubsystem::SubmitAnswer(const FVlChallengeAnswer& Answer)
{
    FVlChallengeResult Result;
    if (!State.bActive)
    {
        return Result;
    }
    // Counted before grading, so the result includes this answer and the third wrong one already
    // reports help as available.
    ++State.Attempts;

    Result.bCorrect = VlChallengeGrading::CheckAnswer(Active, Answer, Result.TypicalError);
    Result.Attempts = State.Attempts;
    if (Result.bCorrect)
    {
        Result.Feedback = NSLOCTEXT("VlEducation", "Correct", "¡Correcto!");
    }
    else
    {
        const FVlChallengeVariant Variant = GetActiveVariant();
        // The generic text stands unless grading named a typical error that the variant explains;
        // an id without an explanation keeps it.
        Result.Feedback = Variant.GenericError;
        if (!Result.TypicalError.IsNone())
        {
            const auto Explained = std::find_if(Variant.TypicalErrors.begin(), Variant.TypicalErrors.end(),
                                                [&](const FVlTypicalError& Error) { return Error.Id == Result.TypicalError; });
            if (Explained != Variant.TypicalErrors.end())
            {
                Result.Feedback = Explained->Explanation;
            }
        }
        Result.bHelpAvailable = State.Attempts >= AttemptsBeforeHelp;
    }

    // Raised before RecordSolved, so listeners hear the verdict while the challenge is still
    // active and before any page or solved event.
    OnAnswerChecked.Broadcast(Result);
    if (Result.bCorrect)
    {
        RecordSolved();
    }
    return Result;
}

void UVlEducationSubsystem::RecordSolved()
{
    // The id is copied because the events raised below may lead a listener to start another
    // challenge, which changes State.ChallengeId.
    const FName ChallengeId = State.ChallengeId;
    if (!ContainsName(State.Solved, ChallengeId))
    {
        State.Solved.push_back(ChallengeId);
    }
    // Cleared before the events below, so that a challenge started by one of their listeners stays
    // active. Solving a challenge again adds no second entry to Solved, but still sets the flag
    // and raises the event.
    State.bActive = false;

    if (const FVlChallengeDefinition* Definition = FindDefinition(ChallengeId))
    {
        if (!Definition->NotebookPage.IsNone())
        {
            UnlockNotebookPage(Definition->NotebookPage);
        }
    }
    SetSolvedFlag(ChallengeId);
    OnChallengeSolved.Broadcast(ChallengeId);
}

FText UVlEducationSubsystem::RequestHint()
{
    if (!State.bActive)
    {
        return FText();
    }
    const FVlChallengeVariant Variant = GetActiveVariant();
    if (Variant.Hints.empty())
    {
        return FText();
    }
    // With three hints, successive requests give indices 0, 1, 2, 2. The lower bound keeps a
    // negative count from a loaded state from turning into a huge unsigned index, and the empty
    // check above keeps size() - 1 from wrapping.
    const std::size_t Index = std::min(static_cast<std::size_t>(std::max(State.HintsUsed, 0)), Variant.Hints.size() - 1);
    ++State.HintsUsed;
    return Variant.Hints[Index];
}

double UVlEducationSubsystem::RequestHelp()
{
    if (!IsHelpAvailable())
    {
        return -1.0;
    }
    // Works on a copy, so the answer added for the solution text does not end up among the values
    // of the active instance.
    FVlNamedValues Arguments = Active.Values;
    Arguments.Set("respuesta", Active.ExpectedNumber);
    const FText HelpText = VlChallengeBuild::FormatWithValues(GetActiveVariant().Solution, Arguments);

    if (State.Level == EVlAcademicLevel::Explorador)
    {
        State.bHelpReceived = true;
        OnHelpArrived.Broadcast(HelpText, false);
        return 0.0;
    }
    return SendHelpFromEarth(HelpText);
}

bool UVlEducationSubsystem::IsSolved(FName ChallengeId) const
{
    return ContainsName(State.Solved, ChallengeId);
}

void UVlEducationSubsystem::UnlockNotebookPage(FName PageId)
{
    if (ContainsName(State.UnlockedPages, PageId))
    {
        return;
    }
    // Stored before the event, so a listener that asks IsPageUnlocked already gets true.
    State.UnlockedPages.push_back(PageId);
    OnNotebookPageUnlocked.Broadcast(PageId);
}

bool UVlEducationSubsystem::IsPageUnlocked(FName PageId) const
{
    return ContainsName(State.UnlockedPages, PageId);
}

// The chapter scripts wait for this exact name, so the format here and the names in the scripts
// must stay the same: an id "lavados" gives "reto_lavados_resuelto".
FName UVlEducationSubsystem::MakeSolvedFlag(FName ChallengeId)
{
    return FName(VlString::Printf("reto_%s_resuelto", ChallengeId.ToString().c_str()));
}

FName UVlEducationSubsystem::GetSaveId() const
{
    return FName(VlSaveSection::EducationId);
}

int32_t UVlEducationSubsystem::GetRestoreOrder() const
{
    return VlSaveSection::EducationOrder;
}

std::string UVlEducationSubsystem::SaveSectionJson() const
{
    return VlRecord::ToJsonString(State);
}

bool UVlEducationSubsystem::CanLoadSectionJson(const std::string& Json) const
{
    // Parsed into a local record that is then dropped, so the check leaves the running state
    // alone.
    FVlEducationSaveState Loaded;
    return VlRecord::FromJsonString(Json, Loaded);
}

bool UVlEducationSubsystem::LoadSectionJson(const std::string& Json)
{
    return VlSaveable::LoadRecord(Json, *this, &UVlEducationSubsystem::ApplySaveState);
}

std::any UVlEducationSubsystem::CaptureSolStart()
{
    // The std::any holds a full copy of the state. Restoring it goes through ApplySaveState, as
    // loading does, so Active is rebuilt there too.
    return State;
}

bool UVlEducationSubsystem::RestoreSolStart(const std::any& SolStart)
{
    return VlSaveable::RestoreRecord(SolStart, *this, &UVlEducationSubsystem::ApplySaveState);
}

void UVlEducationSubsystem::ApplySaveState(FVlEducationSaveState&& Loaded)
{
    State = std::move(Loaded);
    // Only a challenge in progress needs Active. If its definition is gone or no longer builds,
    // just the challenge is dropped; solved challenges and pages stay.
    if (State.bActive && !RebuildActive())
    {
        State.bActive = false;
    }
}

// ----- Ties to the mission clock, communications and the narrative.

FVlNamedValues UVlEducationSubsystem::GatherLiveValues() const
{
    // Without a clock the set stays empty. The distance is rounded to whole millions: 224.6
    // million km plus 0.5 is 225.1, which floors to 225.
    FVlNamedValues Live;
    const UVlMissionClock* Clock = GetMissionClock(GetGameInstance());
    if (Clock == nullptr)
    {
        return Live;
    }
    // Whole millions of km, halves upward.
    Live.Set("distancia_mkm", std::floor(Clock->GetEarthMarsDistanceKm() / 1.0e6 + 0.5));
    const FVlSkyPosition Earth = Clock->GetEarthPosition();
    // With the Earth on or below the horizon both angles are left out instead of being set to 0,
    // which would read as a real direction.
    if (Earth.ElevationDeg > 0.0)
    {
        Live.Set("tierra_az", Earth.AzimuthDeg);
        Live.Set("tierra_el", Earth.ElevationDeg);
    }
    return Live;
}

double UVlEducationSubsystem::SendHelpFromEarth(const FText& HelpText)
{
    UVlCommsSubsystem* Comms = UGameInstance::GetSubsystem<UVlCommsSubsystem>(GetGameInstance());
    const UVlMissionClock* Clock = GetMissionClock(GetGameInstance());
    if (Comms == nullptr || Clock == nullptr)
    {
        return -1.0;
    }
    const double TeamSeconds = EarthTeamMinutes * 60.0;
    // With a light time of 600 s and the default 5 minutes for the team, the message is sent with
    // 300 + 600 = 900 s of extra delay, and the caller is told 300 + 2 * 600 = 1500 s. A repeated
    // request stores the newer message's id, so the earlier message no longer matches.
    const double OneWaySeconds = Clock->GetOneWayLightDelaySeconds();
    // The request travels to Earth (the extra delay holds it and the team's time); the service adds
    // the light time of the answer's trip back to Mars.
    State.HelpMessageId = Comms->SendFromEarth(
        EVlMessagePriority::Ciencia, FName("control_de_mision"),
        FName(VlString::Printf("ayuda_%s", State.ChallengeId.ToString().c_str())),
        NSLOCTEXT("VlEducation", "HelpSubject", "Ayuda del centro de control"), HelpText, TeamSeconds + OneWaySeconds);
    return TeamSeconds + 2.0 * OneWaySeconds;
}

void UVlEducationSubsystem::HandleMessageArrived(const FVlCommsMessage& Message)
{
    // An id of 0 means that no help is awaited, so it is tested apart from the comparison. The
    // awaited id is part of the saved state, so a message that arrives after a load can still be
    // matched.
    if (!State.bActive || State.HelpMessageId == 0 || Message.Id != State.HelpMessageId)
    {
        return;
    }
    State.bHelpReceived = true;
    OnHelpArrived.Broadcast(Message.Body, true);
}

void UVlEducationSubsystem::SetSolvedFlag(FName ChallengeId)
{
    // Without the narrative service the flag is skipped; the challenge still counts as solved.
    if (UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GetGameInstance()))
    {
        Narrative->SetFlag(MakeSolvedFlag(ChallengeId));
    }
}

UVlEducationSubsystem* GetEducationSubsystem(const UGameInstance* GameInstance)
{
    return UGameInstance::GetSubsystem<UVlEducationSubsystem>(GameInstance);
}
