// The director's sounds through a real output: OpenAL Soft's file-writing driver records the
// placeholders a story moment asks for.

#include "VlAudioTestWorld.h"

#include "Support/VlOpenAlWaveDriver.h"
#include "Support/VlTempTree.h"

TEST(VlAudioOutput, WaveDriverRecordsTheStorysPlaceholders)
{
    const FVlTempTree Folder(false);
    const std::string WaveFile = Folder.Path("mezcla.wav");
    const int Code = VlOpenAlWave::RunWithDriver(Folder.Path(""), "wave", WaveFile, []() {
        FVlChapterGame Game;
        FSoundAssets::SetContentRoot(std::string(VL_PROJECT_DIR) + "/Content");
        UVlAudioSubsystem* Director = Game.Game()->GetSubsystem<UVlAudioSubsystem>();
        TUniqueObjectPtr<UVlTestAudioWorld> World = NewObject<UVlTestAudioWorld>(Game.Game());
        Director->SetWorld(World.get());
        if (!Director->IsSoundOutputAvailable())
        {
            return 1;
        }
        // The visor comes on: the radio opens, and the display confirms.
        Game.Narrative()->SetFlag("c12_visor_listo");
        UVlAudioSubsystem::PlayUiSound(World.get(), 1);
        if (FAudioDevice::NumComponents() != 2)
        {
            return 2;
        }
        const bool bPlayedOut = VlOpenAlWave::WaitUntilPlayedOut(10.0);
        Director->SetWorld(nullptr);
        return bPlayedOut ? 0 : 3;
    });
    ASSERT_EQ(Code, 0) << "1: no output, 2: the two sounds did not start, 3: never finished";
    const VlOpenAlWave::FRecording Recorded = VlOpenAlWave::Read(WaveFile);
    EXPECT_GT(Recorded.Peak(), 0.05) << "the written file is silent";
    // SFX_Radio_Abrir lasts 0.3 s and UI_Confirmar 0.36 s, played together.
    EXPECT_NEAR(Recorded.LoudSeconds(0.05), 0.36, 0.1);
}
