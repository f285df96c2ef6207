// Every page of the main menu drawn offscreen at the two common window sizes and checked by what
// the frame draws: every text inside the window, none over another, the buttons inside the band.
// Set VL_UI_SHOT_DIR to keep the pictures.

#include "VlMenuTestGame.h"
#include "VlShotChecks.h"

#include "Platform/Core/Log.h"
#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/SaveGame/SaveGameStore.h"
#include "Platform/UI/SButton.h"
#include "Support/VlTempTree.h"
#include "Vantorell/Core/VlSaveGame.h"

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// The level holds no actors at all; the game mode named here is enough to bring up the menu.
constexpr const char* MenuLevel = R"({"GameMode": "AVlGameModeMenu", "Actors": []})";
// The dark band's width: the buttons and texts stay inside it.
constexpr float BandWidth = 760.0f;

void WriteSave(const std::string& Slot, FName Chapter, const char* Description)
{
    // A failed ASSERT in this helper leaves only the helper: the test goes on and fails again
    // where the save is missed.
    TUniqueObjectPtr<UVlSaveGame> Save = NewObject<UVlSaveGame>(nullptr);
    Save->ChapterId = Chapter;
    // A fixed time keeps the text on the load page the same from run to run.
    Save->SavedAtUtc = FDateTime(2037, 3, 5, 14, 7, 30);
    Save->Description = FText::FromString(Description);
    ASSERT_TRUE(FSaveGameStore::SaveGameToSlot(Save.get(), Slot, 0));
}
} // namespace

TEST(SVlMainMenuShot, EveryPageReadsCleanlyAtBothWindowSizes)
{
    FVlTempTree Tree;
    FLogCapture Quiet(false);
    FCommandLine::Set("");
    Tree.WriteFile("Content/Maps/L_Menu.json", MenuLevel);
    // Both saves are written before a menu opens, so the load page has an autosave row and a slot
    // row to draw.
    WriteSave("VlAuto", "cap12", "Una voz a 13 minutos · c12_05_izado");
    WriteSave("VlRanura2", "cap24", "El invernadero · c24_07_lavado");
    // With no folder to keep them in, the pictures go into the temporary tree.
    const fs::path Folder = VlShotChecks::KeptPictureFolder().value_or(fs::path(Tree.Path("Shots")));
    fs::create_directories(Folder);

    const struct
    {
        int32_t Width;
        int32_t Height;
    } Sizes[] = {{1280, 720}, {1920, 1080}};
    // These names only label the pictures; the loop's number picks the page, so the order here
    // must follow the menu's page numbers.
    const char* Pages[] = {"principal", "nueva_partida", "cargar", "ajustes", "creditos"};
    for (const auto& Size : Sizes)
    {
        // Each size gets its own run, and the one before has ended by the time the next is built.
        FVlMenuRun Run(Size.Width, Size.Height, EVlViewportKind::Offscreen);
        ASSERT_TRUE(Run.Open("/Game/Maps/L_Menu"));
        for (uint8_t Page = 0; Page < 5; ++Page)
        {
            Run.Menu()->SetPage(Page);
            const std::string Name = std::string("menu_") + Pages[Page] + "_" + std::to_string(Size.Width) + ".png";
            const std::string Path = (Folder / Name).string();
            // The request has to come before the frame, because that frame is the one written to
            // the file read back below.
            FScreenshotRequest::RequestScreenshot(Path, true);
            Run.Frames(1);

            VlShotChecks::ExpectTextsReadable(Run.GetClient().GetViewport().GetInterfaceElements(), Name,
                                              static_cast<float>(Size.Width), static_cast<float>(Size.Height), 4);
            for (const auto& Button : Run.Menu()->GetButtons())
            {
                const std::optional<FGeometry> Geometry = FSlateApplication::Get().FindWidgetGeometry(Button);
                ASSERT_TRUE(Geometry.has_value()) << Name;
                // The same limit of 760 holds at both sizes; a right edge may touch it but not
                // pass it.
                EXPECT_LE(Geometry->GetRenderRect().Right, BandWidth) << Name << ": a button leaves the band";
            }
            VlShotChecks::ExpectPicture(Path, Size.Width, Size.Height, 2);
        }
    }
}
