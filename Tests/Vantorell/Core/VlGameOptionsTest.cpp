/*
 * Runs tables of launch texts through the functions that pick the chapter, the save slot, the
 * maps, the switches and the run length, and compares the plain return values. Chapter and slot
 * are chosen from a command line and from travel options, the command line going first; the
 * chapter can also fall back on the level's own. Map choice reads the current project folder as
 * well, so those tests must set up a folder before they ask. Each table row carries its reason,
 * which is printed when the row fails.
 */
#include "Vantorell/Core/VlGameOptions.h"

#include "Platform/World/PackageName.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

namespace
{
// One row holds the three sources in order of strength, strongest first, so the expected value can
// be read off by scanning from the left.
struct FChapterCase
{
    const char* CommandLine;
    const char* UrlOptions;
    const char* LevelDefault;
    const char* Expected; // "" for none
    const char* Why;
};

struct FSlotCase
{
    const char* CommandLine;
    const char* UrlOptions;
    const char* Expected;
    const char* Why;
};
} // namespace

TEST(VlGameOptions, ChapterPrecedenceCommandLineThenTravelThenLevel)
{
    const FChapterCase Cases[] = {
        {"", "", "cap12", "cap12", "nothing given: the level's own chapter"},
        {"", "", "", "", "the menu level runs no chapter"},
        {"", "VlCapitulo=cap24", "cap12", "cap24", "the travel option beats the level"},
        {"", "VlCapitulo=", "cap12", "cap12", "an empty travel option is no choice"},
        {"VlCapitulo=cap24", "VlCapitulo=cap12", "cap12", "cap24", "the command line beats the travel option"},
        {"VlCapitulo=cap24", "", "", "cap24", "a command-line chapter runs in the menu level too"},
        {"VlCapitulo=", "VlCapitulo=cap24", "cap12", "", "an empty command-line value means no chapter"},
        {"-headless VlCapitulo=CAP24 -frames=10", "", "cap12", "cap24", "ids compare ignoring case"},
        {"XVlCapitulo=cap24", "", "cap12", "cap12", "a longer key is another option"},
        {"", "VlCargar=VlRanura1?VlCapitulo=cap24", "", "cap24", "the travel option anywhere in the options"},
    };
    // Results are compared as FName, which ignores case. The CAP24 row therefore shows that the id
    // matches cap24, not how the returned text is spelled.
    for (const FChapterCase& Case : Cases)
    {
        EXPECT_EQ(VlGameOptions::ChooseChapter(Case.CommandLine, Case.UrlOptions, FName(Case.LevelDefault)),
                  FName(Case.Expected))
            << Case.Why;
    }
}

TEST(VlGameOptions, SlotPrecedenceCommandLineReplacesTravel)
{
    // A slot has no level default, so a row has only two sources. The fourth row tells a key that
    // is absent from a key that is empty: "VlCargar=" still silences VlRanura2.
    const FSlotCase Cases[] = {
        {"", "", "", "no slot anywhere"},
        {"", "VlCapitulo=cap24?VlCargar=VlRanura2", "VlRanura2", "the travel option names the slot"},
        {"VlCargar=VlRanura3", "VlCargar=VlRanura2", "VlRanura3", "the command line wins"},
        {"VlCargar=", "VlCargar=VlRanura2", "", "an empty command-line value replaces the travel option"},
        {"VlCargar=VlAuto", "", "VlAuto", "the command line alone"},
    };
    for (const FSlotCase& Case : Cases)
    {
        EXPECT_EQ(VlGameOptions::ChooseSlot(Case.CommandLine, Case.UrlOptions), Case.Expected) << Case.Why;
    }
}

TEST(VlGameOptions, ChapterMapsPreferExistingTestMapsAndHonourOverrides)
{
    // The temporary tree stands in for the project folder, so which map files exist is decided by
    // the lines below.
    FVlTempTree Tree;
    Tree.WriteFile("Content/Maps/L_Redaved_Cap12.json", "{}");
    Tree.WriteFile("Content/Maps/L_Habitat_Cap24.json", "{}");
    EXPECT_EQ(VlGameOptions::Cap12Map(""), "/Game/Maps/L_Redaved_Cap12");
    EXPECT_EQ(VlGameOptions::Cap24Map(""), "/Game/Maps/L_Habitat_Cap24");
    EXPECT_EQ(VlGameOptions::MenuMap(""), "/Game/Maps/L_Menu");
    // No file for L_Otro is written, yet it is returned: an override is taken as given, without a
    // look at the disk.
    EXPECT_EQ(VlGameOptions::MenuMap("VlMapaMenu=/Game/Maps/L_Otro"), "/Game/Maps/L_Otro");

    // The same call gave L_Redaved_Cap12 a moment ago, so the choice must be made afresh on each
    // call and not remembered.
    Tree.WriteFile("Content/Maps/Pruebas/L_PruebaRevu.json", "{}");
    EXPECT_EQ(VlGameOptions::Cap12Map(""), "/Game/Maps/Pruebas/L_PruebaRevu");
    EXPECT_EQ(VlGameOptions::Cap12Map("VlMapaCap12=/Game/Maps/L_Redaved_Cap12"), "/Game/Maps/L_Redaved_Cap12");
}

TEST(VlGameOptions, ShippedMapsAreTheGamesOwn)
{
    // The project folder is shared by the whole process. The checks below are EXPECT, not ASSERT,
    // so a failure still reaches the last line, which clears the folder for later tests.
    FPaths::SetProjectDir(VL_PROJECT_DIR);
    for (const char* Map : {"/Game/Maps/L_Menu", "/Game/Maps/L_Redaved_Cap12", "/Game/Maps/L_Habitat_Cap24"})
    {
        EXPECT_TRUE(FPackageName::DoesPackageExist(Map)) << Map;
    }
    // A test map would take the place of the game's own.
    EXPECT_EQ(VlGameOptions::Cap12Map(""), "/Game/Maps/L_Redaved_Cap12");
    EXPECT_EQ(VlGameOptions::Cap24Map(""), "/Game/Maps/L_Habitat_Cap24");
    FPaths::SetProjectDir("");
}

TEST(VlGameOptions, SwitchesCountWithOrWithoutTheirDash)
{
    const struct
    {
        const char* CommandLine;
        bool bExpected;
        const char* Why;
    } Cases[] = {
        {"-VlAutoTarjetas", true, "the engine's form"},
        {"VlSaltarA=fin VlAutoTarjetas -headless", true, "bare, as testers type it"},
        {"vlautotarjetas", true, "without regard to case"},
        {"-VlAutoTarjetasX VlAutoTarjetas2", false, "a longer word is another switch"},
        {"VlAutoTarjetas=1", false, "a key with a value is no switch"},
        {"VlSaltarA=VlAutoTarjetas", false, "the switch's name as another key's value"},
        {"", false, "nothing given"},
    };
    for (const auto& Case : Cases)
    {
        // The whole word has to match. A prefix search would accept VlAutoTarjetas2, and a plain
        // text search would accept the name inside VlSaltarA=VlAutoTarjetas.
        EXPECT_EQ(VlGameOptions::HasSwitch(Case.CommandLine, VlGameOptions::AutoCards), Case.bExpected) << Case.Why;
    }
}

TEST(VlGameOptions, OnlyACaptureOrTheAutomaticCardsAfterAJumpRunUntilTheGameExits)
{
    // VlRodaje is enough alone, while VlSaltarA and VlAutoTarjetas count only as a pair; the last
    // two rows each drop one half of that pair.
    const struct
    {
        const char* CommandLine;
        bool bExpected;
        const char* Why;
    } Cases[] = {
        {"VlCapitulo=cap12 VlRodaje=tomas.json -headless", true, "the shot runner ends the run"},
        {"VlSaltarA=fin VlAutoTarjetas -headless", true, "the final card ends the run"},
        {"VlAutoTarjetas -headless", false, "without a jump no card is reviewed"},
        {"VlSaltarA=fin -headless", false, "a jump alone stops after a few frames"},
    };
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(VlGameOptions::RunsUntilExit(Case.CommandLine), Case.bExpected) << Case.Why;
    }
}
