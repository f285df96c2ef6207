/*
 * Checks sound components, reverb calls and the reverb priority stack without needing audible
 * output. The fixture installs a recording backend in the shared FAudioDevice; its tests act
 * through FAudioStatics and the components, then read what reached the backend. Playback time is
 * moved by hand with AdvanceSeconds, and FAudioDevice::Update is called before the tests look for
 * components that should be gone. The last two tests do without the fixture: one installs a silent
 * backend and shuts it down itself, the other works on a bare FReverbStack.
 */
#include "Platform/Audio/AudioComponent.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/AudioStatics.h"
#include "Platform/Audio/RecordingAudioBackend.h"
#include "Platform/Audio/ReverbEffect.h"
#include "Platform/Audio/SilentAudioBackend.h"
#include "Platform/Audio/SoundBase.h"
#include "Platform/Audio/AudioTestSounds.h"
#include "Platform/Audio/ReverbStack.h"

#include <gtest/gtest.h>

namespace
{
class AudioComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto Owned = std::make_unique<FRecordingAudioBackend>();
        // The device takes ownership on the next line, so the raw pointer is taken first; it must
        // not be used once TearDown has shut the device down.
        Recorder = Owned.get();
        FAudioDevice::SetBackend(std::move(Owned));
        // One second long, against two seconds for the loop; the offsets and waits in the tests
        // are worked out from these lengths.
        OneShot = USoundBase::FromSamples(VlAudioTest::SineSamples(440, 1.0f, 8000), 8000, 1, false, "/Game/T/SW_Uno.SW_Uno");
        Loop = USoundBase::FromSamples(VlAudioTest::SineSamples(220, 2.0f, 8000), 8000, 1, true, "/Game/T/SW_Lazo.SW_Lazo");
        Context = NewObject<UReverbEffect>(nullptr);
    }
    void TearDown() override
    {
        // The pause test ends with the game still paused, and that state belongs to the shared
        // device, so it is lifted here before the next test.
        FAudioDevice::SetGamePaused(false);
        FAudioDevice::Shutdown();
    }

    FRecordingAudioBackend* Recorder = nullptr;
    TUniqueObjectPtr<USoundBase> OneShot;
    TUniqueObjectPtr<USoundBase> Loop;
    // Any object serves as a world context here.
    TUniqueObjectPtr<UReverbEffect> Context;
};
} // namespace

TEST_F(AudioComponentTest, PlayCarriesVolumePitchFilterAndStartOffset)
{
    UAudioComponent* Component = FAudioStatics::CreateSound2D(Context.get(), OneShot.get(), 0.25f, 1.5f);
    ASSERT_NE(Component, nullptr);
    Component->SetLowPassFilterEnabled(true);
    Component->SetLowPassFilterFrequency(2200.0f);
    Component->bIsUISound = true;
    Component->Play(0.4f);

    // This record is kept across the setters further down, so the later expectations show that
    // changes reach a voice already playing. A recorded 0 Hz stands for the filter being off.
    const FRecordedVoice* Voice = Recorder->FindVoice(Component->GetVoice());
    ASSERT_NE(Voice, nullptr);
    EXPECT_EQ(Voice->SoundPath, "/Game/T/SW_Uno.SW_Uno");
    EXPECT_FLOAT_EQ(Voice->Volume, 0.25f);
    EXPECT_FLOAT_EQ(Voice->Pitch, 1.5f);
    EXPECT_FLOAT_EQ(Voice->LowPassHz, 2200.0f);
    EXPECT_FLOAT_EQ(Voice->Position, 0.4f);
    EXPECT_TRUE(Voice->Started.bUISound);

    Component->SetVolumeMultiplier(0.5f);
    Component->SetLowPassFilterEnabled(false);
    EXPECT_FLOAT_EQ(Voice->Volume, 0.5f);
    EXPECT_FLOAT_EQ(Voice->LowPassHz, 0.0f);
}

TEST_F(AudioComponentTest, LoopStartsAtItsOffsetWrappedAndOneShotPastItsEndDoesNotStart)
{
    UAudioComponent* Looping = FAudioStatics::CreateSound2D(Context.get(), Loop.get());
    Looping->Play(5.0f);
    ASSERT_TRUE(Looping->IsPlaying());
    // 5.0 s into a 2 s loop wraps twice and leaves 1.0 s.
    EXPECT_NEAR(Recorder->FindVoice(Looping->GetVoice())->Position, 1.0f, 1e-4);
    EXPECT_TRUE(Recorder->FindVoice(Looping->GetVoice())->Started.bLooping);

    UAudioComponent* Late = FAudioStatics::CreateSound2D(Context.get(), OneShot.get());
    // 1.5 s lies beyond the one-second sound, and without looping there is nothing to wrap to.
    Late->Play(1.5f);
    EXPECT_FALSE(Late->IsPlaying());
}

TEST_F(AudioComponentTest, FinishedOrStoppedAutoDestroyComponentIsGoneForWeakHandles)
{
    // Weak handles let the test ask about components that may already be destroyed. The first two
    // rely on auto-destroy being the default; the last argument of the third turns it off.
    TWeakObjectPtr<UAudioComponent> Finishing = FAudioStatics::CreateSound2D(Context.get(), OneShot.get());
    TWeakObjectPtr<UAudioComponent> Stopped = FAudioStatics::CreateSound2D(Context.get(), Loop.get());
    TWeakObjectPtr<UAudioComponent> Kept = FAudioStatics::CreateSound2D(Context.get(), Loop.get(), 1.0f, 1.0f, false);
    Finishing->Play();
    Stopped->Play();
    Kept->Play();
    Kept->Stop();

    Recorder->AdvanceSeconds(0.5f);
    Stopped->Stop();
    FAudioDevice::Update();
    EXPECT_TRUE(Finishing.IsValid()) << "still half a second to go";
    EXPECT_FALSE(Stopped.IsValid());
    EXPECT_TRUE(Kept.IsValid()) << "not auto-destroy";

    // 0.5 s and 0.6 s make 1.1 s, just past the end of the one-second sound.
    Recorder->AdvanceSeconds(0.6f);
    FAudioDevice::Update();
    EXPECT_FALSE(Finishing.IsValid());
}

TEST_F(AudioComponentTest, PauseHoldsGameSoundsButNotInterfaceSounds)
{
    UAudioComponent* Game = FAudioStatics::CreateSound2D(Context.get(), OneShot.get());
    UAudioComponent* Interface = FAudioStatics::CreateSound2D(Context.get(), OneShot.get());
    Interface->bIsUISound = true;
    Game->Play();
    Interface->Play();

    // Both voices start at 0, so after 0.3 s of paused time any difference in position comes from
    // bIsUISound alone.
    FAudioDevice::SetGamePaused(true);
    Recorder->AdvanceSeconds(0.3f);
    EXPECT_FLOAT_EQ(Recorder->FindVoice(Game->GetVoice())->Position, 0.0f);
    EXPECT_FLOAT_EQ(Recorder->FindVoice(Interface->GetVoice())->Position, 0.3f);
}

TEST_F(AudioComponentTest, ReverbIsActivatedAndDeactivatedByTag)
{
    TUniqueObjectPtr<UReverbEffect> Reverb = NewObject<UReverbEffect>(nullptr);
    Reverb->DecayTime = 0.4f;
    Reverb->LateDelay = 0.003f;
    FAudioStatics::ActivateReverbEffect(Context.get(), Reverb.get(), "VlHabitat", 1.0f, 1.0f, 1.0f);
    FAudioStatics::DeactivateReverbEffect(Context.get(), "VlHabitat");
    // Without a world context this call must leave no record, so the list holds just the
    // activation and the deactivation before it.
    FAudioStatics::ActivateReverbEffect(nullptr, Reverb.get(), "VlHabitat");

    const std::vector<FRecordedReverbChange>& Changes = Recorder->GetReverbChanges();
    ASSERT_EQ(Changes.size(), 2u) << "no world context, no reverb";
    EXPECT_TRUE(Changes[0].bActivated);
    EXPECT_EQ(Changes[0].Tag, FName("VlHabitat"));
    EXPECT_EQ(Changes[0].Priority, 1);
    EXPECT_FLOAT_EQ(Changes[0].Settings.DecayTime, 0.4f);
    EXPECT_FLOAT_EQ(Changes[0].Settings.LateDelay, 0.003f);
    EXPECT_FALSE(Changes[1].bActivated);
}

TEST_F(AudioComponentTest, NoSoundOrNoContextGivesNoComponent)
{
    EXPECT_EQ(FAudioStatics::CreateSound2D(Context.get(), nullptr), nullptr);
    EXPECT_EQ(FAudioStatics::CreateSound2D(nullptr, OneShot.get()), nullptr);
}

TEST(AudioDeviceSilence, SilentOutputRefusesEveryVoice)
{
    FAudioDevice::SetBackend(std::make_unique<FSilentAudioBackend>());
    TUniqueObjectPtr<USoundBase> Sound =
        USoundBase::FromSamples(VlAudioTest::SineSamples(440, 0.1f, 8000), 8000, 1, false, "/Game/T/SW_S.SW_S");
    TUniqueObjectPtr<UReverbEffect> Context = NewObject<UReverbEffect>(nullptr);
    UAudioComponent* Component = FAudioStatics::CreateSound2D(Context.get(), Sound.get());
    // The component is still created on a silent device; it is the voice that is refused, so Play
    // leaves it not playing.
    Component->Play();
    EXPECT_FALSE(FAudioDevice::HasAudioDevice());
    EXPECT_FALSE(Component->IsPlaying());
    FAudioDevice::Shutdown();
}

TEST(ReverbStack, HighestPriorityIsHeardAndLatestWinsATie)
{
    FReverbStack Stack;
    Stack.Activate({"A", {}, 1, 1.0f});
    Stack.Activate({"B", {}, 0, 1.0f});
    EXPECT_EQ(Stack.GetAudible()->Tag, FName("A"));
    // C ties with A at priority 1 and is heard because it came later; B, at 0, stays waiting
    // beneath both.
    Stack.Activate({"C", {}, 1, 1.0f});
    EXPECT_EQ(Stack.GetAudible()->Tag, FName("C"));
    Stack.Deactivate("C");
    Stack.Deactivate("A");
    // With both entries of priority 1 gone, B is heard without being activated again.
    EXPECT_EQ(Stack.GetAudible()->Tag, FName("B"));
    Stack.Deactivate("B");
    EXPECT_FALSE(Stack.GetAudible().has_value());
}
