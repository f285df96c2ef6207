#include "Platform/Config/ConfigFile.h"

#include <gtest/gtest.h>

#include "Platform/Files/FileHelper.h"
#include "Support/VlTempTree.h"

namespace
{
constexpr const char* LocalIni = "; datos reales\n"
                                 "[DONKI]\n"
                                 "BaseUrl=https://example.org/DONKI/WS/get\n"
                                 "DiasEnVivo = 45\n"
                                 "EventoHistorico=\"2017-09-04:2017-09-16\"\n"
                                 "+Extra=a\n"
                                 "+Extra=b\n"
                                 "-Extra=a\n"
                                 "\n"
                                 "[Cache]\n"
                                 "Carpeta=Saved/Otra\n";

TEST(ConfigFile, ReadsSectionsAndKeysIgnoringCase)
{
    FVlTempTree Tree;
    FConfigFile File;
    ASSERT_TRUE(File.Read(Tree.WriteFile("Config/DatosReales.local.ini", LocalIni)));
    std::string Value;
    ASSERT_TRUE(File.GetString("donki", "baseurl", Value));
    EXPECT_EQ(Value, "https://example.org/DONKI/WS/get");
    int32_t Days = 0;
    ASSERT_TRUE(File.GetInt("DONKI", "DiasEnVivo", Days));
    EXPECT_EQ(Days, 45);
    ASSERT_TRUE(File.GetString("DONKI", "EventoHistorico", Value));
    EXPECT_EQ(Value, "2017-09-04:2017-09-16");
    std::vector<std::string> Extra;
    ASSERT_TRUE(File.GetArray("DONKI", "Extra", Extra));
    EXPECT_EQ(Extra, (std::vector<std::string>{"b"}));
    ASSERT_TRUE(File.GetString("Cache", "Carpeta", Value));
    EXPECT_EQ(Value, "Saved/Otra");
    EXPECT_FALSE(File.GetString("Cache", "BaseUrl", Value));
    EXPECT_FALSE(File.GetString("Nada", "Carpeta", Value));
    EXPECT_FALSE(File.Read(Tree.Path("Config/missing.ini")));
}

TEST(ConfigFile, WritingAKeyKeepsTheRestOfTheFile)
{
    FVlTempTree Tree;
    const std::string Path = Tree.WriteFile("Saved/Config/GameUserSettings.ini", LocalIni);
    ASSERT_TRUE(FConfigFile::WriteValue(Path, "DONKI", "diasenvivo", "12"));
    ASSERT_TRUE(FConfigFile::WriteValue(Path, "/Script/Vantorell.Interfaz", "SubtitleScale", "1.2"));
    ASSERT_TRUE(FConfigFile::WriteValue(Path, "Cache", "Nueva", "x"));
    std::string Text;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Text, Path));
    EXPECT_EQ(Text, "; datos reales\n"
                    "[DONKI]\n"
                    "BaseUrl=https://example.org/DONKI/WS/get\n"
                    "diasenvivo=12\n"
                    "EventoHistorico=\"2017-09-04:2017-09-16\"\n"
                    "+Extra=a\n"
                    "+Extra=b\n"
                    "-Extra=a\n"
                    "\n"
                    "[Cache]\n"
                    "Carpeta=Saved/Otra\n"
                    "Nueva=x\n"
                    "\n"
                    "[/Script/Vantorell.Interfaz]\n"
                    "SubtitleScale=1.2\n");
    FConfigFile File;
    ASSERT_TRUE(File.Read(Path));
    float Scale = 0.0f;
    ASSERT_TRUE(File.GetFloat("/Script/Vantorell.Interfaz", "SubtitleScale", Scale));
    EXPECT_FLOAT_EQ(Scale, 1.2f);
}

TEST(ConfigFile, WritingCreatesAMissingFile)
{
    FVlTempTree Tree;
    const std::string Path = Tree.Path("Saved/Config/New.ini");
    ASSERT_TRUE(FConfigFile::WriteValue(Path, "S", "K", " padded "));
    FConfigFile File;
    ASSERT_TRUE(File.Read(Path));
    std::string Value;
    ASSERT_TRUE(File.GetString("S", "K", Value));
    EXPECT_EQ(Value, " padded ");
}
} // namespace
