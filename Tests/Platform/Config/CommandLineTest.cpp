#include "Platform/Config/CommandLine.h"
#include "Platform/Config/UrlOptions.h"

#include <gtest/gtest.h>

namespace
{
TEST(CommandLine, ValuesAreFoundIgnoringCaseUpToWhiteSpace)
{
    struct FCase
    {
        const char* Stream;
        const char* Key;
        bool bPresent;
        const char* Value;
        const char* Why;
    };
    const FCase Cases[] = {
        {"-VlCapitulo=cap24 -VlMarcaIA", "VlCapitulo=", true, "cap24", "plain value"},
        {"-vlcapitulo=cap24", "VlCapitulo=", true, "cap24", "key case ignored"},
        {"-VlCapitulo= -VlMarcaIA", "VlCapitulo=", true, "", "empty value is still present"},
        {"-VlCapitulo=", "VlCapitulo=", true, "", "empty value at the end"},
        {"-VlMarcaIA", "VlCapitulo=", false, "", "absent"},
        {"-XVlCapitulo=cap12", "VlCapitulo=", false, "", "tail of a longer key"},
        {"-VlRodajeSolo=a,b,c -x", "VlRodajeSolo=", true, "a,b,c", "commas stay"},
        {"-VlRodaje=\"/tmp/my shots.json\" -x", "VlRodaje=", true, "/tmp/my shots.json", "quoted value"},
        {"-VlCargar=VlRanura1 -VlCargar=VlRanura2", "VlCargar=", true, "VlRanura1", "first wins"},
        {"-VlTour=all", "VlTour=", true, "all", "value at the end"},
    };
    for (const FCase& Case : Cases)
    {
        std::string Value = "untouched";
        EXPECT_EQ(FParse::Value(Case.Stream, Case.Key, Value), Case.bPresent) << Case.Why;
        EXPECT_EQ(Value, Case.bPresent ? Case.Value : "untouched") << Case.Why;
    }
}

TEST(CommandLine, NumbersReadLeniently)
{
    double Seconds = 6.0;
    EXPECT_TRUE(FParse::Value("-VlTourWarmup=0.5s", "VlTourWarmup=", Seconds));
    EXPECT_DOUBLE_EQ(Seconds, 0.5);
    int32_t Frames = 7;
    EXPECT_TRUE(FParse::Value("-VlRodajePrueba=x", "VlRodajePrueba=", Frames));
    EXPECT_EQ(Frames, 0);
    EXPECT_FALSE(FParse::Value("", "VlRodajePrueba=", Frames));
}

TEST(CommandLine, SwitchesMatchWholeTokens)
{
    const char* Stream = "-VlTourStayLong -vltourhud -VlApuntar=1 \"-VlMarcaIA x\"";
    EXPECT_TRUE(FParse::Param(Stream, "VlTourHUD"));
    EXPECT_FALSE(FParse::Param(Stream, "VlTourStay"));
    EXPECT_FALSE(FParse::Param(Stream, "VlApuntar"));
    EXPECT_FALSE(FParse::Param(Stream, "VlMarcaIA"));
    EXPECT_FALSE(FParse::Param("VlTourHUD", "VlTourHUD")) << "a switch needs its dash";
}

TEST(CommandLine, ArgumentsWithBlanksAreQuoted)
{
    const char* Arguments[] = {"vantorell", "-VlRodaje=/a b/c.json", "-VlMarcaIA", "two words"};
    FCommandLine::SetFromArguments(4, Arguments);
    EXPECT_EQ(FCommandLine::Get(), "-VlRodaje=\"/a b/c.json\" -VlMarcaIA \"two words\"");
    std::string Value;
    EXPECT_TRUE(FParse::Value(FCommandLine::Get(), "VlRodaje=", Value));
    EXPECT_EQ(Value, "/a b/c.json");
    FCommandLine::Set("");
}

TEST(UrlOptions, PairsAreMatchedIgnoringCaseFirstWins)
{
    const char* Options = "VlCapitulo=cap24?vlcargar=VlRanura1?VlCargar=VlAuto?Solo";
    EXPECT_EQ(FUrlOptions::ParseOption(Options, "VlCapitulo"), "cap24");
    EXPECT_EQ(FUrlOptions::ParseOption(Options, "VlCargar"), "VlRanura1");
    EXPECT_TRUE(FUrlOptions::HasOption(Options, "solo"));
    EXPECT_FALSE(FUrlOptions::HasOption(Options, "VlCap"));
    EXPECT_EQ(FUrlOptions::ParseOption("?VlCapitulo=", "VlCapitulo"), "");
    EXPECT_TRUE(FUrlOptions::HasOption("?VlCapitulo=", "VlCapitulo"));
}
} // namespace
