// The keys the player controller hands to the display, and the display's say over the control
// mode, driven through the scripted input driver with a display that records what reaches it.

#include "Vantorell/Core/VlPlayerTestWorld.h"

#include "Platform/Input/Key.h"
#include "Platform/World/HUD.h"
#include "Vantorell/Narrative/VlDialogueLine.h"
#include "Vantorell/Narrative/VlMissionStep.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlHudControls.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// Stands in for the display: key calls are written to Calls by name, and the two flags set what it
// answers. IsInterfaceModal is not recorded, so a controller that asks it during a tap does not
// disturb the list.
class AVlTestDisplay : public AHUD, public IVlHudKeys
{
    VL_OBJECT_BODY(AVlTestDisplay, AHUD)
public:
    AVlTestDisplay() = default;
    bool bModal = false;
    bool bTakesKeys = false;
    std::vector<std::string> Calls;
    FVector2D LastNavigate;
    float LastPage = 0.0f;

    void Accept() override { Calls.push_back("Accept"); }
    void Back() override { Calls.push_back("Back"); }
    void Navigate(const FVector2D& Value) override
    {
        Calls.push_back("Navigate");
        LastNavigate = Value;
    }
    void ScrollPage(float Value) override
    {
        Calls.push_back("Page");
        LastPage = Value;
    }
    bool HandleInteractKey() override
    {
        Calls.push_back("Interact");
        return bTakesKeys;
    }
    bool HandleSkipKey() override
    {
        Calls.push_back("Skip");
        return bTakesKeys;
    }
    void ToggleMailbox() override { Calls.push_back("Mailbox"); }
    void ToggleNotebook() override { Calls.push_back("Notebook"); }
    void ShowNextHint() override { Calls.push_back("Hint"); }
    bool IsInterfaceModal() const override { return bModal; }
};

class VlPlayerDisplayKeysTest : public VlPlayerTestWorld
{
protected:
    void SetUp() override
    {
        // The game mode takes its display class from this static, so it must be set before the
        // base SetUp creates the world and the player.
        AVlPlayerTestGameMode::HudClass = AVlTestDisplay::StaticClass();
        VlPlayerTestWorld::SetUp();
        Display = Player->GetHUD<AVlTestDisplay>();
        // Stops here if the player got another display, before a test can use the null pointer.
        ASSERT_NE(Display, nullptr);
    }
    void TearDown() override
    {
        // The world goes first, then the static is cleared so that later fixtures start without
        // this display.
        VlPlayerTestWorld::TearDown();
        AVlPlayerTestGameMode::HudClass = nullptr;
    }
    // What reached the display from the tap of Key.
    std::vector<std::string> CallsOf(const FKey& Key)
    {
        // Clearing first makes the list hold this tap alone, so a comparison with one entry also
        // shows that press and release together made a single call.
        Display->Calls.clear();
        Tap(Key);
        return Display->Calls;
    }

    AVlTestDisplay* Display = nullptr;
};

using FCalls = std::vector<std::string>;
} // namespace

TEST_F(VlPlayerDisplayKeysTest, TheInterfaceKeysReachTheDisplay)
{
    EXPECT_EQ(CallsOf(EKeys::N), FCalls{"Notebook"});
    EXPECT_EQ(CallsOf(EKeys::Gamepad_Special_Left), FCalls{"Notebook"});
    EXPECT_EQ(CallsOf(EKeys::B), FCalls{"Mailbox"});
    EXPECT_EQ(CallsOf(EKeys::H), FCalls{"Hint"});
    EXPECT_EQ(CallsOf(EKeys::Gamepad_DPad_Up), FCalls{"Hint"}) << "outside the interface the pad's up is help";

    Display->bModal = true;
    // The controller takes up the modal state in its tick, so the new mode shows only after a
    // frame.
    Frame();
    ASSERT_EQ(Player->GetControlMode(), EVlControlMode::Interfaz);
    EXPECT_EQ(CallsOf(EKeys::Enter), FCalls{"Accept"});
    EXPECT_EQ(CallsOf(EKeys::Gamepad_FaceButton_Bottom), FCalls{"Accept"});
    EXPECT_EQ(CallsOf(EKeys::Escape), FCalls{"Back"});
    EXPECT_FALSE(Player->IsGamePausedByPlayer()) << "Escape goes back in the display, it does not pause";
    EXPECT_EQ(CallsOf(EKeys::Gamepad_DPad_Up), FCalls{"Navigate"}) << "in the interface the pad's up navigates";
    // Directions use the same axes as the move keys: up is +Y and left is -X.
    EXPECT_EQ(Display->LastNavigate, FVector2D(0, 1));
    EXPECT_EQ(CallsOf(EKeys::Left), FCalls{"Navigate"});
    EXPECT_EQ(Display->LastNavigate, FVector2D(-1, 0));
    // The page keys: back towards the start is positive.
    for (const auto& [Key, Page] : {std::pair{EKeys::PageUp, 1.0f}, std::pair{EKeys::PageDown, -1.0f},
                                    std::pair{EKeys::Gamepad_LeftShoulder, 1.0f}, std::pair{EKeys::Gamepad_RightShoulder, -1.0f}})
    {
        EXPECT_EQ(CallsOf(Key), FCalls{"Page"}) << Key.ToString();
        EXPECT_EQ(Display->LastPage, Page) << Key.ToString();
    }
    EXPECT_EQ(CallsOf(EKeys::N), FCalls{"Notebook"}) << "the global keys keep working";
}

TEST_F(VlPlayerDisplayKeysTest, AModalDisplayTakesTheInputUntilItIsNotModal)
{
    ASSERT_EQ(Player->GetControlMode(), EVlControlMode::Tripulante);
    Display->bModal = true;
    Frame();
    EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Interfaz);
    EXPECT_TRUE(Player->ShouldShowMouseCursor());
    // W goes down and up while the display is modal, so no key is held when walking returns.
    Frame(Press(EKeys::W));
    EXPECT_EQ(Player->GetMoveInput(), FVector2D(0, 0));
    Frame(Release(EKeys::W));
    Display->bModal = false;
    Frame();
    EXPECT_EQ(Player->GetControlMode(), EVlControlMode::Tripulante);
    EXPECT_FALSE(Player->ShouldShowMouseCursor());
}

TEST_F(VlPlayerDisplayKeysTest, AKeyTheDisplayUsesDoesNotReachTheWorld)
{
    UVlNarrativeSubsystem* Story = GetNarrativeSubsystem(Game.get());
    FVlDialogueLine Line;
    Line.SpeakerId = "revu";
    Line.Text = FText::FromString("Kit listo.");
    Line.DurationSeconds = 60.0f;
    Story->EnqueueLine(Line);

    // True is the display's answer that it has used the key. The controller must ask it first and
    // then leave both the line and the step alone.
    Display->bTakesKeys = true;
    EXPECT_EQ(CallsOf(EKeys::SpaceBar), FCalls{"Skip"});
    EXPECT_TRUE(Story->HasActiveLine()) << "the display closed its card with the key";
    // A step that the interact key completes with nothing in view, so its flag shows whether E got
    // past the display.
    FVlMissionStep Visor;
    Visor.Id = "c12_visor";
    Visor.ActionId = "visor";
    Visor.CompletionFlag = "c12_visor_listo";
    UGameInstance::GetSubsystem<UVlMissionSubsystem>(Game.get())->SetCurrentStep(Visor);
    EXPECT_EQ(CallsOf(EKeys::E), FCalls{"Interact"});
    EXPECT_FALSE(Story->HasFlag("c12_visor_listo")) << "the interact key closed a card instead";

    // Same keys, other answer: the display is still asked first, and then the press goes on to the
    // story and the step.
    Display->bTakesKeys = false;
    EXPECT_EQ(CallsOf(EKeys::SpaceBar), FCalls{"Skip"});
    EXPECT_FALSE(Story->HasActiveLine());
    EXPECT_EQ(CallsOf(EKeys::E), FCalls{"Interact"});
    EXPECT_TRUE(Story->HasFlag("c12_visor_listo"));
}

TEST_F(VlPlayerDisplayKeysTest, WhilePausedTheBackKeyResumesWithoutTheDisplay)
{
    Tap(EKeys::Escape);
    ASSERT_TRUE(Player->IsGamePausedByPlayer());
    // During the player's own pause the back key belongs to the controller: it resumes the game
    // and the display gets no Back, unlike when the display itself is modal.
    EXPECT_TRUE(CallsOf(EKeys::Escape).empty());
    EXPECT_FALSE(Player->IsGamePausedByPlayer());
}
