#include "Vantorell/Core/VlSaveable.h"

#include <gtest/gtest.h>

#include "Platform/Core/GameInstance.h"
#include "Platform/Json/JsonRecord.h"

namespace
{
// A stand-in for a saved service: one section id and order, and a state record.
struct FVlTestCommsState
{
    // These defaults count when loading: a member absent from the section gets the value given
    // here, not the one it held before.
    int32_t NextId = 1;
    bool bAntennaInstalled = false;
    double AntennaAzimuthDeg = 0.0;
    VL_RECORD(FVlTestCommsState, NextId, bAntennaInstalled, AntennaAzimuthDeg)
};

// CanLoadSectionJson parses into a local record, so it never touches State. LoadSectionJson parses
// straight into State and relies on a failed conversion leaving its target as it was, which the
// last test checks.
#define VL_TEST_SAVEABLE(ClassName, Id, Order)                                                       \
    class ClassName : public UGameInstanceSubsystem, public IVlSaveable                              \
    {                                                                                                \
        VL_OBJECT_BODY(ClassName, UGameInstanceSubsystem)                                            \
    public:                                                                                          \
        FName GetSaveId() const override { return FName(Id); }                                       \
        int32_t GetRestoreOrder() const override { return Order; }                                   \
        std::string SaveSectionJson() const override { return VlRecord::ToJsonString(State); }        \
        bool CanLoadSectionJson(const std::string& Json) const override                              \
        {                                                                                            \
            FVlTestCommsState Read;                                                                  \
            return VlRecord::FromJsonString(Json, Read);                                             \
        }                                                                                            \
        bool LoadSectionJson(const std::string& Json) override { return VlRecord::FromJsonString(Json, State); } \
        FVlTestCommsState State;                                                                     \
    };

// The same state record serves for each of these classes; only the id and the order tell them
// apart.
VL_TEST_SAVEABLE(UVlTestNarrative, VlSaveSection::NarrativeId, VlSaveSection::NarrativeOrder)
VL_TEST_SAVEABLE(UVlTestComms, VlSaveSection::CommsId, VlSaveSection::CommsOrder)
VL_TEST_SAVEABLE(UVlTestMission, VlSaveSection::MissionId, VlSaveSection::MissionOrder)
VL_TEST_SAVEABLE(UVlTestResources, VlSaveSection::ResourcesId, VlSaveSection::ResourcesOrder)
VL_TEST_SAVEABLE(UVlTestEducation, VlSaveSection::EducationId, VlSaveSection::EducationOrder)
VL_TEST_SAVEABLE(UVlTestClock, VlSaveSection::ClockId, VlSaveSection::ClockOrder)
VL_TEST_SAVEABLE(UVlTestSpaceWeather, VlSaveSection::SpaceWeatherId, VlSaveSection::SpaceWeatherOrder)

// Saved, but without an order of its own.
class UVlTestUnordered : public UGameInstanceSubsystem, public IVlSaveable
{
    VL_OBJECT_BODY(UVlTestUnordered, UGameInstanceSubsystem)
public:
    FName GetSaveId() const override { return FName("sin_orden"); }
    std::string SaveSectionJson() const override { return "{}"; }
    // There is no state to restore, so any text is accepted.
    bool CanLoadSectionJson(const std::string& Json) const override { return true; }
    bool LoadSectionJson(const std::string& Json) override { return true; }
};

// Does not implement IVlSaveable, so gathering has to pass over it although it is a service of the
// same instance.
class UVlTestNotSaved : public UGameInstanceSubsystem
{
    VL_OBJECT_BODY(UVlTestNotSaved, UGameInstanceSubsystem)
};

TEST(VlSaveable, SectionsAreAppliedInRestoreOrderWhateverTheListOrder)
{
    TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
    GameInstance->Init({UVlTestUnordered::StaticClass(), UVlTestNarrative::StaticClass(), UVlTestComms::StaticClass(),
                        UVlTestNotSaved::StaticClass(), UVlTestMission::StaticClass(),
                        UVlTestResources::StaticClass(), UVlTestEducation::StaticClass(),
                        UVlTestClock::StaticClass(), UVlTestSpaceWeather::StaticClass()});
    std::string Order;
    // Joining the ids into one string checks order, number and the absence of the unsaved service
    // in a single comparison. The service without an order is first in the list above and still
    // has to come last.
    for (const IVlSaveable* Saveable : VlSaveable::GatherSaveables(GameInstance.get()))
    {
        Order += Saveable->GetSaveId().ToString() + " ";
    }
    EXPECT_EQ(Order, "reloj clima_espacial recursos comunicaciones educacion mision narrativa sin_orden ");
    // A null instance gives an empty list.
    EXPECT_TRUE(VlSaveable::GatherSaveables(nullptr).empty());
}

TEST(VlSaveable, UnorderedServicesComeLastAndKnowTheirObject)
{
    TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
    GameInstance->Init({UVlTestUnordered::StaticClass()});
    UVlTestUnordered* Service = GameInstance->GetSubsystem<UVlTestUnordered>();
    ASSERT_NE(Service, nullptr);
    EXPECT_EQ(Service->GetRestoreOrder(), VlSaveSection::DefaultOrder);
    // Leads from the interface back to the object. With two base classes their addresses can
    // differ, so the service is cast to UObject before the pointers are compared.
    EXPECT_EQ(Service->GetSaveableObject(), static_cast<UObject*>(Service));
}

TEST(VlSaveable, SectionTextsFollowTheKeyRuleAndRestoreDefaults)
{
    UVlTestComms Comms;
    Comms.State.NextId = 4;
    Comms.State.bAntennaInstalled = true;
    Comms.State.AntennaAzimuthDeg = 12.5;
    const std::string Section = Comms.SaveSectionJson();
    // The first letter of a key is made small: NextId becomes nextId, while bAntennaInstalled
    // already begins with a small letter and stays. Keys follow the order in which the record
    // lists its members.
    EXPECT_EQ(Section, R"({"nextId":4,"bAntennaInstalled":true,"antennaAzimuthDeg":12.5})");

    // Only one member is given: NextId goes from 4 to 9, while bAntennaInstalled falls from true
    // to its default.
    ASSERT_TRUE(Comms.LoadSectionJson(R"({"nextId":9})"));
    EXPECT_EQ(Comms.State.NextId, 9);
    EXPECT_FALSE(Comms.State.bAntennaInstalled) << "a member absent from the section takes its default";

    // Puts the full state back first, so that the failed load after it has values other than
    // defaults to preserve.
    ASSERT_TRUE(Comms.LoadSectionJson(Section));
    EXPECT_FALSE(Comms.LoadSectionJson(R"({"nextId":"nueve"})"));
    EXPECT_EQ(Comms.SaveSectionJson(), Section) << "a section that does not convert changes nothing";
}
} // namespace
