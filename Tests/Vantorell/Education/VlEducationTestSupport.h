#pragma once

// A game instance with the clock, settings, communications and education services, and a probe
// that records what the education service raises.

#include <string>
#include <vector>

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

class UVlEducationProbe : public UObject
{
    VL_OBJECT_BODY(UVlEducationProbe, UObject)
public:
    void HandleStarted(const FVlChallengeInstance& Instance) { Started.push_back(Instance); }
    void HandleChecked(const FVlChallengeResult& Result) { Checked.push_back(Result); }
    void HandleHelp(const FText& Text, bool bFromEarth)
    {
        HelpTexts.push_back(Text.ToString());
        HelpFromEarth.push_back(bFromEarth);
    }
    void HandleSolved(FName ChallengeId) { Solved.push_back(ChallengeId); }
    void HandlePage(FName PageId) { Pages.push_back(PageId); }

    void Listen(UVlEducationSubsystem& Education)
    {
        Education.OnChallengeStarted.AddDynamic(this, &UVlEducationProbe::HandleStarted);
        Education.OnAnswerChecked.AddDynamic(this, &UVlEducationProbe::HandleChecked);
        Education.OnHelpArrived.AddDynamic(this, &UVlEducationProbe::HandleHelp);
        Education.OnChallengeSolved.AddDynamic(this, &UVlEducationProbe::HandleSolved);
        Education.OnNotebookPageUnlocked.AddDynamic(this, &UVlEducationProbe::HandlePage);
    }

    std::vector<FVlChallengeInstance> Started;
    std::vector<FVlChallengeResult> Checked;
    std::vector<std::string> HelpTexts;
    std::vector<bool> HelpFromEarth;
    std::vector<FName> Solved;
    std::vector<FName> Pages;
};

struct FVlEducationGame
{
    FVlEducationGame()
    {
        FTSTicker::GetCoreTicker().Reset();
        GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionClock::StaticClass(), UVlSettingsSubsystem::StaticClass(),
                            UVlCommsSubsystem::StaticClass(), UVlNarrativeSubsystem::StaticClass(),
                            UVlEducationSubsystem::StaticClass()});
        Clock = GetMissionClock(GameInstance.get());
        Settings = GetSettingsSubsystem(GameInstance.get());
        Comms = GameInstance->GetSubsystem<UVlCommsSubsystem>();
        Narrative = GetNarrativeSubsystem(GameInstance.get());
        Education = GetEducationSubsystem(GameInstance.get());
        Probe = NewObject<UVlEducationProbe>(nullptr);
        if (Education != nullptr)
        {
            Probe->Listen(*Education);
        }
    }

    ~FVlEducationGame()
    {
        Probe.reset();
        GameInstance.reset();
        FTSTicker::GetCoreTicker().Reset();
    }

    static FVlChallengeAnswer AnswerOf(const FVlChallengeInstance& Instance)
    {
        return FVlChallengeAnswer::ExpectedFor(Instance);
    }

    TUniqueObjectPtr<UGameInstance> GameInstance;
    UVlMissionClock* Clock = nullptr;
    UVlSettingsSubsystem* Settings = nullptr;
    UVlCommsSubsystem* Comms = nullptr;
    UVlNarrativeSubsystem* Narrative = nullptr;
    UVlEducationSubsystem* Education = nullptr;
    TUniqueObjectPtr<UVlEducationProbe> Probe;
};
