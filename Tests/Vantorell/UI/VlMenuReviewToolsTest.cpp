// The review switches of the command line as they meet the menu: the generated-content notice and
// the camera tour's page stops.

#include "VlMenuTestGame.h"

#include "Platform/Core/Log.h"
#include "Platform/Render/WindowElementList.h"
#include "Support/VlTempTree.h"

namespace
{
// The notice is drawn twice with this text, once as a light label and once as a dark shadow. A
// lookup by text therefore returns both, and the tests below tell them apart by their red
// component.
constexpr const char* NoticeText = "Contenido generado con IA · AI-generated content";

class VlMenuReviewToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tree.WriteFile("Content/Maps/L_Menu.json", R"({"GameMode": "AVlGameModeMenu", "Actors": [
            {"Class": "ACameraActor", "Label": "Portada", "Tags": ["QA_menu_portada", "HUD:NuevaPartida"]}]})");
    }
    // The command line is shared by the whole process, so a switch left set would carry over into
    // the next test.
    void TearDown() override { FCommandLine::Set(""); }

    // The notice's drawn texts (not their shadows) in the last frame.
    static std::vector<const FSlateDrawElement*> NoticeTexts(FVlMenuRun& Run)
    {
        std::vector<const FSlateDrawElement*> Found;
        for (const FSlateDrawElement* Element : Run.GetClient().GetViewport().GetInterfaceElements().FindTexts(NoticeText))
        {
            if (Element->Color.R > 0.5f)
            {
                Found.push_back(Element);
            }
        }
        return Found;
    }

    FVlTempTree Tree;
    FLogCapture Quiet{false};
};
} // namespace

TEST_F(VlMenuReviewToolsTest, TheGeneratedContentNoticeSitsInTheBottomRightCornerOverEverything)
{
    FCommandLine::Set("-VlMarcaIA");
    FVlMenuRun Run(1280, 720);
    ASSERT_TRUE(Run.Open("/Game/Maps/L_Menu"));
    Run.Frames(1);
    std::vector<const FSlateDrawElement*> Texts = NoticeTexts(Run);
    ASSERT_EQ(Texts.size(), 1u);
    // On a 1280 by 720 window the right edge is expected at 1262 and the bottom at 710, each
    // within one pixel.
    EXPECT_NEAR(Texts[0]->Rect.Right, 1280 - 18, 1.0);
    EXPECT_NEAR(Texts[0]->Rect.Bottom, 720 - 10, 1.0);
    EXPECT_FLOAT_EQ(Texts[0]->Color.A, 0.78f);
    const FSlateDrawElement* Shadow = nullptr;
    for (const FSlateDrawElement* Element : Run.GetClient().GetViewport().GetInterfaceElements().FindTexts(NoticeText))
    {
        Shadow = Element->Color.R == 0.0f ? Element : Shadow;
    }
    ASSERT_NE(Shadow, nullptr);
    EXPECT_FLOAT_EQ(Shadow->Color.A, 0.85f);
    EXPECT_GT(Texts[0]->Layer, Run.GetClient().GetViewport().GetInterfaceElements().FindTexts("VANTORELL").front()->Layer)
        << "above the menu";

    // Opens the map a second time in the same run; a notice left over from the first would make
    // the count 2.
    ASSERT_TRUE(Run.Open("/Game/Maps/L_Menu"));
    Run.Frames(1);
    EXPECT_EQ(NoticeTexts(Run).size(), 1u) << "each map shows it once";
}

TEST_F(VlMenuReviewToolsTest, WithoutTheSwitchThereIsNoNotice)
{
    // No switch is set here, so the test relies on TearDown having emptied the command line after
    // the one before.
    FVlMenuRun Run(1280, 720);
    ASSERT_TRUE(Run.Open("/Game/Maps/L_Menu"));
    Run.Frames(1);
    EXPECT_TRUE(NoticeTexts(Run).empty());
}

TEST_F(VlMenuReviewToolsTest, ATourStopThatNamesAPageOpensItInTheMenu)
{
    FCommandLine::Set("VlTour=menu VlTourWarmup=0 VlTourStay");
    FVlMenuRun Run(1280, 720);
    ASSERT_TRUE(Run.Open("/Game/Maps/L_Menu"));
    ASSERT_NE(Run.Menu(), nullptr);
    // Opening the map alone does not change the page; the tour acts in the frames run next, and
    // the HUD: tag on the map's camera names the page it opens.
    EXPECT_EQ(Run.Menu()->GetPage(), SVlMainMenu::PageMain);
    Run.Frames(3);
    EXPECT_EQ(Run.Menu()->GetPage(), SVlMainMenu::PageNewGame);
}
