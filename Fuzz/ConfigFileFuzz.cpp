// An ini file as found on disk (user settings, engine options). The input is the file; its first
// line also names a section, a key and a value ("Section,Key,Value") to read and then set, and a
// value set reads back, in memory and from the written file.

#include "Platform/Config/ConfigFile.h"
#include "Platform/Config/GameUserSettings.h"
#include "Platform/Files/Paths.h"
#include "Support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Text = VlFuzz::AsText(Data, Size);
    const std::filesystem::path Path = VlFuzz::ScratchDir() / "Saved" / "Config" / "GameUserSettings.ini";
    VlFuzz::WriteFile(Path, Text);

    FConfigFile File;
    VlFuzz::Check(File.Read(Path.string()), "a written file reads");
    const std::vector<std::string_view> Request = VlFuzz::SplitParts(Text.substr(0, Text.find('\n')), ',');
    const std::string Section(Request[0]);
    const std::string Key(Request.size() > 1 ? Request[1] : "Key");
    const std::string Value(Request.size() > 2 ? Request[2] : "");
    std::string String;
    std::vector<std::string> Array;
    double Double = 0.0;
    float Float = 0.0f;
    int32_t Int = 0;
    bool bBool = false;
    File.GetString(Section, Key, String);
    File.GetArray(Section, Key, Array);
    File.GetDouble(Section, Key, Double);
    File.GetFloat(Section, Key, Float);
    File.GetInt(Section, Key, Int);
    File.GetBool(Section, Key, bBool);
    File.HasSection(Section);

    if (VlFuzz::IsPlainName(Section) && VlFuzz::IsPlainName(Key) && Value.find_first_of("\r\n") == std::string::npos)
    {
        File.SetString(Section, Key, Value);
        VlFuzz::Check(File.GetString(Section, Key, String) && String == Value, "a value set reads back");
        // The text Flush would write, without its sync to disk on every run.
        VlFuzz::WriteFile(Path, File.ToText());
        FConfigFile Written;
        VlFuzz::Check(Written.Read(Path.string()) && Written.GetString(Section, Key, String) && String == Value,
                      "a value set reads back from the file");
    }

    FPaths::SetProjectDir(VlFuzz::ScratchDir().string());
    VlFuzz::WriteFile(Path, Text);
    FGameUserSettings Settings;
    Settings.LoadSettings();
    const int32_t Level = Settings.GetOverallScalabilityLevel();
    VlFuzz::Check(Level >= 0 && Level <= FGameUserSettings::MaxScalabilityLevel, "quality level in range");
    FPaths::SetProjectDir("");
    return 0;
}
