#include "Vantorell/Audio/VlAudioCatalog.h"

#include "Platform/Audio/SoundAssets.h"
#include "Platform/Audio/SoundBase.h"
#include "Platform/Core/RandomStream.h"
#include "Platform/Files/Paths.h"
#include "Vantorell/Audio/VlMusicState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>

namespace
{
int32_t CountRows(bool (*Matches)(const FVlAudioCue&))
{
    int32_t Count = 0;
    for (const FVlAudioCue& Row : VlAudioCatalog::GetAudioCatalog())
    {
        Count += Matches(Row) ? 1 : 0;
    }
    return Count;
}
} // namespace

TEST(VlAudioCatalog, HoldsTheImportedSoundsByFolderBusAndLoop)
{
    ASSERT_EQ(VlAudioCatalog::GetAudioCatalog().size(), 102u);
    std::map<std::string, int32_t> Folders;
    std::map<EVlAudioBus, int32_t> Buses;
    for (const FVlAudioCue& Row : VlAudioCatalog::GetAudioCatalog())
    {
        ++Folders[Row.Folder];
        ++Buses[Row.Bus];
        EXPECT_EQ(VlAudioCatalog::FindAudioCue(Row.Asset), &Row) << Row.Asset << " must be unique";
    }
    EXPECT_EQ(Folders["Music"], 16);
    EXPECT_EQ(Folders["REVU"], 25);
    EXPECT_EQ(Folders["SFX"], 50);
    EXPECT_EQ(Folders["SFX/NASA"], 11);
    EXPECT_EQ(Buses[EVlAudioBus::Music], 16);
    EXPECT_EQ(Buses[EVlAudioBus::RevuVoice], 25);
    EXPECT_EQ(Buses[EVlAudioBus::Effects], 42);
    EXPECT_EQ(Buses[EVlAudioBus::Ambience], 11);
    EXPECT_EQ(Buses[EVlAudioBus::Interface], 8);
    EXPECT_EQ(CountRows([](const FVlAudioCue& Row) { return Row.bLoop; }), 23);
    EXPECT_EQ(VlAudioCatalog::FindAudioCue("ui_foco"), VlAudioCatalog::FindAudioCue("UI_Foco")) << "names ignore case";
    EXPECT_EQ(VlAudioCatalog::FindAudioCue("UI_Nada"), nullptr);
}

TEST(VlAudioCatalog, EveryMusicTrackIsARow)
{
    for (EVlMusicState State : VlEnum::Values<EVlMusicState>())
    {
        for (const FName Track : {VlMusic::GetMusicTrack(State), VlMusic::GetUnderDialogueTrack(State)})
        {
            EXPECT_TRUE(Track.IsNone() || VlAudioCatalog::FindAudioCue(Track) != nullptr) << Track.ToString();
        }
    }
}

TEST(VlAudioCatalog, VoiceGroupsAndInterfaceSoundsResolve)
{
    for (int32_t Group = 0; Group <= 8; ++Group)
    {
        const size_t Expected = Group == 8 ? 1u : 3u;
        EXPECT_EQ(VlAudioCatalog::ResolveCueVariants(VlAudioCatalog::GetRevuVoiceCue(Group)).size(), Expected) << Group;
    }
    for (int32_t Kind = 0; Kind <= 7; ++Kind)
    {
        EXPECT_NE(VlAudioCatalog::FindAudioCue(VlAudioCatalog::GetUiSoundCue(Kind)), nullptr) << Kind;
    }
    EXPECT_EQ(VlAudioCatalog::GetUiSoundCue(0), FName("UI_Foco"));
    EXPECT_EQ(VlAudioCatalog::GetUiSoundCue(7), FName("UI_Contador_Tic"));
    EXPECT_TRUE(VlAudioCatalog::GetUiSoundCue(8).IsNone());
    EXPECT_TRUE(VlAudioCatalog::GetUiSoundCue(-1).IsNone());
    EXPECT_TRUE(VlAudioCatalog::GetRevuVoiceCue(9).IsNone());
}

TEST(VlAudioCatalog, CueResolvesToItselfOrItsNumberedVariants)
{
    using V = std::vector<FName>;
    EXPECT_EQ(VlAudioCatalog::ResolveCueVariants("SFX_Agua_Gota"),
              (V{"SFX_Agua_Gota_01", "SFX_Agua_Gota_02", "SFX_Agua_Gota_03", "SFX_Agua_Gota_04"}));
    EXPECT_EQ(VlAudioCatalog::ResolveCueVariants("STG_Fallo"), (V{"STG_Fallo"}));
    EXPECT_EQ(VlAudioCatalog::ResolveCueVariants("SFX_Agua_Gota_02"), (V{"SFX_Agua_Gota_02"})) << "a row is its own cue";
    EXPECT_TRUE(VlAudioCatalog::ResolveCueVariants(NAME_None).empty());
    EXPECT_TRUE(VlAudioCatalog::ResolveCueVariants("SFX_Inexistente").empty());
}

TEST(VlAudioCatalog, PickedVariantNeverFollowsItself)
{
    FRandomStream Random(7);
    int32_t Last = -1;
    for (int32_t Pick = 0; Pick < 200; ++Pick)
    {
        const int32_t Next = VlAudioCatalog::PickVariant(3, Last, Random);
        ASSERT_GE(Next, 0);
        ASSERT_LT(Next, 3);
        ASSERT_NE(Next, Last) << "pick " << Pick;
        Last = Next;
    }
}

TEST(VlAudioCatalog, SingleVariantPickLeavesTheStreamAlone)
{
    FRandomStream Random(7);
    EXPECT_EQ(VlAudioCatalog::PickVariant(1, -1, Random), 0);
    EXPECT_EQ(VlAudioCatalog::PickVariant(0, 3, Random), 0);
    EXPECT_EQ(Random.GetCurrentSeed(), 7);
    // A first pick among two can only be the first: the choice is among Count - 1.
    EXPECT_EQ(VlAudioCatalog::PickVariant(2, -1, Random), 0);
}

TEST(VlAudioCatalog, AssetPathNamesTheImportedObject)
{
    EXPECT_EQ(VlAudioCatalog::MakeAudioAssetPath(*VlAudioCatalog::FindAudioCue("MUS_Alba_Azul")),
              "/Game/Audio/Music/SW_MUS_Alba_Azul.SW_MUS_Alba_Azul");
    EXPECT_EQ(VlAudioCatalog::MakeAudioAssetPath(*VlAudioCatalog::FindAudioCue("AMB_Marte_Calma_NASA_Loop")),
              "/Game/Audio/SFX/NASA/SW_AMB_Marte_Calma_NASA_Loop.SW_AMB_Marte_Calma_NASA_Loop");
}

// The committed placeholders and their manifest must match the catalogue the game plays from.
TEST(VlAudioCatalog, ManifestAndImportedAssetsAgreeWithTheCatalogue)
{
    std::ifstream File(std::string(VL_PROJECT_DIR) + "/Tools/audio/manifiesto_audio.json");
    ASSERT_TRUE(File.good());
    const nlohmann::json Manifest = nlohmann::json::parse(File, nullptr, false);
    ASSERT_FALSE(Manifest.is_discarded());
    const nlohmann::json& Files = Manifest.at("archivos");
    ASSERT_EQ(Files.size(), 102u);

    FSoundAssets::SetContentRoot(std::string(VL_PROJECT_DIR) + "/Content");
    for (const auto& [Key, Entry] : Files.items())
    {
        const FVlAudioCue* Row = VlAudioCatalog::FindAudioCue(Key);
        ASSERT_NE(Row, nullptr) << Key;
        const std::string Archivo = Entry.at("archivo").get<std::string>();
        EXPECT_EQ(Archivo.substr(0, Archivo.rfind('/')), Row->Folder) << Key;
        EXPECT_EQ(Entry.at("bucle").get<bool>(), Row->bLoop) << Key;

        const USoundBase* Sound = FSoundAssets::Load(VlAudioCatalog::MakeAudioAssetPath(*Row));
        ASSERT_NE(Sound, nullptr) << Key;
        EXPECT_EQ(Sound->IsLooping(), Row->bLoop) << Key;
        if (!Row->bLoop)
        {
            EXPECT_NEAR(Sound->GetDuration(), Row->Seconds, 0.05) << Key;
        }
    }
    FSoundAssets::SetContentRoot("");
}
