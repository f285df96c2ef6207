#include "Platform/Core/Log.h"
#include "Platform/World/PostProcessSettings.h"
#include "Platform/World/PropertyTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
VL_ENUM(ETestMood, Calma, Alerta, Triste);

enum ETestPlain : uint8_t
{
    PLAIN_Zero,
    PLAIN_One,
};

class UTestPropertyBase : public UObject
{
    VL_OBJECT_BODY(UTestPropertyBase, UObject)
public:
    bool bFlag = false;
    float Speed = 1.0f;
    int32_t Changes = 0;
    VL_PROPERTIES(UTestPropertyBase, bFlag, Speed)
    void PostPropertyChanged(std::string_view) override { ++Changes; }
};

// Every kind, over an inherited table.
class UTestPropertyHolder : public UTestPropertyBase
{
    VL_OBJECT_BODY(UTestPropertyHolder, UTestPropertyBase)
public:
    int8_t Small = 0;
    uint8_t Byte = 0;
    int16_t Short = 0;
    uint16_t Word = 0;
    int32_t Count = 0;
    uint32_t Mask = 0;
    int64_t Big = 0;
    uint64_t Huge = 0;
    double Precise = 0.0;
    ETestMood Mood = ETestMood::Calma;
    ETestPlain Plain = PLAIN_Zero;
    FLinearColor Tint;
    FColor Albedo;
    FVector Offset;
    FVector4 Gain;
    FRotator Turn;
    FTransform Pose;
    FName Tag;
    std::string Label;
    FText Caption;
    VL_PROPERTIES(UTestPropertyHolder, Small, Byte, Short, Word, Count, Mask, Big, Huge, Precise, Mood, Plain, Tint,
                  Albedo, Offset, Gain, Turn, Pose, Tag, Label, Caption)
};

// A class that declares no properties of its own still has its parent's.
class UTestPropertyLeaf : public UTestPropertyHolder
{
    VL_OBJECT_BODY(UTestPropertyLeaf, UTestPropertyHolder)
};
} // namespace

TEST(PropertyTable, SetsEveryKindByNameFromJson)
{
    struct FCase
    {
        const char* Name;
        const char* Json;
        const char* Expected;
    };
    const FCase Cases[] = {
        {"bFlag", "true", "true"},
        {"speed", "2.5", "2.5"},
        {"Small", "-300", "-128"},
        {"Byte", "300", "255"},
        {"Short", "-7.9", "-7"},
        {"Word", "-1", "0"},
        {"Count", "42", "42"},
        {"Mask", "4294967296", "4294967295"},
        {"Big", "-9e18", "-9000000000000000000"},
        {"Huge", "1e30", "18446744073709551615"},
        {"Precise", "0.1", "0.1"},
        {"Mood", "\"alerta\"", "\"Alerta\""},
        {"Mood", "2", "\"Triste\""},
        {"Plain", "1", "1"},
        {"Tint", "[0.5, 0.25, 1]", "[0.5,0.25,1.0,1.0]"},
        {"Tint", "[0.5, 0.25, 1, 0.5, 9]", "[0.5,0.25,1.0,0.5]"},
        {"Albedo", "[118, 72, 46]", "[118.0,72.0,46.0,255.0]"},
        {"Offset", "[1, 2, 3]", "[1.0,2.0,3.0]"},
        {"Gain", "[1, 2, 3]", "[1.0,2.0,3.0,1.0]"},
        {"Turn", "[10, 20, 30]", "[10.0,20.0,30.0]"},
        {"Pose", "{\"Location\": [1, 2, 3], \"Scale\": [2, 2, 2]}",
         "{\"Location\":[1.0,2.0,3.0],\"Rotation\":[0.0,0.0,0.0],\"Scale\":[2.0,2.0,2.0]}"},
        {"Tag", "\"Base\"", "\"Base\""},
        {"Label", "\"Estación\"", "\"Estación\""},
        {"Caption", "\"Hola\"", "\"Hola\""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UTestPropertyHolder Holder;
        const std::optional<VlJson::FValue> Value = VlJson::Parse(Case.Json);
        ASSERT_TRUE(Value);
        EXPECT_EQ(VlProperties::SetObjectPropertyFromJson(Holder, Case.Name, *Value), ESetResult::Set);
        const FProperty* Property = VlProperties::FindObjectProperty(Holder, Case.Name);
        ASSERT_NE(Property, nullptr);
        EXPECT_EQ(VlJson::Write(VlProperties::ToJson(*Property, static_cast<UObject*>(&Holder))), Case.Expected);
        EXPECT_EQ(Holder.Changes, 1);
    }
}

TEST(PropertyTable, UnknownNamesAndWrongKindsLeaveTheObjectAlone)
{
    struct FCase
    {
        const char* Name;
        const char* Json;
        ESetResult Expected;
    };
    const FCase Cases[] = {
        {"NoSuchThing", "1", ESetResult::UnknownName},
        {"bFlag", "1", ESetResult::WrongKind},
        {"Speed", "\"fast\"", ESetResult::WrongKind},
        {"Count", "null", ESetResult::WrongKind},
        {"Mood", "\"Feliz\"", ESetResult::WrongKind},
        {"Mood", "7", ESetResult::WrongKind},
        {"Tint", "[1, 0]", ESetResult::WrongKind},
        {"Tint", "[1, \"a\", 0]", ESetResult::WrongKind},
        {"Offset", "[1, 2, 3, 4]", ESetResult::WrongKind},
        {"Pose", "{\"Location\": [1, 2]}", ESetResult::WrongKind},
        {"Tag", "5", ESetResult::WrongKind},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Name << " = " << Case.Json);
        UTestPropertyHolder Holder;
        Holder.Tint = FLinearColor(0.1f, 0.2f, 0.3f, 0.4f);
        Holder.Pose = FTransform(FVector(9, 9, 9));
        const UTestPropertyHolder Before;
        EXPECT_EQ(VlProperties::SetObjectPropertyFromJson(Holder, Case.Name, *VlJson::Parse(Case.Json)), Case.Expected);
        EXPECT_EQ(Holder.Changes, 0);
        EXPECT_EQ(Holder.Tint, FLinearColor(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_EQ(Holder.Pose.GetLocation(), FVector(9, 9, 9));
        EXPECT_EQ(Holder.Mood, ETestMood::Calma);
        EXPECT_EQ(Holder.Count, 0);
        EXPECT_FALSE(Holder.bFlag);
    }
    UObject Plain;
    EXPECT_EQ(VlProperties::SetObjectPropertyFromJson(Plain, "bFlag", VlJson::FValue(true)), ESetResult::UnknownName);
}

TEST(PropertyTable, InheritedPropertiesAreFoundThroughClassesWithoutTheirOwn)
{
    UTestPropertyLeaf Leaf;
    EXPECT_EQ(VlProperties::SetObjectPropertyFromJson(Leaf, "bFlag", VlJson::FValue(true)), ESetResult::Set);
    EXPECT_EQ(VlProperties::SetObjectPropertyFromJson(Leaf, "Count", VlJson::FValue(3)), ESetResult::Set);
    EXPECT_TRUE(Leaf.bFlag);
    EXPECT_EQ(Leaf.Count, 3);
    const UObject& AsObject = Leaf;
    EXPECT_EQ(AsObject.GetPropertyTable(), &UTestPropertyHolder::StaticProperties());
    EXPECT_EQ(UTestPropertyHolder::StaticProperties().GetParent(), &UTestPropertyBase::StaticProperties());
}

TEST(PropertyTable, NumbersSetWhatShotListsNameAndSwitchOverrides)
{
    struct FCase
    {
        const char* Name;
        std::vector<double> Numbers;
        ESetResult Expected;
        const char* After;
    };
    const FCase Cases[] = {
        {"bFlag", {0.5}, ESetResult::Set, "true"},
        {"Count", {-3.7}, ESetResult::Set, "-3"},
        {"Mood", {1.9}, ESetResult::Set, "\"Alerta\""},
        {"Tint", {0.2, 0.4, 0.6}, ESetResult::Set, "[0.2,0.4,0.6,1.0]"},
        {"Gain", {1, 2, 3, 4, 5}, ESetResult::Set, "[1.0,2.0,3.0,4.0]"},
        {"Tint", {1, 0}, ESetResult::WrongKind, "[0.0,0.0,0.0,1.0]"},
        {"Label", {1}, ESetResult::WrongKind, "\"\""},
        {"Speed", {}, ESetResult::WrongKind, "1.0"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UTestPropertyHolder Holder;
        EXPECT_EQ(VlProperties::SetObjectPropertyFromNumbers(Holder, Case.Name, Case.Numbers), Case.Expected);
        const FProperty* Property = VlProperties::FindObjectProperty(Holder, Case.Name);
        EXPECT_EQ(VlJson::Write(VlProperties::ToJson(*Property, static_cast<UObject*>(&Holder))), Case.After);
    }

    // A record's table: the post-process settings of a camera, each override switched on.
    FPostProcessSettings Settings;
    const FPropertyTable& Table = FPostProcessSettings::StaticProperties();
    const FProperty* Fstop = Table.Find("DepthOfFieldFstop");
    ASSERT_NE(Fstop, nullptr);
    const double Numbers[] = {2.8};
    EXPECT_EQ(VlProperties::SetFromNumbers(*Fstop, &Settings, Numbers), ESetResult::Set);
    EXPECT_TRUE(VlProperties::SwitchOverride(Table, &Settings, "DepthOfFieldFstop"));
    EXPECT_FLOAT_EQ(Settings.DepthOfFieldFstop, 2.8f);
    EXPECT_TRUE(Settings.bOverride_DepthOfFieldFstop);
    EXPECT_FALSE(VlProperties::SwitchOverride(Table, &Settings, "bOverride_BloomIntensity"));

    std::vector<std::string> Skipped;
    const std::optional<VlJson::FValue> Object =
        VlJson::ParseObject(R"({"VignetteIntensity": 0.55, "ColorSaturation": [1, 0.9, 0.8], "Nada": 1, "BloomIntensity": "x"})");
    EXPECT_EQ(VlProperties::SetFromJsonObject(Table, &Settings, *Object, true, &Skipped), 2);
    EXPECT_FLOAT_EQ(Settings.VignetteIntensity, 0.55f);
    EXPECT_TRUE(Settings.bOverride_VignetteIntensity);
    EXPECT_EQ(Settings.ColorSaturation, FVector4(1, 0.9, 0.8, 1));
    EXPECT_TRUE(Settings.bOverride_ColorSaturation);
    EXPECT_FALSE(Settings.bOverride_BloomIntensity);
    EXPECT_EQ(Skipped, (std::vector<std::string>{"Nada", "BloomIntensity"}));
}
