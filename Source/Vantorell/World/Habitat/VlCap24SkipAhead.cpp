// Chapter 24 played forward as a player would: its beats wait for flags that only the station
// actions set, with the clock, the resources and the decisions that go with them, so setting the
// flags alone would leave the world behind the story.

#include "Platform/Core/StringUtil.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlChapterScript.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"
#include "Vantorell/World/Habitat/VlCap24Reply.h"
#include "Vantorell/World/Habitat/VlCap24Story.h"

namespace Story = VlCap24Story;
namespace Action = VlCap24Story::Action;

namespace
{
constexpr uint8_t SafeHeaterBus = 0;
// The narrative tick of a pass: at once after a step that did something, a second of play time when
// the player would have had nothing to do (so lines and timed waits move on only then).
constexpr float BusyTickSeconds = 0.0f;
constexpr float IdleTickSeconds = 1.0f;

// The station action of the current step, as the player would carry it out.
bool PlayAction(UGameInstance* Game, FName Current, bool& bHandled)
{
    using namespace VlCap24Play;
    bHandled = true;
    if (Current == Action::Tablero)
    {
        MarkBoardSeen(Game);
        return true;
    }
    if (Current == Action::Microscopio)
    {
        MarkAutopsyDone(Game);
        return true;
    }
    if (Current == Action::TableroTareas)
    {
        // The member with the least dose goes out, waiting for calm weather when the plan advises it.
        for (const FVlEvaOption& Option : BuildEvaPlan(Game).Options)
        {
            if (Option.bLowestDose)
            {
                return ChooseEva(Game, Option.Crew, true);
            }
        }
        return false;
    }
    if (Current == Action::Abrir)
    {
        return FetchBox(Game);
    }
    if (Current == Action::Foto)
    {
        TakePhoto(Game);
        return true;
    }
    if (Current == Action::Registro)
    {
        int32_t Faulty = 0;
        GetRevuLogLines(Faulty);
        PickLogLine(Game, Faulty);
        return true;
    }
    if (Current == Action::Lavar)
    {
        return ChooseWashes(Game, ComputeWashes(0).WashesNeeded);
    }
    if (Current == Action::Sembrar)
    {
        const FName Tray = IsTraySown(Game, VlNames::Station::CharolaRabano) ? VlNames::Station::CharolaPapa
                                                                             : VlNames::Station::CharolaRabano;
        return SowTray(Game, Tray);
    }
    if (Current == Action::Potencia)
    {
        AssignLoadToBus(Game, VlNames::Load::Calentador, SafeHeaterBus);
        return ConfirmPower(Game);
    }
    if (Current == Action::Enviar)
    {
        return SendMessage(Game);
    }
    bHandled = false;
    return false;
}

// One greenhouse sol; first the heater goes where the night cannot reach it, as a player does after
// the first frost (a save may hold a plan that leaves it cold).
bool PlaySol(UGameInstance* Game)
{
    using namespace VlCap24Play;
    const FName Heater = VlNames::Load::Calentador;
    if (!IsLoadConnected(Game, Heater))
    {
        SetLoadConnected(Game, Heater, true);
        return true;
    }
    if (GetLoadBus(Game, Heater) != SafeHeaterBus)
    {
        AssignLoadToBus(Game, Heater, SafeHeaterBus);
        return true;
    }
    const FVlSolAdvanceResult Sol = AdvanceSol(Game);
    return Sol.bAdvanced || Sol.bRestarted;
}
} // namespace

namespace VlCap24Play
{
bool AutoPlayStep(UGameInstance* Game)
{
    UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    UVlEducationSubsystem* Education = Story::Education(Game);
    if (Narrative == nullptr || Education == nullptr || !IsChapter24(Game))
    {
        return false;
    }
    if (Narrative->HasActiveLine())
    {
        Narrative->SkipLine();
        return true;
    }
    if (Education->HasActiveChallenge())
    {
        Education->SubmitAnswer(FVlChallengeAnswer::ExpectedFor(Education->GetActiveInstance()));
        return true;
    }
    bool bHandled = false;
    const bool bDone = PlayAction(Game, GetCurrentAction(Game), bHandled);
    if (bHandled)
    {
        return bDone;
    }
    if (IsThreeSolsBeat(Game))
    {
        return PlaySol(Game);
    }
    const VlCap24Reply::FWait Wait = VlCap24Reply::AdvanceToArrival(Game);
    if (Wait.bWaited)
    {
        return Wait.Advanced > 0.0;
    }
    if (Narrative->HasFlag(Story::MessageSent))
    {
        // Sent while the link was down: the message waits for it, and so does the player.
        const VlCap24Reply::FWait LinkWait = VlCap24Reply::AdvanceWhileLinkDown(Game);
        if (LinkWait.bWaited)
        {
            return LinkWait.Advanced > 0.0;
        }
    }
    if (VlString::ContainsIgnoreCase(GetCurrentBeat(Game).ToString(), "brote"))
    {
        Narrative->SetFlag(Story::SkipContemplation);
        return true;
    }
    return false;
}

bool SkipToBeat(UGameInstance* Game, FName BeatId, int32_t MaxSteps)
{
    UVlNarrativeSubsystem* Narrative = Story::Narrative(Game);
    if (Narrative == nullptr || Narrative->GetCurrentScript() == nullptr)
    {
        return false;
    }
    // A sol restart or a load recreates the script, so it is looked up afresh every time.
    const auto IsThere = [Narrative, BeatId] {
        const UVlChapterScript* Script = Narrative->GetCurrentScript();
        return Script == nullptr || Script->GetCurrentBeatId() == BeatId;
    };
    for (int32_t Pass = 0; Pass < MaxSteps; ++Pass)
    {
        const UVlChapterScript* Script = Narrative->GetCurrentScript();
        if (Script == nullptr || Script->IsFinished())
        {
            break;
        }
        Narrative->Tick(0.0f);
        if (IsThere())
        {
            break;
        }
        const bool bDidSomething = AutoPlayStep(Game);
        Narrative->Tick(bDidSomething ? BusyTickSeconds : IdleTickSeconds);
        if (IsThere())
        {
            break;
        }
    }
    const UVlChapterScript* Script = Narrative->GetCurrentScript();
    if (Script == nullptr)
    {
        return false;
    }
    return BeatId.IsNone() ? Script->IsFinished() : Script->GetCurrentBeatId() == BeatId;
}
} // namespace VlCap24Play
