// What the visor shows, as the display refills it every frame from the services, the controller,
// the rover and the antenna: where each reading comes from and which ones hold their last value
// while their source is away.

#include "VlHudTestGame.h"

#include "Platform/Core/StringUtil.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlCommsMessage.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlPlayerController.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherConditions.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/World/VlBaseAntenna.h"
#include "Vantorell/World/VlInteractableComponent.h"

namespace
{
// Tests on this fixture change one source at a time (a service, the controller, the rover or the
// antenna), let the display refill with Frame() or UpdateVisor(0.0f), and then read the public
// fields of Hud(). The refill has to come between the change and the check, because those fields
// are copies and show the old state until it runs.
class VlHudVisor : public VlHudGameTest
{
protected:
    UVlNarrativeSubsystem* Narrative() const { return Service<UVlNarrativeSubsystem>(); }

    // The rover driven by the player, at Location.
    AVlRevuPawn* DriveRover(const FVector& Location = FVector::ZeroVector)
    {
        AVlRevuPawn* Rover = Spawn<AVlRevuPawn>();
        Rover->SetActorLocation(Location);
        // Possessing is what ties the rover to the visor: its readings follow the pawn the player
        // drives, so a rover that is only spawned would not count as present.
        Player()->Possess(Rover);
        return Rover;
    }
};

using VlHudVisorWithGameController = VlWithGameController<VlHudVisor>;

// Runs the same display with every service of the base fixture except the resource one, to show
// what the visor does when a source it depends on is absent.
class VlHudVisorWithoutResources : public VlHudVisor
{
protected:
    std::vector<const UClass*> ServiceClasses() const override
    {
        std::vector<const UClass*> Classes = VlHudVisor::ServiceClasses();
        // The match is by class pointer. If the base list ever stopped naming exactly this class,
        // nothing would be erased and no error raised here; the test below would then run with the
        // service present.
        std::erase(Classes, UVlResourceSubsystem::StaticClass());
        return Classes;
    }
};
} // namespace

TEST_F(VlHudVisor, InChapterTwelveTheVisorLightsWithItsFlagAndFadesInEachTimeItComesOn)
{
    Frame();
    EXPECT_TRUE(Hud()->bVisorOn) << "outside chapter 12 the visor is always lit";
    ASSERT_TRUE(Narrative()->StartChapter("cap12"));
    Frame();
    EXPECT_FALSE(Hud()->bVisorOn);
    EXPECT_EQ(Hud()->VisorFade, 0.0f);

    // From here the flag stays set, so the samples below measure one uninterrupted fade-in.
    Narrative()->SetFlag("c12_visor_listo");
    // Frames are added to those already run, not counted from the start. At 0.25 s a frame and a
    // fade of 1.5 s, three frames give 0.75 / 1.5 = 0.5, six give 1.5 / 1.5 = 1.0, and ten give
    // 2.5 s, which must stay clamped at 1.0.
    const struct
    {
        int32_t Frames;
        float Fade;
    } Samples[] = {{3, 0.5f}, {3, 1.0f}, {4, 1.0f}};
    for (const auto& Sample : Samples)
    {
        for (int32_t I = 0; I < Sample.Frames; ++I)
        {
            Frame();
        }
        EXPECT_TRUE(Hud()->bVisorOn);
        EXPECT_FLOAT_EQ(Hud()->VisorFade, Sample.Fade) << Hud()->VisorOnSeconds << " s after it came on";
    }

    // There is no fade-out: one frame after the flag goes, the fade is already 0.
    Narrative()->ClearFlag("c12_visor_listo");
    Frame();
    EXPECT_EQ(Hud()->VisorFade, 0.0f);
    Narrative()->SetFlag("c12_visor_listo");
    Frame();
    // One frame into the second fade gives about 0.167. Had the seconds of the first fade been
    // kept, the value would be 1.0 at once.
    EXPECT_FLOAT_EQ(Hud()->VisorFade, 0.25f / 1.5f) << "the fade-in replays";
}

TEST_F(VlHudVisor, TheDoseShownIsVavadsInChapterTwentyFourAndZorudosElsewhere)
{
    Frame();
    EXPECT_EQ(Hud()->DoseCrewName.ToString(), "Zorudo Zudoz");
    // Compared exactly, not within a tolerance: the visor has to pass the service's figure on
    // without rounding or converting it.
    EXPECT_EQ(Hud()->DoseMSv, Service<UVlResourceSubsystem>()->GetCrewDose(EVlCrew::ZorudoZudoz).Total_mSv);
    ASSERT_TRUE(Narrative()->StartChapter("cap24"));
    Frame();
    EXPECT_EQ(Hud()->DoseCrewName.ToString(), "Vavad Rediv");
    EXPECT_EQ(Hud()->DoseMSv, Service<UVlResourceSubsystem>()->GetCrewDose(EVlCrew::VavadRediv).Total_mSv);
    EXPECT_EQ(Hud()->DoseLimitMSv, 600.0);
}

TEST(VlVisorLines, TheSpaceWeatherHeadlineNamesTheFlareAndAddsProtonsAndEjections)
{
    // With no flare active, a class that is still filled in is reported as the last flare, and
    // only an empty one reads as a quiet sun. The proton and ejection parts do not depend on the
    // flare, as the fourth row shows on a quiet sun, and protons come first when both apply.
    const struct
    {
        bool bActive;
        const char* Class;
        bool bProtons;
        bool bCme;
        const char* Headline;
    } Cases[] = {
        {false, "M2.3", false, false, "Última fulguración: M2.3"},
        {false, "", false, false, "Sol tranquilo"},
        {true, "X1.1", true, false, "Fulguración X1.1 en curso · protones (SEP)"},
        {false, "", true, true, "Sol tranquilo · protones (SEP) · eyección hacia Marte"},
    };
    for (const auto& Case : Cases)
    {
        FVlSpaceWeatherConditions Now;
        Now.bFlareActive = Case.bActive;
        Now.FlareClass = Case.Class;
        Now.bProtonEvent = Case.bProtons;
        Now.bCmeArrivalPending = Case.bCme;
        EXPECT_EQ(AVlHUD::FormatWeatherHeadline(Now).ToString(), Case.Headline);
    }
}

TEST(VlVisorLines, TheDataSourceLineAddsOnlyTheMeasuredRateAndTheNoiseThatAreThere)
{
    FVlSpaceWeatherConditions Now;
    // The 30 seconds are there to be dropped: the line shows the time to the minute, 17:04.
    Now.ReplayUtc = FDateTime(2024, 5, 10, 17, 4, 30);
    // A rate of 0.0 counts as no measurement, so its whole part is left out instead of printing a
    // zero; a noise of 0.0 is treated the same way further down.
    Now.MeasuredSurfaceRate_uGyPerHour = 0.0;
    // Printed with one decimal, so 1.26 becomes 1.3; the rate of 10.94 below becomes 10.9.
    Now.LinkNoise_dB = 1.26;
    EXPECT_EQ(AVlHUD::FormatWeatherSource(Now).ToString(), "DONKI · NASA · 2024-05-10 17:04 UTC · ruido de enlace 1.3 dB (diseño)");
    Now.MeasuredSurfaceRate_uGyPerHour = 10.94;
    Now.LinkNoise_dB = 0.0;
    EXPECT_EQ(AVlHUD::FormatWeatherSource(Now).ToString(), "DONKI · NASA · 2024-05-10 17:04 UTC · MSL-RAD 10.9 µGy/h (medido)");
}

TEST(VlVisorLines, AMessageInFlightIsLabelledByAShortBodyOrItsSubjectWithTheTimeLeft)
{
    const std::string Forty(40, 'a');
    // Thirty-nine plain letters and one accented letter make 40 characters but 41 bytes in UTF-8.
    // A length taken in bytes would exceed the limit of 40 and wrongly fall back to the subject.
    const std::string FortyAccented = VlString::Printf("%s%s", std::string(39, 'a').c_str(), "é");
    // The time left is rounded up to whole seconds, so 61.2 s is 62 s and reads 1:02, while an
    // exact 59.0 stays 0:59. A negative time is held at 0:00. The direction chooses the wording,
    // and the rows of 40 and 41 characters sit on either side of the length limit.
    const struct
    {
        EVlMessageDirection Direction;
        std::string Body;
        double Seconds;
        std::string Line;
        const char* Why;
    } Cases[] = {
        {EVlMessageDirection::MarteATierra, Forty, 61.2, "«" + Forty + "» → llega a la Tierra en 1:02", "40 characters: the body"},
        {EVlMessageDirection::MarteATierra, Forty + "b", 61.2, "«Asunto» → llega a la Tierra en 1:02", "41: the subject"},
        {EVlMessageDirection::MarteATierra, FortyAccented, 59.0, "«" + FortyAccented + "» → llega a la Tierra en 0:59",
         "characters, not bytes"},
        {EVlMessageDirection::TierraAMarte, "Os oímos.", -3.0, "Desde la Tierra: «Os oímos.» llega en 0:00", "already due"},
    };
    for (const auto& Case : Cases)
    {
        FVlCommsMessage Made;
        Made.Direction = Case.Direction;
        Made.Subject = FText::FromString("Asunto");
        Made.Body = FText::FromString(Case.Body);
        EXPECT_EQ(AVlHUD::FormatInFlightLine(Made, Case.Seconds).ToString(), Case.Line) << Case.Why;
    }
}

TEST_F(VlHudVisor, MessagesInFlightAreListedAndTheListEmptiesWhenTheyArrive)
{
    UVlCommsSubsystem* Comms = Service<UVlCommsSubsystem>();
    Comms->SendFromEarth(EVlMessagePriority::Personal, "control_de_mision", "saludo", FText::FromString("Saludo"),
                         FText::FromString("Os oímos."), 60.0);
    Frame();
    ASSERT_EQ(Hud()->InFlightLines.size(), 1u);
    // Only the start of the line is compared, since the time left at its end depends on how far
    // the mission clock has run.
    EXPECT_TRUE(Hud()->InFlightLines[0].ToString().starts_with("Desde la Tierra: «Os oímos.» llega en "));
    // An hour is far more than this message needs, so it has arrived by the next frame and the
    // rebuilt list must be empty.
    Service<UVlMissionClock>()->AdvanceBy(3600.0, FText());
    Frame();
    EXPECT_TRUE(Hud()->InFlightLines.empty());
}

TEST_F(VlHudVisor, TheGuideDetailLeavesOutTheObjectiveAndBothAreKeptWithoutAStep)
{
    UVlMissionSubsystem* Guide = Service<UVlMissionSubsystem>();
    // Fixes the guide mode instead of relying on the default, so that the text in GuideFull is the
    // one the visor shows.
    Service<UVlSettingsSubsystem>()->SetGuideMode(EVlGuideMode::Completa);
    FVlMissionStep Step;
    Step.Id = "lastre";
    Step.Objective = FText::FromString("Llena el lastre");
    Step.GuideFull = FText::FromString("Cava regolito con la pala y viértelo en la base.");
    Guide->SetCurrentStep(Step);
    Frame();
    EXPECT_TRUE(Hud()->bObjectiveShown);
    EXPECT_EQ(Hud()->ObjectiveText.ToString(), "Llena el lastre");
    EXPECT_EQ(Hud()->GuideText.ToString(), "Cava regolito con la pala y viértelo en la base.");
    EXPECT_TRUE(Hud()->bGuideShown);

    // The step goes in again under the same Id with only its guide text emptied, so the visor has
    // to pick up changed content and not just a changed step.
    Step.GuideFull = FText();
    Guide->SetCurrentStep(Step);
    Frame();
    EXPECT_TRUE(Hud()->GuideText.IsEmpty()) << "a guide that only repeats the objective adds nothing";
    EXPECT_FALSE(Hud()->bGuideShown);

    Guide->ClearStep();
    Frame();
    // The flag alone says whether there is an objective to draw. The text outlives the step, so
    // testing it for emptiness would not tell.
    EXPECT_FALSE(Hud()->bObjectiveShown);
    EXPECT_EQ(Hud()->ObjectiveText.ToString(), "Llena el lastre") << "kept without a step";
}

TEST_F(VlHudVisor, SubtitlesFollowTheLineAndTheSettingAndKeepTheLastLine)
{
    FVlDialogueLine Line;
    Line.SpeakerId = "revu";
    Line.Text = FText::FromString("Kit recibido.");
    Narrative()->EnqueueLine(Line);
    Frame();
    ASSERT_TRUE(Hud()->bSubtitleShown);
    EXPECT_EQ(Hud()->SubtitleSpeaker.ToString(), Narrative()->GetCharacterName("revu").ToString());
    EXPECT_EQ(Hud()->SubtitleText.ToString(), "Kit recibido.");

    Service<UVlSettingsSubsystem>()->SetSubtitles(false);
    Frame();
    EXPECT_FALSE(Hud()->bSubtitleShown) << "subtitles switched off";
    // Subtitles are switched on again before the line is skipped; otherwise the setting would
    // still hide them and the check below would prove nothing about the missing line.
    Service<UVlSettingsSubsystem>()->SetSubtitles(true);
    Narrative()->SkipLine();
    Frame();
    EXPECT_FALSE(Hud()->bSubtitleShown);
    EXPECT_EQ(Hud()->SubtitleText.ToString(), "Kit recibido.") << "kept while no line plays";
}

TEST_F(VlHudVisor, TheAntennaReadingsShowWithinFifteenMetresOfIt)
{
    AVlBaseAntenna* Antenna = Spawn<AVlBaseAntenna>();
    Antenna->SetActorLocation(FVector(0, 0, 0));
    AVlRevuPawn* Rover = DriveRover();
    // The limit is exclusive: 1490 cm (14.9 m) is near, exactly 1500 cm is not. The row at 0 comes
    // last on purpose, as it leaves the rover beside the antenna for the readings checked after
    // the loop.
    const struct
    {
        double DistanceCm;
        bool bNear;
    } Cases[] = {{1490.0, true}, {1500.0, false}, {0.0, true}};
    for (const auto& Case : Cases)
    {
        Rover->SetActorLocation(FVector(Case.DistanceCm, 0, 0));
        // Refills the visor directly with no time passing, so no frame can move the rover between
        // placing it and reading the result.
        Hud()->UpdateVisor(0.0f);
        EXPECT_EQ(Hud()->bNearAntenna, Case.bNear) << Case.DistanceCm << " cm";
    }
    EXPECT_EQ(Hud()->AntennaStage, static_cast<int32_t>(Antenna->GetStage()));
    EXPECT_EQ(Hud()->BallastTargetKg, Antenna->GetBallastTarget_Kg());
    EXPECT_EQ(Hud()->MastTiltDeg, Antenna->GetMastTiltDeg());

    // Copied before the antenna is destroyed, and required to be above zero, so that a kept value
    // can be told from one reset to 0.
    const double Target = Hud()->BallastTargetKg;
    ASSERT_GT(Target, 0.0);
    Antenna->Destroy();
    Frame();
    Hud()->UpdateVisor(0.0f);
    EXPECT_FALSE(Hud()->bNearAntenna);
    EXPECT_EQ(Hud()->BallastTargetKg, Target) << "kept without an antenna";
}

TEST_F(VlHudVisor, EachAcknowledgementOfTheRoverShowsOneToast)
{
    AVlRevuPawn* Rover = DriveRover();
    Frame();
    EXPECT_TRUE(Hud()->bRevuPresent);
    for (int32_t Acknowledgement = 0; Acknowledgement < 2; ++Acknowledgement)
    {
        // Emptied before each acknowledgement, so a text found afterwards was set by this one and
        // not left over from the previous pass.
        Hud()->ToastMessage = FText();
        Rover->PlayAcknowledge();
        Frame();
        EXPECT_EQ(Hud()->ToastMessage.ToString(), "REVU · tarea registrada");
        // Emptied again while the acknowledgement is still running: a display that raised the
        // toast on every frame of it would fill the text back in and fail the last check.
        Hud()->ToastMessage = FText();
        // The wait depends on Frame() advancing the rover; without that the loop would not end.
        while (Rover->IsAcknowledging())
        {
            Frame();
        }
        // Gives the display a frame with the acknowledgement over before the next one starts. The
        // second pass then shows that a new acknowledgement raises its toast again.
        Frame();
        EXPECT_TRUE(Hud()->ToastMessage.IsEmpty()) << "one toast for the whole acknowledgement";
    }
}

TEST_F(VlHudVisor, TheRoverReadingsAreKeptWhileAnotherPawnIsDriven)
{
    AVlRevuPawn* Rover = DriveRover();
    Frame();
    const double Energy = Hud()->RevuEnergyKWh;
    EXPECT_GT(Energy, 0.0);
    EXPECT_FLOAT_EQ(Hud()->RevuEnergyFraction, Rover->GetEnergyFraction());
    EXPECT_EQ(Hud()->RevuMoodText.ToString(), "atento");

    // A plain pawn has no rover readings to offer, so presence goes false while the energy stays
    // at the value copied above, already checked to be above zero.
    Player()->Possess(Spawn<APawn>());
    Frame();
    EXPECT_FALSE(Hud()->bRevuPresent);
    EXPECT_EQ(Hud()->RevuEnergyKWh, Energy);
}

TEST_F(VlHudVisorWithGameController, TheFocusPromptAndTheAimingOverlayFollowTheController)
{
    AVlBaseAntenna* Antenna = Spawn<AVlBaseAntenna>();
    UVlInteractableComponent* Focus = Antenna->GetInteractable();
    ASSERT_NE(Focus, nullptr);
    Focus->Prompt = FText::FromString("Llenar el lastre");
    Focus->HoldSeconds = 1.5f;
    Focus->HoldProgress = 0.4f;
    // Disabling the focused component blanks only its prompt. The hold fields still follow it, so
    // both rows expect a required hold and a progress of 0.4.
    const struct
    {
        bool bEnabled;
        const char* Prompt;
    } Cases[] = {{true, "Llenar el lastre"}, {false, ""}};
    for (const auto& Case : Cases)
    {
        Focus->bEnabled = Case.bEnabled;
        GameController()->FocusedInteractable = Focus;
        GameHud()->UpdateVisor(0.0f);
        EXPECT_EQ(GameHud()->FocusPrompt.ToString(), Case.Prompt);
        EXPECT_TRUE(GameHud()->bHoldRequired);
        EXPECT_FLOAT_EQ(GameHud()->HoldProgress, 0.4f);
    }
    // With no focus the hold fields return to false and 0, unlike the rover and antenna readings,
    // which keep their last value.
    GameController()->FocusedInteractable = nullptr;
    GameHud()->UpdateVisor(0.0f);
    EXPECT_FALSE(GameHud()->bHoldRequired);
    EXPECT_EQ(GameHud()->HoldProgress, 0.0f);

    EXPECT_FALSE(GameHud()->bAimMode);
    GameController()->SetAimAntenna(Antenna);
    GameHud()->UpdateVisor(0.0f);
    EXPECT_TRUE(GameHud()->bAimMode);
    // The aiming antenna stays set, so the academic level is the only thing that changes between
    // the last two refills.
    Service<UVlSettingsSubsystem>()->SetAcademicLevel(EVlAcademicLevel::Explorador);
    GameHud()->UpdateVisor(0.0f);
    EXPECT_FALSE(GameHud()->bShowAimNumbers) << "the youngest players aim without the numbers";
}

TEST_F(VlHudVisorWithoutResources, WithoutTheResourceServiceTheVisorIsNotDrawnAndTheToastWaits)
{
    Hud()->ShowToast(FText::FromString("Guardado"));
    Frame();
    Frame();
    EXPECT_FALSE(Hud()->bVisorValid);
    // Compared exactly with the full duration, so even one of the two frames counting down would
    // fail it. The text is also looked for among the drawn elements, because a waiting toast must
    // not appear on screen.
    EXPECT_EQ(Hud()->ToastSecondsLeft, AVlHUD::ToastSeconds) << "the countdown stops with the visor";
    EXPECT_TRUE(Client.GetViewport().GetInterfaceElements().FindTexts("Guardado").empty());
}
