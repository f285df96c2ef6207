#include "Platform/Audio/SoundAssets.h"
#include "Platform/Audio/SoundBase.h"
#include "Platform/Audio/AudioTestSounds.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
class SoundAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Root = VlAudioTest::MakeTempFolder("vl_assets_");
        FSoundAssets::SetContentRoot(Root.string());
    }
    void TearDown() override
    {
        FSoundAssets::SetContentRoot("");
        std::filesystem::remove_all(Root);
    }
    std::filesystem::path Root;
};
} // namespace

TEST_F(SoundAssetsTest, ObjectPathNamesAFileUnderTheContentFolder)
{
    struct FCase
    {
        const char* ObjectPath;
        const char* Expected; // relative to the root; empty: refused
        const char* Why;
    };
    const FCase Cases[] = {
        {"/Game/Audio/Music/SW_MUS_Alba_Azul.SW_MUS_Alba_Azul", "Audio/Music/SW_MUS_Alba_Azul.ogg", "plain folder"},
        {"/Game/Audio/SFX/NASA/SW_X.SW_X", "Audio/SFX/NASA/SW_X.ogg", "nested folder"},
        {"/Game/Audio/../../etc/SW_X.SW_X", "", "climbing out of the content folder"},
        {"/Game/Audio/SFX/SW_X.SW_Y", "", "object name differs from the package name"},
        {"/Otro/Audio/SW_X.SW_X", "", "not under /Game/"},
        {"/Game/Audio/SFX/SW_X", "", "no object name"},
        {"/Game/Audio//SW_X.SW_X", "", "empty folder"},
        {"/Game/Audio/SF X/SW_X.SW_X", "", "a space is no plain name"},
    };
    for (const FCase& Case : Cases)
    {
        const std::string File = FSoundAssets::ResolveFile(Case.ObjectPath, "ogg");
        const std::string Expected = *Case.Expected ? (Root / Case.Expected).string() : std::string();
        EXPECT_EQ(File, Expected) << Case.Why;
    }
}

TEST_F(SoundAssetsTest, LoadsWavAndKeepsOneAssetPerPath)
{
    ASSERT_TRUE(VlAudioTest::WriteWav(Root / "Audio/SFX/SW_Tono.wav", VlAudioTest::SineSamples(440, 0.5f, 22050), 22050));
    USoundBase* Sound = FSoundAssets::Load("/Game/Audio/SFX/SW_Tono.SW_Tono");
    ASSERT_NE(Sound, nullptr);
    EXPECT_NEAR(Sound->GetDuration(), 0.5f, 1e-3);
    EXPECT_EQ(Sound->GetSampleRate(), 22050);
    EXPECT_FALSE(Sound->IsLooping());
    EXPECT_EQ(Sound->GetPathName(), "/Game/Audio/SFX/SW_Tono.SW_Tono");
    EXPECT_EQ(FSoundAssets::Load("/Game/Audio/SFX/SW_Tono.SW_Tono"), Sound);
}

TEST_F(SoundAssetsTest, CommentMarksALoopingSound)
{
    ASSERT_TRUE(VlAudioTest::WriteWav(Root / "Audio/SFX/SW_Lazo.wav", VlAudioTest::SineSamples(220, 0.2f, 22050), 22050,
                                      "bucle"));
    USoundBase* Sound = FSoundAssets::Load("/Game/Audio/SFX/SW_Lazo.SW_Lazo");
    ASSERT_NE(Sound, nullptr);
    EXPECT_TRUE(Sound->IsLooping());
}

TEST_F(SoundAssetsTest, MissingOrBrokenFileGivesNullAndIsNotRetried)
{
    EXPECT_EQ(FSoundAssets::Load("/Game/Audio/SFX/SW_Nada.SW_Nada"), nullptr);
    // A file that appears later is not picked up: the failed attempt is remembered.
    ASSERT_TRUE(VlAudioTest::WriteWav(Root / "Audio/SFX/SW_Nada.wav", VlAudioTest::SineSamples(220, 0.1f, 8000), 8000));
    EXPECT_EQ(FSoundAssets::Load("/Game/Audio/SFX/SW_Nada.SW_Nada"), nullptr);

    std::filesystem::create_directories(Root / "Audio/SFX");
    FILE* Garbage = std::fopen((Root / "Audio/SFX/SW_Roto.ogg").string().c_str(), "wb");
    std::fputs("no es audio", Garbage);
    std::fclose(Garbage);
    EXPECT_EQ(FSoundAssets::Load("/Game/Audio/SFX/SW_Roto.SW_Roto"), nullptr);
}
