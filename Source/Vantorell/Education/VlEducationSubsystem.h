#pragma once

// UVlEducationSubsystem runs the science challenges. It reads the challenge definitions from the
// content folder ("Datos/Retos/*.json"), starts a challenge when the story asks (at the player's
// academic level, with seeded parameters and the mission's live values), grades the answers the
// display or a world object submits, gives hints, sends help from Earth through the communications
// service, and records solved challenges and unlocked notebook pages. A solved challenge sets the
// story flag MakeSolvedFlag(Id), which the chapter scripts wait for. Its state is saved as the
// section "educacion". Game thread only.
//
// Listeners: the display (OnChallengeStarted, OnAnswerChecked, OnHelpArrived) and the audio director
// (OnAnswerChecked, OnHelpArrived). Events run before the operation that raised them returns.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Core/Delegates.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlSaveable.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Education/VlChallengeDefinition.h"
#include "Vantorell/Education/VlChallengeInstance.h"
#include "Vantorell/Education/VlEducationSaveState.h"
#include "Vantorell/Education/VlNamedValues.h"

struct FVlCommsMessage;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnChallengeStarted, const FVlChallengeInstance&, Instance);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnAnswerChecked, const FVlChallengeResult&, Result);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnHelpArrived, const FText&, HelpText, bool, bFromEarth);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnChallengeSolved, FName, ChallengeId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnNotebookPageUnlocked, FName, PageId);

class UVlEducationSubsystem : public UGameInstanceSubsystem, public IVlSaveable
{
    VL_OBJECT_BODY(UVlEducationSubsystem, UGameInstanceSubsystem)
public:
    // Help is possible from this many graded answers on.
    static constexpr int32_t AttemptsBeforeHelp = 3;

    // Needs communications, the narrative and the settings; loads the definitions and listens for
    // the arrival of help messages. Nothing to undo at shutdown: the binding dies with this object.
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // Reloads every "*.json" directly in the content folder's "Datos/Retos", in sorted file-name
    // order (a later definition with an id already read replaces it). Returns how many there are.
    int32_t LoadChallengeDefinitions();
    std::vector<FName> GetChallengeIds() const;
    // False, with OutDefinition untouched, when no definition has that id.
    bool GetDefinition(FName ChallengeId, FVlChallengeDefinition& OutDefinition) const;

    // Starts at the player's academic level (Cadete without the settings service). A negative seed
    // asks for a fresh one. Replaces a running challenge without any event. Raises
    // OnChallengeStarted when it succeeds.
    bool StartChallenge(FName ChallengeId, int32_t Seed);
    bool StartChallengeAtLevel(FName ChallengeId, EVlAcademicLevel Level, int32_t Seed);
    // Ends the challenge silently; nothing else changes.
    void AbandonChallenge() { State.bActive = false; }
    bool HasActiveChallenge() const { return State.bActive; }
    FVlChallengeInstance GetActiveInstance() const { return Active; }
    // The variant of the state's challenge nearest to its level, also after the challenge ended; a
    // default variant when no definition has the id.
    FVlChallengeVariant GetActiveVariant() const;

    // Grades the answer against the active challenge and raises OnAnswerChecked; a correct answer
    // then records the challenge solved (page, story flag, OnChallengeSolved). Without an active
    // challenge: the default result, nothing counted, no event.
    FVlChallengeResult SubmitAnswer(const FVlChallengeAnswer& Answer);
    int32_t GetAttempts() const { return State.Attempts; }
    int32_t GetHintsUsed() const { return State.HintsUsed; }

    // The next hint (the last one again once all were given); empty, and nothing counted, without an
    // active challenge or hints.
    FText RequestHint();
    bool IsHelpAvailable() const { return State.bActive && State.Attempts >= AttemptsBeforeHelp; }
    // Seconds until the help arrives: 0 at Explorador (OnHelpArrived at once), otherwise the Earth
    // team's minutes plus the light time both ways (a message from Earth); -1 when refused (no active
    // challenge, fewer than three graded answers, no communications service or clock).
    double RequestHelp();
    // Bound to the communications service's OnMessageArrived: the awaited help message raises
    // OnHelpArrived while its challenge is still active.
    void HandleMessageArrived(const FVlCommsMessage& Message);

    bool IsSolved(FName ChallengeId) const;
    const std::vector<FName>& GetSolved() const { return State.Solved; }
    // Appends the page and raises OnNotebookPageUnlocked, unless it is already unlocked.
    void UnlockNotebookPage(FName PageId);
    bool IsPageUnlocked(FName PageId) const;
    std::vector<FName> GetUnlockedPages() const { return State.UnlockedPages; }

    const FVlEducationSaveState& GetState() const { return State; }

    // "reto_<id>_resuelto": the story flag a solved challenge sets.
    static FName MakeSolvedFlag(FName ChallengeId);

    // IVlSaveable: section "educacion", restored after the clock, space weather, resources and
    // communications, so a rebuilt challenge reads the loaded mission time.
    FName GetSaveId() const override;
    int32_t GetRestoreOrder() const override;
    std::string SaveSectionJson() const override;
    bool CanLoadSectionJson(const std::string& Json) const override;
    // On success also rebuilds the active challenge from its id, level and seed (no event); a
    // challenge that no longer builds becomes inactive.
    bool LoadSectionJson(const std::string& Json) override;
    std::any CaptureSolStart() override;
    bool RestoreSolStart(const std::any& SolStart) override;

    // Minutes the Earth team takes to answer a help request.
    double EarthTeamMinutes = 5.0;

    FVlOnChallengeStarted OnChallengeStarted;
    FVlOnAnswerChecked OnAnswerChecked;
    FVlOnHelpArrived OnHelpArrived;
    FVlOnChallengeSolved OnChallengeSolved;
    FVlOnNotebookPageUnlocked OnNotebookPageUnlocked;

private:
    // Takes a read state and rebuilds the active challenge.
    void ApplySaveState(FVlEducationSaveState&& Loaded);
    const FVlChallengeDefinition* FindDefinition(FName ChallengeId) const;
    // The mission's values a challenge may use: "distancia_mkm" and, with the Earth above the
    // horizon, "tierra_az" and "tierra_el".
    FVlNamedValues GatherLiveValues() const;
    // Builds Active from the state's challenge, level and seed.
    bool RebuildActive();
    void RecordSolved();
    // Sends the help text as a message from Earth; the seconds until it arrives, or -1.
    double SendHelpFromEarth(const FText& HelpText);
    // Sets the story flag of a solved challenge, when the narrative service exists.
    void SetSolvedFlag(FName ChallengeId);

    FVlEducationSaveState State;
    std::unordered_map<FName, FVlChallengeDefinition> Definitions;
    // Definition ids in the order they were first stored, so listings do not depend on hashing.
    std::vector<FName> DefinitionOrder;
    FVlChallengeInstance Active;
};

// The game instance's education service, or null.
UVlEducationSubsystem* GetEducationSubsystem(const UGameInstance* GameInstance);
