#pragma once

// Chapter 12 played by keys from its start to the arrival of Earth's reply, as a player does it:
// a short plan of what to do (where to drive, what to hold), and a player that carries it out frame
// by frame through the scripted input driver, with W/A/S/D, the mouse, E, Shift and the space bar,
// or with the pad (left stick, right stick, A, the left trigger and B). It
// reads what the player would read on the screen (where the rover stands and faces, the focused
// prompt, the dish's pointing against the Earth, the current step) and never calls a handler.
//
// The one step not done by keys is the ordering challenge: its answer goes to the education service,
// as the display's challenge panel would send it.
//
// The player runs on any assembly of the program: it is given the scripted driver, a way to run one
// frame, the frame counter and the current world.
//
//   FVlChapter12Player Player({Run.Script(), [&] { Run.Frames(1); }, [&] { return Run.FrameCount(); },
//                              [&] { return Run.World(); }, Run.FrameSeconds()});
//   for (const FVlPlayStep& Step : VlChapter12Plan::Steps()) ASSERT_TRUE(Player.Play(Step)) << Player.Report();

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Input/Key.h"
#include "Platform/Input/ScriptedInput.h"
#include "Platform/World/World.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/World/VlInteractableComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The hands on the controls: the keyboard and mouse, or the pad.
enum class EVlHands : uint8_t
{
    Keyboard,
    Gamepad,
};

enum class EVlPlayAct : uint8_t
{
    // Tap E once the prompt (or the step) asks for it.
    PressInteract,
    // Drive forward while sweeping the mast camera right and back with the mouse.
    DriveAndLook,
    // Drive to the place (an actor's label) until within StopCm, then stop.
    DriveTo,
    // Tap E on the focused place whenever its prompt is enabled.
    UseRepeatedly,
    // Hold E on the focused place.
    HoldInteract,
    // Tap the space bar (it skips dialogue and ends a contemplation).
    Skip,
    // E on the antenna, then W/A/S/D, with Shift near the target, until the lock holds.
    AimAtEarth,
    // The ordering challenge's answer, as the challenge panel sends it.
    AnswerChallenge,
    // Hands off: only dialogue is skipped.
    Wait,
};

struct FVlPlayStep
{
    // What the player does, in the guide's words.
    const char* What;
    EVlPlayAct Act;
    // The actor label the step drives to or works on; empty for none.
    const char* Place;
    // DriveTo: how near the place's root the rover stops, cm.
    float StopCm;
    // The step is done once this story flag is set, or, without one, once this beat is current.
    const char* UntilFlag;
    const char* UntilBeat;
    // Seconds of play after which the step counts as failed.
    float MaxSeconds;
};

namespace VlChapter12Plan
{
// The chapter's steps in order, from its start to Earth's reply: the cut "c12_10_corte" plays when
// the first message has reached Earth, and the chapter then waits on "c12_10_respuesta" for the
// player to read the answer. Light time passes as mission time does: the last step waits for it.
inline const std::vector<FVlPlayStep>& Steps()
{
    using A = EVlPlayAct;
    static const std::vector<FVlPlayStep> Plan = {
        {"Switch the visor on", A::PressInteract, "", 0, "c12_visor_listo", nullptr, 5},
        {"Drive a few metres and look around", A::DriveAndLook, "", 0, "c12_mirar_listo", nullptr, 30},
        {"Take the antenna kit to its site", A::DriveTo, "Antena", 420, "c12_kit_entregado", nullptr, 120},
        {"Scoop regolith into the ballast box", A::UseRepeatedly, "Antena", 0, "c12_lastre_listo", nullptr, 40},
        {"Hold E: hoist the mast with the winch", A::HoldInteract, "Antena", 0, "c12_mastil_izado", nullptr, 15},
        {"Watch the dawn (skipped)", A::Skip, "", 0, nullptr, "c12_07_apuntar", 30},
        {"Aim the dish at the Earth until the lock holds", A::AimAtEarth, "Antena", 0,
         "reto_apuntar_y_esperar_resuelto", nullptr, 90},
        {"Send the first message", A::PressInteract, "Antena", 0, "c12_mensaje_enviado", nullptr, 10},
        {"Order the outbox by priority", A::AnswerChallenge, "", 0, "reto_ordenar_mensajes_resuelto", nullptr, 30},
        {"Drive to the camera lens", A::DriveTo, "TareaLente", 260, nullptr, nullptr, 120},
        {"Hold E: clean the lens", A::HoldInteract, "TareaLente", 0, "c12_tarea_lente", nullptr, 10},
        {"Drive to DAZOZEV's load", A::DriveTo, "TareaCarga", 300, nullptr, nullptr, 60},
        {"Hold E: check the load", A::HoldInteract, "TareaCarga", 0, "c12_tarea_carga", nullptr, 10},
        {"Drive to the sacks", A::DriveTo, "TareaSacos", 270, nullptr, nullptr, 60},
        {"Hold E: carry two sacks", A::HoldInteract, "TareaSacos", 0, "c12_tareas_espera", nullptr, 10},
        {"Wait for the first message to reach Earth", A::Wait, "", 0, nullptr, "c12_10_respuesta", 1500},
    };
    return Plan;
}
} // namespace VlChapter12Plan

class FVlChapter12Player
{
public:
    struct FHost
    {
        FVlScriptedInput& Script;
        std::function<void()> RunFrame;
        std::function<uint64_t()> FrameCount;
        std::function<UWorld*()> World;
        float FrameSeconds;
        EVlHands Hands = EVlHands::Keyboard;
    };

    // Degrees off the heading beyond which the rover turns on the spot, and within which it drives
    // straight.
    static constexpr double TurnOnTheSpotDeg = 25.0;
    static constexpr double StraightDeg = 4.0;
    // Aim error (degrees) beyond which the coarse rate is used, and within which the keys let go.
    static constexpr double FineAimDeg = 1.5;
    static constexpr double AimDoneDeg = 0.15;
    // The look sweep: frames of each half, and the mouse's units per frame or the right stick's
    // deflection (about 1.5 degrees a frame either way).
    static constexpr int32_t LookHalfSweepFrames = 20;
    static constexpr double LookMouseUnitsPerFrame = 12.0;
    static constexpr double LookStickDeflection = 0.5;

    explicit FVlChapter12Player(FHost InHost) : Host(std::move(InHost)) {}

    // Plays one step; false when it was not done within its seconds (Report says where it stood).
    bool Play(const FVlPlayStep& Step)
    {
        Current = &Step;
        const int32_t MaxFrames = static_cast<int32_t>(Step.MaxSeconds / Host.FrameSeconds);
        Phase = 0;
        PhaseFrames = 0;
        LookFrames = 0;
        bArrived = false;
        for (StepFrames = 0; StepFrames < MaxFrames; ++StepFrames)
        {
            if (IsDone(Step))
            {
                LetGo();
                Frame({});
                return true;
            }
            Frame(Decide(Step));
        }
        LetGo();
        return IsDone(Step);
    }

    // Where the play stands: the step, the beat, the rover and the focus.
    std::string Report() const
    {
        std::string Text = std::string("step \"") + (Current ? Current->What : "") + "\"";
        if (const UVlNarrativeSubsystem* Story = Narrative())
        {
            Text += ", beat " + Story->GetCurrentBeatId().ToString();
        }
        if (const AVlRevuPawn* Rover = GetRover())
        {
            const FVector P = Rover->GetActorLocation();
            Text += ", rover at (" + std::to_string(int(P.X)) + ", " + std::to_string(int(P.Y)) + ", " +
                    std::to_string(int(P.Z)) + ") yaw " + std::to_string(int(Rover->GetActorRotation().Yaw)) +
                    (Rover->WasBlocked() ? " blocked" : "");
        }
        if (const AVlPlayerController* Player = GetPlayer())
        {
            const UVlInteractableComponent* Focus = Player->FocusedInteractable.Get();
            Text += ", focus " + (Focus ? Focus->GetOwner()->GetActorLabel() + " \"" + Focus->Prompt.ToString() + "\""
                                        : std::string("none"));
            Text += ", mode " + std::to_string(static_cast<int>(Player->GetControlMode()));
        }
        return Text;
    }

    UWorld* World() const { return Host.World(); }
    AVlPlayerController* GetPlayer() const
    {
        UWorld* Current = World();
        return Current != nullptr ? Cast<AVlPlayerController>(Current->GetFirstPlayerController()) : nullptr;
    }
    AVlRevuPawn* GetRover() const { return GetPlayer() != nullptr ? Cast<AVlRevuPawn>(GetPlayer()->GetPawn()) : nullptr; }
    UVlNarrativeSubsystem* Narrative() const
    {
        return World() != nullptr ? GetNarrativeSubsystem(World()->GetGameInstance()) : nullptr;
    }

    AActor* FindPlace(const char* Label) const
    {
        UWorld* Current = World();
        if (Current == nullptr || Label == nullptr || *Label == '\0')
        {
            return nullptr;
        }
        for (TActorIterator<AActor> It(Current); It; ++It)
        {
            if (It->GetActorLabel() == Label)
            {
                return *It;
            }
        }
        return nullptr;
    }

private:
    struct FIntent
    {
        // In keyboard terms; the pad's hands translate them.
        std::vector<FKey> Keys;
        // The look sweep: -1 left, 1 right.
        int32_t Look = 0;
    };

    bool IsDone(const FVlPlayStep& Step) const
    {
        const UVlNarrativeSubsystem* Story = Narrative();
        if (Story == nullptr)
        {
            return false;
        }
        if (Step.UntilFlag != nullptr)
        {
            return Story->HasFlag(FName(Step.UntilFlag));
        }
        if (Step.UntilBeat != nullptr)
        {
            return Story->GetCurrentBeatId() == FName(Step.UntilBeat);
        }
        // A drive ends where it stopped.
        return Step.Act == EVlPlayAct::DriveTo && bArrived;
    }

    FIntent Decide(const FVlPlayStep& Step)
    {
        FIntent Intent;
        ++PhaseFrames;
        // A playing line is skipped first, whatever the step.
        const UVlNarrativeSubsystem* Story = Narrative();
        if (Story != nullptr && Story->HasActiveLine() && Step.Act != EVlPlayAct::AimAtEarth)
        {
            if (!IsHeld(EKeys::SpaceBar))
            {
                Intent.Keys.push_back(EKeys::SpaceBar);
            }
            return Intent;
        }
        switch (Step.Act)
        {
        case EVlPlayAct::PressInteract:
            // Every other frame a fresh press, until the step is done.
            if (!IsHeld(EKeys::E) && PhaseFrames % 4 == 0)
            {
                Intent.Keys.push_back(EKeys::E);
            }
            break;
        case EVlPlayAct::DriveAndLook:
            Intent.Keys.push_back(EKeys::W);
            // Right for half the sweep, then back: the mast ends looking ahead again.
            Intent.Look = (LookFrames++ / LookHalfSweepFrames) % 2 == 0 ? 1 : -1;
            break;
        case EVlPlayAct::DriveTo:
            Drive(Step, Intent);
            break;
        case EVlPlayAct::UseRepeatedly:
            if (const UVlInteractableComponent* Focus = FocusOn(Step.Place);
                Focus != nullptr && Focus->bEnabled && !IsHeld(EKeys::E) && PhaseFrames % 4 == 0)
            {
                Intent.Keys.push_back(EKeys::E);
            }
            break;
        case EVlPlayAct::HoldInteract:
            if (FocusOn(Step.Place) != nullptr || IsHeld(EKeys::E))
            {
                Intent.Keys.push_back(EKeys::E);
            }
            break;
        case EVlPlayAct::Skip:
            if (!IsHeld(EKeys::SpaceBar) && PhaseFrames % 4 == 0)
            {
                Intent.Keys.push_back(EKeys::SpaceBar);
            }
            break;
        case EVlPlayAct::AimAtEarth:
            Aim(Step, Intent);
            break;
        case EVlPlayAct::AnswerChallenge:
            Answer();
            break;
        case EVlPlayAct::Wait:
            break;
        }
        return Intent;
    }

    // The focused interactable when it belongs to the place, else null.
    const UVlInteractableComponent* FocusOn(const char* Label) const
    {
        const AVlPlayerController* Player = GetPlayer();
        const UVlInteractableComponent* Focus = Player != nullptr ? Player->FocusedInteractable.Get() : nullptr;
        return Focus != nullptr && Focus->GetOwner() == FindPlace(Label) ? Focus : nullptr;
    }

    // Degrees from the rover's heading to Point, in -180..180; positive is to the right.
    double BearingOff(const FVector& Point) const
    {
        const AVlRevuPawn* Rover = GetRover();
        const FVector To = Point - Rover->GetActorLocation();
        const double Bearing = std::atan2(To.Y, To.X) * 180.0 / 3.14159265358979323846;
        return WrapDeg(Bearing - Rover->GetActorRotation().Yaw);
    }

    static double WrapDeg(double Deg)
    {
        Deg = std::fmod(Deg + 180.0, 360.0);
        return (Deg < 0.0 ? Deg + 360.0 : Deg) - 180.0;
    }

    void Drive(const FVlPlayStep& Step, FIntent& Intent)
    {
        const AActor* Place = FindPlace(Step.Place);
        const AVlRevuPawn* Rover = GetRover();
        if (Place == nullptr || Rover == nullptr)
        {
            return;
        }
        const FVector To = Place->GetActorLocation() - Rover->GetActorLocation();
        const double Distance = std::sqrt(To.X * To.X + To.Y * To.Y);
        if (Phase == 1 || Distance <= Step.StopCm)
        {
            // Stopped: wait for the tracks to come to rest.
            Phase = 1;
            bArrived = std::abs(Rover->GetForwardSpeed()) < 0.02f && std::abs(Rover->GetLeftTrackSpeed()) < 0.02f;
            return;
        }
        const double Off = BearingOff(Place->GetActorLocation());
        const FKey Turn = Off > 0.0 ? EKeys::D : EKeys::A;
        if (std::abs(Off) > TurnOnTheSpotDeg)
        {
            Intent.Keys.push_back(Turn);
            return;
        }
        Intent.Keys.push_back(EKeys::W);
        if (std::abs(Off) > StraightDeg)
        {
            Intent.Keys.push_back(Turn);
        }
    }

    void Aim(const FVlPlayStep& Step, FIntent& Intent)
    {
        AVlPlayerController* Player = GetPlayer();
        auto* Antenna = Cast<AVlBaseAntenna>(FindPlace(Step.Place));
        const UVlMissionClock* Clock = World() ? GetMissionClock(World()->GetGameInstance()) : nullptr;
        if (Player == nullptr || Antenna == nullptr || Clock == nullptr)
        {
            return;
        }
        if (!Player->IsAiming())
        {
            // The antenna's prompt asks to aim: E starts aiming.
            if (FocusOn(Step.Place) != nullptr && Antenna->IsAimAvailable() && !IsHeld(EKeys::E) && PhaseFrames % 4 == 0)
            {
                Intent.Keys.push_back(EKeys::E);
            }
            return;
        }
        // The visor shows the Earth and where the dish points.
        const FVlSkyPosition Earth = Clock->GetEarthPosition();
        const double Azimuth = WrapDeg(Earth.AzimuthDeg - Antenna->GetAimAzimuthDeg());
        const double Elevation = Earth.ElevationDeg - Antenna->GetAimElevationDeg();
        const double Worst = std::max(std::abs(Azimuth), std::abs(Elevation));
        if (Worst <= AimDoneDeg)
        {
            return; // on target: hands off while the lock holds
        }
        const bool bFine = Worst <= FineAimDeg;
        if (bFine)
        {
            Intent.Keys.push_back(EKeys::LeftShift);
        }
        const double Within = bFine ? AimDoneDeg * 0.5 : FineAimDeg * 0.5;
        if (std::abs(Azimuth) > Within)
        {
            Intent.Keys.push_back(Azimuth > 0.0 ? EKeys::D : EKeys::A);
        }
        if (std::abs(Elevation) > Within)
        {
            Intent.Keys.push_back(Elevation > 0.0 ? EKeys::W : EKeys::S);
        }
    }

    void Answer() const
    {
        UVlEducationSubsystem* Education = World() ? GetEducationSubsystem(World()->GetGameInstance()) : nullptr;
        if (Education != nullptr && Education->HasActiveChallenge() && PhaseFrames % 8 == 0)
        {
            Education->SubmitAnswer(FVlChallengeAnswer::ExpectedFor(Education->GetActiveInstance()));
        }
    }

    bool IsHeld(const FKey& Key) const { return std::find(Held.begin(), Held.end(), Key) != Held.end(); }

    // Runs one frame whose input holds exactly the intended keys; keys held across a change of the
    // controller's mode are let go first (the new contexts ignore them until they are released).
    void Frame(FIntent Intent)
    {
        const AVlPlayerController* Player = GetPlayer();
        const int32_t Mode = Player != nullptr ? static_cast<int32_t>(Player->GetControlMode()) : -1;
        if (Mode != LastMode)
        {
            LastMode = Mode;
            Intent.Keys.clear();
            Intent.Look = 0;
        }
        std::vector<FKey> Press, Release;
        for (const FKey& Key : Intent.Keys)
        {
            if (!IsHeld(Key))
            {
                Press.push_back(Key);
            }
        }
        for (const FKey& Key : Held)
        {
            if (std::find(Intent.Keys.begin(), Intent.Keys.end(), Key) == Intent.Keys.end())
            {
                Release.push_back(Key);
            }
        }
        Held = Intent.Keys;
        if (Host.Hands == EVlHands::Keyboard)
        {
            const double MouseX = Intent.Look * LookMouseUnitsPerFrame;
            if (!Press.empty() || !Release.empty() || MouseX != 0.0)
            {
                Host.Script.At(Host.FrameCount(), [Press, Release, MouseX](FVlScriptedInput& S) {
                    for (const FKey& Key : Release)
                    {
                        S.ReleaseKey(Key);
                    }
                    for (const FKey& Key : Press)
                    {
                        S.PressKey(Key);
                    }
                    if (MouseX != 0.0)
                    {
                        S.MoveMouse(MouseX, 0.0);
                    }
                });
            }
        }
        else
        {
            PadFrame(Press, Release, Intent.Look);
        }
        Host.RunFrame();
    }

    // The same intent on the pad: the move keys as the left stick, the sweep as the right stick,
    // E as A, the space bar as B, Shift as the left trigger.
    void PadFrame(const std::vector<FKey>& Press, const std::vector<FKey>& Release, int32_t Look)
    {
        const FVector2D Move((IsHeld(EKeys::D) ? 1.0 : 0.0) - (IsHeld(EKeys::A) ? 1.0 : 0.0),
                             (IsHeld(EKeys::W) ? 1.0 : 0.0) - (IsHeld(EKeys::S) ? 1.0 : 0.0));
        const FVector2D Aside(Look * LookStickDeflection, 0.0);
        const bool bMove = Move != PadMove, bLook = Aside != PadLook;
        PadMove = Move;
        PadLook = Aside;
        std::vector<std::pair<FKey, bool>> Buttons;
        for (const auto& [Keys, bDown] : {std::pair{&Release, false}, std::pair{&Press, true}})
        {
            for (const FKey& Key : *Keys)
            {
                if (Key == EKeys::E || Key == EKeys::SpaceBar || Key == EKeys::LeftShift)
                {
                    Buttons.emplace_back(Key, bDown);
                }
            }
        }
        if (!bMove && !bLook && Buttons.empty())
        {
            return;
        }
        Host.Script.At(Host.FrameCount(), [Buttons, Move, Aside, bMove, bLook](FVlScriptedInput& S) {
            for (const auto& [Key, bDown] : Buttons)
            {
                if (Key == EKeys::LeftShift)
                {
                    S.SetAxis(EKeys::Gamepad_LeftTrigger, FVector2D(bDown ? 1.0 : 0.0, 0.0));
                    continue;
                }
                const FKey Button = Key == EKeys::E ? EKeys::Gamepad_FaceButton_Bottom : EKeys::Gamepad_FaceButton_Right;
                bDown ? S.PressKey(Button) : S.ReleaseKey(Button);
            }
            if (bMove)
            {
                S.SetAxis(EKeys::Gamepad_Left2D, Move);
            }
            if (bLook)
            {
                S.SetAxis(EKeys::Gamepad_Right2D, Aside);
            }
        });
    }

    void LetGo()
    {
        if (!Held.empty())
        {
            Frame({});
        }
    }

    FHost Host;
    const FVlPlayStep* Current = nullptr;
    std::vector<FKey> Held;
    int32_t LastMode = -2;
    int32_t StepFrames = 0;
    int32_t Phase = 0;
    int32_t PhaseFrames = 0;
    int32_t LookFrames = 0;
    FVector2D PadMove, PadLook;
    bool bArrived = false;
};
