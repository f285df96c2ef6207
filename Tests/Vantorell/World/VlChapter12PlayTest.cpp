// Chapter 12 on its own map, played by keys (and again with the pad) from its start to the arrival
// of Earth's reply: the rover drives the kit to the antenna, fills the ballast, hoists the mast,
// aims the dish until the lock holds, sends the first message and does the waiting tasks while it
// travels.

#include "Support/VlChapter12Plan.h"
#include "Support/VlChapter12Run.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/UI/VlHUD.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class VlChapter12Play : public ::testing::TestWithParam<EVlHands>
{
};

TEST_P(VlChapter12Play, TheChapterIsPlayedUntilEarthAnswers)
{
    FVlChapter12Run Run;
    ASSERT_TRUE(Run.IsOpen());
    ASSERT_NE(Run.Rover(), nullptr);
    FVlChapter12Player Player({Run.Script(), [&Run] { Run.Frames(1); }, [&Run] { return Run.FrameCount(); },
                               [&Run] { return Run.World(); }, Run.FrameSeconds(), GetParam()});
    for (const FVlPlayStep& Step : VlChapter12Plan::Steps())
    {
        ASSERT_TRUE(Player.Play(Step)) << Player.Report();
    }
    ASSERT_NE(Run.Hud(), nullptr);
    EXPECT_EQ(Run.Hud()->Card, EVlHudCard::Tierra) << "the display shows Earth's answer";
    EXPECT_FALSE(Run.Rover()->IsCarryingKit());
    bool bFirstDelivered = false;
    for (const FVlCommsMessage& Message : Run.GameInstance()->GetSubsystem<UVlCommsSubsystem>()->GetLog())
    {
        bFirstDelivered |= Message.Tag == FName("aqui_base_redaved") && Message.State == EVlMessageState::Entregado;
    }
    EXPECT_TRUE(bFirstDelivered) << "the first message has reached Earth";
}

INSTANTIATE_TEST_SUITE_P(Hands, VlChapter12Play, ::testing::Values(EVlHands::Keyboard, EVlHands::Gamepad),
                         [](const ::testing::TestParamInfo<EVlHands>& Info) {
                             return Info.param == EVlHands::Keyboard ? std::string("Keyboard") : std::string("Gamepad");
                         });
} // namespace
