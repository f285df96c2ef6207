#include "Platform/Json/Json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
using VlJson::FValue;

TEST(Json, ParseFailureIsAValueNotAnException)
{
    struct FCase
    {
        const char* Text;
        const char* Why;
    };
    const FCase Cases[] = {
        {"", "empty text"},
        {"{", "unterminated object"},
        {"{\"a\":1,}", "trailing comma"},
        {"{\"a\":1} x", "text after the value"},
        {"// note\n{}", "comments are not JSON"},
        {"\"\xff\"", "invalid UTF-8"},
        {"NaN", "not a JSON literal"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FALSE(VlJson::Parse(Case.Text).has_value()) << Case.Why;
    }
    EXPECT_TRUE(VlJson::Parse("  [1, 2]\n").has_value());
}

TEST(Json, NestingDeeperThanTheLimitIsRefused)
{
    const std::string Deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(VlJson::Parse(Deep).has_value());

    const std::string Shallow = std::string(10, '[') + std::string(10, ']');
    EXPECT_TRUE(VlJson::Parse(Shallow, 10).has_value());
    EXPECT_FALSE(VlJson::Parse(Shallow, 9).has_value());
    // Brackets inside strings do not count.
    EXPECT_TRUE(VlJson::Parse("[\"[[[[[[\"]", 1).has_value());
}

TEST(Json, RootKindIsChecked)
{
    EXPECT_TRUE(VlJson::ParseObject("{}").has_value());
    EXPECT_FALSE(VlJson::ParseObject("[]").has_value());
    EXPECT_TRUE(VlJson::ParseArray("[]").has_value());
    EXPECT_FALSE(VlJson::ParseArray("{}").has_value());
    EXPECT_FALSE(VlJson::ParseArray("3").has_value());
}

TEST(Json, KeysAreFoundIgnoringCaseAndTheLastSpellingWins)
{
    const FValue Object = *VlJson::Parse(R"({"Titulo":"a","other":1,"TITULO":"b"})");
    ASSERT_NE(VlJson::Find(Object, "titulo"), nullptr);
    EXPECT_EQ(*VlJson::Find(Object, "titulo"), "b");
    EXPECT_EQ(VlJson::Find(Object, "missing"), nullptr);
    EXPECT_EQ(VlJson::Find(FValue::array(), "titulo"), nullptr);
}

TEST(Json, MembersIterateInFileOrder)
{
    const FValue Object = *VlJson::Parse(R"({"z":1,"a":2,"m":3})");
    std::string Keys;
    for (const auto& [Key, Value] : Object.items())
    {
        Keys += Key;
    }
    EXPECT_EQ(Keys, "zam");
    EXPECT_EQ(VlJson::Write(Object), R"({"z":1,"a":2,"m":3})");
}

TEST(Json, TypedReadsFallBackToDefaults)
{
    const FValue Object =
        *VlJson::Parse(R"({"n":2.5,"s":"hola","b":true,"ns":"7","obj":{},"arr":[],"big":1e20})");
    EXPECT_DOUBLE_EQ(VlJson::GetNumberOr(Object, "N", 0.0), 2.5);
    EXPECT_DOUBLE_EQ(VlJson::GetNumberOr(Object, "ns", 0.0), 7.0);
    EXPECT_DOUBLE_EQ(VlJson::GetNumberOr(Object, "s", -1.0), -1.0);
    EXPECT_DOUBLE_EQ(VlJson::GetNumberOr(Object, "absent", 4.0), 4.0);
    EXPECT_EQ(VlJson::GetIntOr(Object, "n", 0), 2);
    EXPECT_EQ(VlJson::GetIntOr(Object, "big", 0), 2147483647);
    EXPECT_EQ(VlJson::GetStringOr(Object, "s", "x"), "hola");
    EXPECT_EQ(VlJson::GetStringOr(Object, "obj", "x"), "x");
    EXPECT_TRUE(VlJson::GetBoolOr(Object, "b", false));
    EXPECT_TRUE(VlJson::GetBoolOr(Object, "absent", true));
    EXPECT_NE(VlJson::FindObject(Object, "obj"), nullptr);
    EXPECT_EQ(VlJson::FindObject(Object, "arr"), nullptr);
    EXPECT_NE(VlJson::FindArray(Object, "arr"), nullptr);
}

TEST(Json, WrittenNumbersReadBackToTheSameText)
{
    const char* Texts[] = {
        R"([0.1,1.0,-2.5e-07,123456789012,1.7976931348623157e+308,3])",
        R"({"a":0.30000000000000004,"b":-0.0})",
    };
    for (const char* Text : Texts)
    {
        const std::string Once = VlJson::Write(*VlJson::Parse(Text));
        EXPECT_EQ(Once, Text);
        EXPECT_EQ(VlJson::Write(*VlJson::Parse(Once)), Once);
    }
}

TEST(Json, FloatsAreWrittenInTheirShortestForm)
{
    EXPECT_EQ(VlJson::Write(VlJson::FloatNumber(0.1f)), "0.1");
    EXPECT_EQ(VlJson::Write(VlJson::FloatNumber(80.0f)), "80.0");
    EXPECT_EQ(static_cast<float>(VlJson::Parse("0.1")->get<double>()), 0.1f);
}

TEST(Json, WritingNeverThrows)
{
    FValue Object = FValue::object();
    Object["bad"] = std::string("\xff\xfe");
    Object["nan"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(VlJson::Write(Object), "{\"bad\":\"\xEF\xBF\xBD\xEF\xBF\xBD\",\"nan\":null}");
}
} // namespace
