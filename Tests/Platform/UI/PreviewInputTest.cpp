#include "UiTestFixture.h"

#include "Platform/UI/SBorder.h"
#include "Platform/UI/SButton.h"

#include <string>
#include <vector>

namespace
{
// A menu-like guard around its content: it sees every press before the content does and may
// swallow it.
class STestPressGuard : public SBorder
{
public:
    std::string_view GetTypeName() const override { return "STestPressGuard"; }

    bool bSwallowClicks = false;
    std::vector<std::string> Seen;

    FReply OnPreviewKeyDown(const FGeometry&, const FKeyEvent& Event) override
    {
        Seen.push_back(Event.GetKey().ToString() + " dispositivo " + std::to_string(Event.GetInputDeviceId().GetId()) +
                       (Event.IsRepeat() ? " repeticion" : ""));
        return FReply::Unhandled();
    }
    FReply OnPreviewMouseButtonDown(const FGeometry&, const FPointerEvent& Event) override
    {
        Seen.push_back("raton " + Event.GetEffectingButton().ToString());
        return bSwallowClicks ? FReply::Handled() : FReply::Unhandled();
    }
};
} // namespace

class PreviewInputTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Button->SetOnClicked(FOnClicked::CreateLambda([this] {
            ++Clicks;
            return FReply::Handled();
        }));
        Guard->SetContent(Button);
        Show(Guard);
    }

    std::shared_ptr<STestPressGuard> Guard = SNew<STestPressGuard>();
    std::shared_ptr<SButton> Button = SNew<SButton>();
    int32_t Clicks = 0;
};

TEST_F(PreviewInputTest, AnOuterWidgetSeesAClickFirstAndMaySwallowIt)
{
    EXPECT_TRUE(Input.ClickWidget(Button));
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Guard->Seen, (std::vector<std::string>{"raton LeftMouseButton"}));

    Guard->bSwallowClicks = true;
    EXPECT_TRUE(Input.ClickWidget(Button));
    EXPECT_EQ(Clicks, 1) << "a swallowed press never reaches the button";
    EXPECT_TRUE(Input.GetEventsPassedToGame().empty());
}

TEST_F(PreviewInputTest, KeyEventsKeepTheDeviceTheyCameFrom)
{
    ASSERT_TRUE(App().SetKeyboardFocus(Button));
    Input.KeyDown(EKeys::Enter);
    Input.KeyDown(EKeys::Enter, true);
    Input.KeyUp(EKeys::Enter);
    Input.PressKey(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(Guard->Seen, (std::vector<std::string>{"Enter dispositivo 0", "Enter dispositivo 0 repeticion",
                                                     "Gamepad_FaceButton_Bottom dispositivo 1"}));
    EXPECT_EQ(Clicks, 2);
}
