/*
 * Runs the shot runner AVlRodaje in a small world with actors that record what it asks of them. A
 * test writes a JSON shot list through Start, then calls Frame, which moves the hand-driven clock,
 * ticks the world and plays the part of the screenshot writer. The runner settles, shoots and
 * finishes until it is idle, and the tests look at images, marker file, exit code, log and actors
 * along the way. The clock, command line, frame loop and screenshot requests are global, so
 * TearDown has to put them back for the next test.
 */
#include "Vantorell/Capture/VlRodaje.h"

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/PlatformTime.h"
#include "Platform/Core/ScreenMessages.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/LightComponent.h"
#include "Platform/World/Pawn.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/PointLightComponent.h"
#include "Platform/World/PropertyTable.h"
#include "Platform/World/World.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Capture/VlFilmedActors.h"
#include "Vantorell/Characters/VlCrewCharacter.h"
#include "VlFilmingReset.h"
#include "Vantorell/Core/VlSkyControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
// A rover that remembers what the runner asked of it.
class AVlTestRover : public APawn, public IVlFilmedRover
{
    VL_OBJECT_BODY(AVlTestRover, APawn)
public:
    std::vector<FVector2D> DriveInputs; // (forward, turn) per call
    FVector2D LookSum;
    std::vector<EVlRevuMood> Moods;
    int32_t Acknowledges = 0;
    int32_t Snaps = 0;
    // Starts true, so that a shot asking for the inside view leaves a visible trace.
    bool bExterior = true;

    void SetDriveInput(float Forward, float Turn) override { DriveInputs.emplace_back(Forward, Turn); }
    void AddLookInput(float YawDeg, float PitchDeg) override { LookSum = LookSum + FVector2D(YawDeg, PitchDeg); }
    void SetMood(EVlRevuMood Mood) override { Moods.push_back(Mood); }
    void PlayAcknowledge() override { ++Acknowledges; }
    void SetExteriorView(bool bInExterior) override { bExterior = bInExterior; }
    void SnapToGround() override { ++Snaps; }
    UCameraComponent* GetActiveCamera() const override { return nullptr; }
    // Reports the summed look input, so the mast reaches an asked angle at once. From 0, a request
    // for 30 and -10 leaves exactly those two sums.
    FVector2D GetMastYawPitchDeg() const override { return LookSum; }
};

// A sky with a few reflected properties, counting its pushes to the picture.
class AVlTestShotSky : public AActor, public IVlSkyControl
{
    VL_OBJECT_BODY(AVlTestShotSky, AActor)
public:
    float DustAmount = 0.0f;
    float SunElevationDeg = 0.0f;
    // The alpha starts at 0, so an opaque colour after filming must have come from the sky key.
    FLinearColor DustDiffuseColor{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t Applied = 0;
    // Lists the fields that a shot can reach by name; a field left out here would be logged as
    // unknown.
    VL_PROPERTIES(AVlTestShotSky, DustAmount, SunElevationDeg, DustDiffuseColor)

    bool ApplyPaletteByName(FName) override { return false; }
    // The direct setters do nothing, so a changed value in the sky test can only have come through
    // the property table.
    void SetSunAzEl(double, double) override {}
    void SetEarthAzEl(double, double) override {}
    void SetPhobosAzEl(double, double) override {}
    void SetDustAmount(double) override {}
    void ApplyNow() override { ++Applied; }
};

// A lamp of the scenery: an actor with one point light.
class AVlTestLamp : public AActor
{
    VL_OBJECT_BODY(AVlTestLamp, AActor)
public:
    AVlTestLamp()
    {
        Light = CreateDefaultSubobject<UPointLightComponent>("Luz");
        SetRootComponent(Light);
        // The base that scaled intensities are measured against and must return to.
        Light->SetIntensity(100.0f);
    }
    UPointLightComponent* Light = nullptr;
};
} // namespace

class VlRodajeTest : public ::testing::Test
{
protected:
    // The world's step is separate from the wall clock: a default Frame ticks 1/30 s while 0.1 s
    // passes on the machine's clock.
    static constexpr float FrameSeconds = 1.0f / 30.0f;

    // The drawing viewport must count as open, or the runner refuses to start. The rover is
    // possessed before play begins and the runner is spawned last, so it finds a controller with a
    // pawn.
    void SetUp() override
    {
        FCommandLine::Set("");
        FPlatformTime::SetManualSeconds(1000.0);
        FScreenshotRequest::SetDrawingViewportOpen(true);
        World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
        Controller = World->SpawnActor<APlayerController>();
        World->AddPlayerController(Controller);
        Rover = World->SpawnActor<AVlTestRover>(FTransform(FVector(500, 0, 0)));
        Controller->Possess(Rover);
        World->BeginPlay();
        Runner = World->SpawnActor<AVlRodaje>();
    }

    // The world ends first, so that whatever its actors change in the global state while play ends
    // is put back afterwards.
    void TearDown() override
    {
        World->EndWorld(EEndPlayReason::Quit);
        World.reset();
        VlResetAfterFilming();
    }

    bool Start(const std::string& ShotList)
    {
        Tree.WriteFile("tomas.json", ShotList);
        return Runner->StartFromFile("tomas.json");
    }

    // One engine frame: WallSeconds pass on the machine's clock, the world ticks one fixed step,
    // then the frame's screenshot request is served and its outcome reported as a viewport's
    // writer would (unless it is to fail).
    void Frame(double WallSeconds = 0.1)
    {
        ++Frames;
        // Reports what is due before the tick, so the runner can act on it in this frame. With a
        // delay of 2, an image requested in frame 10 is reported at the start of frame 12. The
        // queue is in frame order, so looking at its front is enough as long as a test keeps one
        // delay.
        while (!Late.empty() && Late.front().first <= Frames)
        {
            FScreenshotRequest::ReportOutcome(Late.front().second.Path, Late.front().second.bWritten);
            ++Reported;
            Late.pop_front();
        }
        FPlatformTime::SetManualSeconds(FPlatformTime::Seconds() + WallSeconds);
        World->Tick(FrameSeconds);
        std::string Path;
        bool bWithUI = false;
        EVlScreenshotWrite Write = EVlScreenshotWrite::Now;
        if (FScreenshotRequest::TakeRequest(Path, bWithUI, Write))
        {
            EXPECT_EQ(Write, EVlScreenshotWrite::Background) << "filmed frames never hold up the frame loop";
            Requested.push_back(Path);
            // A failing image is neither written nor reported as written, so the folder and the
            // outcome agree.
            const bool bWritten = !FailingImages.contains(FPaths::GetCleanFilename(Path));
            if (bWritten)
            {
                FFileHelper::SaveStringToFile("png", Path);
            }
            Late.push_back({Frames + ReportDelayFrames, {Path, bWritten}});
            // With no delay the outcome goes out in the same frame, and its entry is taken back so
            // that the next frame does not report it a second time.
            if (ReportDelayFrames == 0)
            {
                FScreenshotRequest::ReportOutcome(Path, bWritten);
                ++Reported;
                Late.pop_back();
            }
        }
    }

    // Frames until the runner is idle; the number of frames it took.
    int32_t FilmToTheEnd(int32_t MaxFrames = 5000)
    {
        // The bound keeps a stuck runner from hanging the test; the checks that follow then fail
        // instead.
        int32_t Count = 0;
        while (Runner->GetPhase() != EVlShotPhase::Idle && Count < MaxFrames)
        {
            Frame();
            ++Count;
        }
        return Count;
    }

    std::vector<std::string> ImagesOf(const std::string& Shot) const
    {
        // A set, because a directory is read in no particular order and the tests compare sorted
        // lists. A missing folder gives an empty list.
        std::set<std::string> Names;
        const std::filesystem::path Folder = std::filesystem::path(Runner->GetOutputDir()) / Shot;
        if (std::filesystem::is_directory(Folder))
        {
            for (const auto& Entry : std::filesystem::directory_iterator(Folder))
            {
                Names.insert(Entry.path().filename().string());
            }
        }
        return {Names.begin(), Names.end()};
    }

    std::string CompletionText() const
    {
        // The result of the load is ignored on purpose of the callers' checks: a marker not yet
        // written reads as empty text.
        std::string Text;
        FFileHelper::LoadFileToString(Text, FPaths::Combine(Runner->GetOutputDir(), AVlRodaje::CompletionFile));
        return Text;
    }

    FVlTempTree Tree;
    TUniqueObjectPtr<UWorld> World;
    APlayerController* Controller = nullptr;
    AVlTestRover* Rover = nullptr;
    AVlRodaje* Runner = nullptr;
    std::vector<std::string> Requested;
    std::set<std::string> FailingImages;
    // Outcomes are reported this many frames after their frame, as a busy writer would.
    int32_t ReportDelayFrames = 0;
    int32_t Frames = 0;
    int32_t Reported = 0;
    std::deque<std::pair<int32_t, FVlScreenshotOutcome>> Late;
};

TEST_F(VlRodajeTest, FilmsEveryShotIntoItsFolderThenMarksTheEndAndAsksToExit)
{
    FLogCapture Log(false);
    ASSERT_TRUE(Start(R"({"fps":24,"tomas":[{"nombre":"A","cuadros":3,"asentar":2,"previo":2},{"nombre":"B","cuadros":2,"asentar":1,"previo":0}]})"));
    EXPECT_FLOAT_EQ(FFrameLoop::Get().GetFixedDeltaSeconds(), 1.0f / 24.0f);
    EXPECT_FALSE(GAreScreenMessagesEnabled) << "no message may be drawn into the images";
    EXPECT_EQ(Controller->GetViewTarget(), Runner->GetShotCamera());
    FilmToTheEnd();
    EXPECT_EQ(ImagesOf("A"), (std::vector<std::string>{"A_0000.png", "A_0001.png", "A_0002.png"}));
    EXPECT_EQ(ImagesOf("B"), (std::vector<std::string>{"B_0000.png", "B_0001.png"}));
    EXPECT_EQ(Requested.size(), 5u) << "preview frames are never saved";
    EXPECT_EQ(CompletionText(), "2 tomas rodadas\n");
    // The request is a flag on the shared frame loop and is cleared again in TearDown.
    EXPECT_TRUE(FFrameLoop::Get().IsExitRequested());
    EXPECT_EQ(FFrameLoop::Get().GetExitCode(), 0);
    EXPECT_TRUE(Log.Contains("VL_RODAJE fin"));
    EXPECT_TRUE(Log.Contains("VL_RODAJE toma A lista: 3 cuadros guardados"));
}

TEST_F(VlRodajeTest, FirstShotSettlesEightSecondsOfWallClockALaterOneOnlyItsFrames)
{
    ASSERT_TRUE(Start(R"({"tomas":[{"nombre":"A","cuadros":1,"asentar":1,"previo":0},{"nombre":"B","cuadros":1,"asentar":1,"previo":0}]})"));
    int32_t SettleFrames = 0;
    while (Runner->GetPhase() == EVlShotPhase::Settle)
    {
        // At 0.5 s per frame, 15 quiet ticks take 7.5 s. The 16th frame stands at exactly 8.0 s,
        // which is not yet more than 8, so the 17th ends the settling. Steps of 0.5 add up without
        // rounding, which keeps the count exact.
        Frame(0.5);
        ++SettleFrames;
    }
    EXPECT_EQ(SettleFrames, 17) << "quiet after 15 ticks, but filming waits until more than 8 s have passed";
    while (Runner->GetShotIndex() == 0)
    {
        Frame(0.5);
    }
    SettleFrames = 0;
    while (Runner->GetPhase() == EVlShotPhase::Settle)
    {
        Frame(0.5);
        ++SettleFrames;
    }
    EXPECT_EQ(SettleFrames, AVlRodaje::QuietTicksToFilm) << "a later shot waits only for its quiet ticks";
}

TEST_F(VlRodajeTest, TestModeSavesOnlyTheChosenFramesInAFreshFolder)
{
    // Frame 99 is outside the ten frames of the shot, so filming cannot overwrite it; it
    // disappears only if the folder is cleared.
    const std::string Stale = FPaths::Combine(FPaths::ProjectSavedDir(), "Rodaje", "A", "A_0099.png");
    FFileHelper::SaveStringToFile("old", Stale);
    FCommandLine::Set("-VlRodajePrueba=3");
    ASSERT_TRUE(Start(R"({"tomas":[{"nombre":"A","cuadros":10,"asentar":1,"previo":1},{"nombre":"B","cuadros":10,"prueba":0}]})"));
    FilmToTheEnd();
    // Three frames are spread evenly from first to last: 0, 4.5 and 9, with the middle one rounded
    // up to 5.
    EXPECT_EQ(ImagesOf("A"), (std::vector<std::string>{"A_0000.png", "A_0005.png", "A_0009.png"}))
        << "the folder is made anew: the old image is gone";
    EXPECT_EQ(ImagesOf("B").size(), 10u) << "a shot's own test frames win over the command line";
}

TEST_F(VlRodajeTest, MissingImagesAreCountedAndTheRunEndsAsIncomplete)
{
    FLogCapture Log(false);
    // Frame compares names without their folder, so no path belongs here.
    FailingImages = {"A_0001.png"};
    ASSERT_TRUE(Start(R"({"tomas":[{"nombre":"A","cuadros":5,"asentar":1,"previo":0}]})"));
    FilmToTheEnd();
    EXPECT_EQ(ImagesOf("A").size(), 4u);
    EXPECT_EQ(Runner->GetMissingFrames(), 1);
    EXPECT_EQ(CompletionText(), "1 tomas rodadas\n") << "the marker keeps its text";
    // The marker counts shots and not images, so the exit code is what tells a caller that the set
    // has a gap.
    EXPECT_EQ(FFrameLoop::Get().GetExitCode(), AVlRodaje::IncompleteRunExitCode);
    EXPECT_TRUE(Log.Contains("VL_RODAJE toma A: 1 cuadros no se escribieron"));
}

TEST_F(VlRodajeTest, FilmingRunsAheadOfTheWriterButTheMarkerWaitsForEveryFrame)
{
    FLogCapture Log(false);
    ReportDelayFrames = 2;
    FailingImages = {"A_0002.png"};
    ASSERT_TRUE(Start(R"({"tomas":[{"nombre":"A","cuadros":6,"asentar":1,"previo":0}]})"));
    while (Runner->GetPhase() == EVlShotPhase::Settle)
    {
        Frame();
    }
    // Counts engine frames, one for each of the six images of the single shot.
    for (int32_t Shot = 0; Shot < 6; ++Shot)
    {
        Frame();
    }
    EXPECT_EQ(Runner->GetPhase(), EVlShotPhase::Finish) << "one frame filmed per engine frame, not one per written image";
    EXPECT_LT(Reported, 6);
    while (Runner->GetPhase() != EVlShotPhase::Idle)
    {
        // Checked before each frame while the runner is not idle, so the marker may appear no
        // earlier than the frame that makes it idle.
        EXPECT_TRUE(CompletionText().empty()) << "no marker while frames are still being written";
        Frame();
    }
    EXPECT_EQ(Reported, 6);
    EXPECT_EQ(CompletionText(), "1 tomas rodadas\n");
    EXPECT_EQ(Runner->GetMissingFrames(), 1) << "the failure reported late is counted";
    EXPECT_TRUE(Log.Contains("VL_RODAJE cuadro sin escribir: " + FPaths::Combine(Runner->GetOutputDir(), "A", "A_0002.png")));
    EXPECT_EQ(FFrameLoop::Get().GetExitCode(), AVlRodaje::IncompleteRunExitCode);
}

TEST_F(VlRodajeTest, StartFailsWithItsReason)
{
    struct FCase
    {
        const char* ShotList;
        bool bDrawing;
        const char* Message;
    };
    // Each row fails for one reason: text that is not JSON, a shot without a name, an output
    // folder that climbs out of Saved, and a good list with no viewport drawing.
    const FCase Cases[] = {
        {"no es json", true, "VL_RODAJE no se pudo leer "},
        {R"({"tomas":[{"cuadros":3}]})", true, "VL_RODAJE sin tomas que rodar en "},
        {R"({"salida":"../../fuera","tomas":[{"nombre":"A"}]})", true, "VL_RODAJE salida no valida en "},
        {R"({"tomas":[{"nombre":"A"}]})", false, "VL_RODAJE no hay imagen que guardar"},
    };
    for (const FCase& Case : Cases)
    {
        FLogCapture Log(false);
        FScreenshotRequest::SetDrawingViewportOpen(Case.bDrawing);
        // A new runner for each row, so that one failed start cannot affect the next.
        AVlRodaje* Fresh = World->SpawnActor<AVlRodaje>();
        Tree.WriteFile("tomas.json", Case.ShotList);
        EXPECT_FALSE(Fresh->StartFromFile("tomas.json")) << Case.ShotList;
        EXPECT_TRUE(Log.Contains(Case.Message)) << Case.ShotList;
        // The folder must not exist after a failed start, so the checks have to come before
        // anything is created on disk.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(FPaths::ProjectSavedDir()) / "Rodaje")) << Case.ShotList;
        EXPECT_FALSE(std::filesystem::exists(Tree.Path("fuera"))) << "nothing is made outside the Saved folder";
    }
    EXPECT_FALSE(Runner->StartFromFile("no/existe.json"));
}

TEST_F(VlRodajeTest, CameraFollowsItsKeysWithTheLensOfEachFrame)
{
    // Two keys over three frames put frame 0 on the first, frame 2 on the second and frame 1
    // halfway, at X = 100. The second key names neither a look target nor an f-number, so those of
    // the first still hold.
    ASSERT_TRUE(Start(R"({"tomas":[{"nombre":"A","cuadros":3,"asentar":1,"previo":0,"suavizado":0,
        "camara":[{"pos_cm":[0,0,100],"mira_cm":[1000,0,100],"focal_mm":50,"f":2.8},{"pos_cm":[200,0,100],"focal_mm":35}]}]})"));
    ACameraActor* Camera = Runner->GetShotCamera();
    ASSERT_NE(Camera, nullptr);
    std::vector<double> Xs;
    std::vector<float> Fovs;
    while (Runner->GetPhase() != EVlShotPhase::Idle)
    {
        const EVlShotPhase Before = Runner->GetPhase();
        const int32_t FrameBefore = Runner->GetFrameIndex();
        Frame();
        // A sample counts only if the runner was shooting before the frame and its index moved on,
        // which leaves out the frames of settling and finishing.
        if (Before == EVlShotPhase::Shoot && Runner->GetFrameIndex() != FrameBefore)
        {
            Xs.push_back(Camera->GetActorLocation().X);
            Fovs.push_back(Camera->GetCameraComponent()->FieldOfView);
        }
    }
    ASSERT_EQ(Xs.size(), 3u);
    EXPECT_NEAR(Xs[0], 0.0, 1e-9);
    EXPECT_NEAR(Xs[1], 100.0, 1e-9);
    EXPECT_NEAR(Xs[2], 200.0, 1e-9);
    // The angle is that of a 36 mm wide picture: 2 * atan(18 / 50) is 39.6 degrees, and 35 mm
    // gives 2 * atan(18 / 35), or 54.4.
    EXPECT_NEAR(Fovs[0], 39.5977527, 1e-4);
    EXPECT_NEAR(Fovs[2], 54.4322231, 1e-4);
    const FPostProcessSettings& Settings = Camera->GetCameraComponent()->PostProcessSettings;
    EXPECT_TRUE(Settings.bOverride_DepthOfFieldFstop);
    EXPECT_FLOAT_EQ(Settings.DepthOfFieldFstop, 2.8f);
    // The camera ends at X = 200 and looks at X = 1000, so the distance is 800 and follows the
    // camera instead of staying at the first key's 1000.
    EXPECT_NEAR(Settings.DepthOfFieldFocalDistance, std::hypot(800.0, 0.0), 1e-3) << "focused on the look target";
}

TEST_F(VlRodajeTest, SkyKeysSetTheSkysPropertiesAndPushThem)
{
    FLogCapture Log(false);
    AVlTestShotSky* Sky = World->SpawnActor<AVlTestShotSky>();
    // The two keys spell DustAmount differently and still mean one property. The unknown name is
    // logged and does not stop the others from being set.
    ASSERT_TRUE(Start(R"({"tomas":[{"nombre":"A","cuadros":3,"asentar":1,"previo":0,
        "cielo":[{"props":{"dustamount":0.2,"DustDiffuseColor":[1,0.5,0.25],"NoExiste":1}},{"props":{"DustAmount":0.6}}]}]})"));
    // Stops at Finish, before the runner goes idle, to read what the last filmed frame left on the
    // sky.
    while (Runner->GetPhase() != EVlShotPhase::Finish)
    {
        Frame();
    }
    EXPECT_NEAR(Sky->DustAmount, 0.6f, 1e-6f) << "the last frame stands on the last key";
    EXPECT_FLOAT_EQ(Sky->DustDiffuseColor.B, 0.25f);
    EXPECT_FLOAT_EQ(Sky->DustDiffuseColor.A, 1.0f) << "a colour of three numbers is opaque";
    EXPECT_GT(Sky->Applied, 0);
    EXPECT_TRUE(Log.Contains("VL_RODAJE propiedad desconocida o sin valor: NoExiste"));
    EXPECT_TRUE(Log.Contains("VL_RODAJE sin tabla de efemerides")) << "the project has no ephemeris table";
}

TEST_F(VlRodajeTest, LightsScaledTwiceShineAtTheProductAndGetTheirIntensityBack)
{
    AVlTestLamp* Lamp = World->SpawnActor<AVlTestLamp>();
    Lamp->SetActorLabel("FocoHabitat");
    // Both filters match part of the label FocoHabitat whatever the case, so the factors multiply:
    // 100 * 2 * 3 = 600. Hiding goes by the kind of component instead of the label.
    ASSERT_TRUE(Start(R"({"tomas":[{"nombre":"A","cuadros":1,"asentar":1,"previo":0,"ocultar":["pointlight"],
        "luces":[{"contiene":"foco","factor":2},{"contiene":"HABITAT","factor":3}]}]})"));
    EXPECT_FLOAT_EQ(Lamp->Light->Intensity, 600.0f);
    EXPECT_TRUE(Lamp->Light->IsHiddenInGame());
    FilmToTheEnd();
    // Back to 100 and not to 200, which would be the value found before the second factor was
    // applied.
    EXPECT_FLOAT_EQ(Lamp->Light->Intensity, 100.0f);
    EXPECT_FALSE(Lamp->Light->IsHiddenInGame());
}

TEST_F(VlRodajeTest, TimedCommandsDriveTheRover)
{
    // The list gives a move as turn, then forward, while the rover records forward first, so
    // [1,0.5] arrives as (0.5, 1). With two preview frames the shot runs from -2 to 9, and the
    // action set at -5 starts at -2.
    ASSERT_TRUE(Start(R"({"tomas":[{"nombre":"A","cuadros":10,"asentar":1,"previo":2,
        "peon":{"rumbo":0,"exterior":false,"mastil":[30,-10],"animo":"curioso"},
        "accion":[{"cuadro":-5,"mover":[1,0.5],"animo":"Alerta"},{"cuadro":0,"hasta":9,"mirar":[90,0]},{"cuadro":4,"acuse":true}]}]})"));
    EXPECT_NEAR(Rover->GetActorRotation().Yaw, -90.0, 1e-9) << "heading 0 faces north";
    EXPECT_EQ(Rover->Snaps, 1);
    EXPECT_FALSE(Rover->bExterior);
    // Alerta belongs to a timed action, so right after the start just the shot's own opening mood
    // has been set.
    EXPECT_EQ(Rover->Moods, std::vector<EVlRevuMood>{EVlRevuMood::Curioso});
    EXPECT_NEAR(Rover->LookSum.X, 30.0, 1e-4);
    // Drops what was sent during the start, so the checks below see only the input sent while
    // filming.
    Rover->DriveInputs.clear();
    FilmToTheEnd();
    EXPECT_NEAR(Rover->LookSum.X, 120.0, 1e-3) << "the mast set to 30, then turned by 90 over the span";
    EXPECT_EQ(Rover->Moods.back(), EVlRevuMood::Alerta) << "an action before the preview starts on its first frame";
    EXPECT_EQ(Rover->Acknowledges, 1);
    ASSERT_FALSE(Rover->DriveInputs.empty());
    EXPECT_EQ(std::count(Rover->DriveInputs.begin(), Rover->DriveInputs.end(), FVector2D(0.5, 1.0)), 12)
        << "forward 0.5 and turn 1 held on both preview frames and all ten";
    EXPECT_EQ(Rover->DriveInputs.back(), FVector2D(0.0, 0.0)) << "let go when the shot ends";
}

TEST_F(VlRodajeTest, TheGamesCrewMemberIsPlacedWalkedAndTurnedByTheShot)
{
    AVlCrewCharacter* Crew = World->SpawnActor<AVlCrewCharacter>(FTransform(FVector(0, 0, 88.5)));
    ASSERT_NE(Crew, nullptr);
    // Takes the controller from the rover, so the shot's pawn keys now act on the crew member.
    Controller->Possess(Crew);
    ASSERT_TRUE(Start(R"({"tomas":[{"nombre":"A","cuadros":10,"asentar":1,"previo":0,"vista":"ojos",
        "peon":{"pos_cm":[300,400,88.5],"yaw":90,"cabeceo":-10},
        "accion":[{"cuadro":0,"mover":[0,1]},{"cuadro":0,"hasta":9,"mirar":[40,0]}]}]})"));
    EXPECT_NEAR(Crew->GetActorLocation().X, 300.0, 1e-6);
    EXPECT_NEAR(Crew->GetActorLocation().Y, 400.0, 1e-6);
    EXPECT_NEAR(Controller->GetControlRotation().Yaw, 90.0, 1e-4);
    EXPECT_NEAR(Controller->GetControlRotation().Pitch, -10.0, 1e-4);
    // Stops while the shot still holds its input; once the runner is idle the move has been given
    // back, as the last check shows.
    while (Runner->GetPhase() != EVlShotPhase::Finish)
    {
        Frame();
    }
    EXPECT_EQ(Crew->GetMoveInput(), FVector2D(0, 1)) << "the held move walks the crew member";
    // The span adds to the yaw that the shot began with: 90 + 40 = 130.
    EXPECT_NEAR(Controller->GetControlRotation().Yaw, 130.0, 1e-3) << "the look turned by 40 over the span";
    EXPECT_LT((Runner->GetShotCamera()->GetActorLocation() - Crew->Camera->GetComponentLocation()).Size(), 0.01)
        << "filmed through its eyes";
    FilmToTheEnd();
    EXPECT_EQ(Crew->GetMoveInput(), FVector2D(0, 0)) << "the shot gives the held input back";
}
