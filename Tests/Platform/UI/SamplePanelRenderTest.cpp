#include "UiTestFixture.h"

#include "Platform/Render/PngFile.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/Viewport.h"
#include "Platform/UI/SBorder.h"
#include "Platform/UI/SBox.h"
#include "Platform/UI/SButton.h"
#include "Platform/UI/SEditableText.h"
#include "Platform/UI/SOverlay.h"
#include "Platform/UI/STextBlock.h"
#include "Platform/UI/SVerticalBox.h"

#include <filesystem>
#include <set>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

const FLinearColor Backdrop(0.0f, 0.0f, 0.0f, 1);
const FLinearColor Accent(0.48f, 0.84f, 1, 1);
const FLinearColor TextColour(0.93f, 0.91f, 0.87f, 1);

FSlateBrush Rounded(const FLinearColor& Fill, float Radius, const FLinearColor& Outline, float Width)
{
    FSlateBrush Brush;
    Brush.DrawAs = ESlateBrushDrawType::RoundedBox;
    Brush.TintColor = Fill;
    Brush.OutlineSettings = {Radius, Outline, Width};
    return Brush;
}

std::shared_ptr<STextBlock> Text(const std::string& String, const FSlateFontInfo& Font, const FLinearColor& Colour,
                                 bool bWrap)
{
    auto Block = SNew<STextBlock>();
    Block->SetText(FText::FromString(String));
    Block->SetFont(Font);
    Block->SetColorAndOpacity(Colour);
    Block->SetAutoWrapText(bWrap);
    Block->SetShadowOffset({1, 1});
    Block->SetShadowColorAndOpacity(FLinearColor(0, 0, 0, 0.55f));
    return Block;
}
} // namespace

// The kind of panel the interface is made of, drawn offscreen and saved as a PNG.
class UiSamplePanel : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        FScreenshotRequest::Reset();
        Folder = fs::temp_directory_path() / ("vl_ui_panel_" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        ASSERT_EQ(Viewport.Open({EVlViewportKind::Offscreen, 640, 360}), EVlViewportKind::Offscreen)
            << "offscreen OpenGL (EGL with Mesa) is needed on every machine that runs the tests";
        Viewport.SetClearColor(Backdrop);
        App().GetGameViewport().SetViewportSize({640.0, 360.0});
    }

    void TearDown() override
    {
        FScreenshotRequest::Reset();
        Viewport.Close();
        fs::remove_all(Folder);
        UiTest::TearDown();
    }

    fs::path Folder;
    FVlViewport Viewport;
};

TEST_F(UiSamplePanel, RendersToAPngWithItsTitleInTheAccentColour)
{
    FButtonStyle Style;
    Style.SetNormal(Rounded(FLinearColor(1, 1, 1, 0), 2, FLinearColor(1, 1, 1, 0.35f), 1))
        .SetHovered(Rounded(FLinearColor(0.48f, 0.84f, 1, 0.12f), 2, FLinearColor(0.48f, 0.84f, 1, 0.9f), 1))
        .SetPressed(Rounded(FLinearColor(0.48f, 0.84f, 1, 0.25f), 2, FLinearColor(0.48f, 0.84f, 1, 1), 1))
        .SetDisabled(Rounded(FLinearColor(0, 0, 0, 0), 2, FLinearColor(1, 1, 1, 0.08f), 1))
        .SetNormalPadding(FMargin(10, 4, 10, 4))
        .SetPressedPadding(FMargin(10, 5, 10, 3));

    auto Title = Text("CUADERNO DE MISIÓN", FSlateFontInfo(FName("Bold"), 16, 120), Accent, false);
    auto Column = SNew<SVerticalBox>();
    Column->AddSlot().AutoHeight()[Title];
    Column->AddSlot().AutoHeight().Padding(FMargin(0, 8, 0, 0))
        [Text("El agua del hábitat se recicla casi por completo; cada litro cuenta durante los soles de la misión.",
              FSlateFontInfo(FName("Regular"), 11), TextColour, true)];
    Column->AddSlot().AutoHeight().Padding(FMargin(0, 6, 0, 0))
        [Text("Lava la regolita hasta que el perclorato baje del límite seguro.", FSlateFontInfo(FName("Light"), 10),
              FLinearColor(0.7f, 0.7f, 0.68f, 0.85f), true)];
    for (const char* Label : {"Comprobar", "Pista (H)", "Pedir ayuda"})
    {
        auto Button = SNew<SButton>();
        Button->SetButtonStyle(Style);
        Button->SetContent(Text(Label, FSlateFontInfo(FName("Regular"), 11), TextColour, false));
        Column->AddSlot().AutoHeight().HAlign(HAlign_Left).Padding(FMargin(0, 6, 0, 0))[Button];
    }
    auto Entry = SNew<SEditableText>();
    Entry->SetFont(FSlateFontInfo(FName("Regular"), 15));
    Entry->SetColorAndOpacity(TextColour);
    Entry->SetHintText(FText::FromString("mV"));
    auto EntryFrame = SNew<SBorder>();
    EntryFrame->SetBorderImage(Rounded(FLinearColor(1, 1, 1, 0.1f), 2, FLinearColor(1, 1, 1, 0.95f), 1));
    EntryFrame->SetPadding(FMargin(10, 6));
    EntryFrame->SetContent(Entry);
    Column->AddSlot().AutoHeight().Padding(FMargin(0, 10, 0, 0))[EntryFrame];

    auto Panel = SNew<SBorder>();
    Panel->SetBorderImage(Rounded(FLinearColor(0.02f, 0.025f, 0.03f, 0.62f), 3, FLinearColor(1, 1, 1, 0.18f), 1));
    Panel->SetPadding(FMargin(18, 14));
    Panel->SetContent(Column);
    auto Width = SNew<SBox>();
    Width->SetWidthOverride(420);
    Width->SetContent(Panel);
    auto Root = SNew<SOverlay>();
    Root->AddSlot().HAlign(HAlign_Center).VAlign(VAlign_Center)[Width];
    Show(Root);
    Input.ClickWidget(Entry);
    Input.TypeText("-182.4");

    Viewport.BeginFrame();
    App().Tick(1.0f / 60.0f);
    App().Paint(Viewport.GetInterfaceElements());
    const std::string Path = (Folder / "panel.png").string();
    FScreenshotRequest::RequestScreenshot(Path, true);
    Viewport.EndFrame();

    FVlImage Image;
    ASSERT_TRUE(VlPng::Read(Path, Image)) << Path;
    ASSERT_EQ(Image.Width, 640);
    ASSERT_EQ(Image.Height, 360);

    std::set<uint32_t> Colours;
    for (const FColor& P : Image.Pixels)
    {
        Colours.insert(P.R << 16 | P.G << 8 | P.B);
    }
    EXPECT_GT(Colours.size(), 30u) << "the frame is blank";
    EXPECT_EQ(Image.GetPixel(5, 5), Backdrop.ToFColorSRGB()) << "outside the panel";

    // Glyph pixels of the title in the accent colour, inside the title's rectangle only.
    const FSlateRect TitleRect = GeometryOf(Title).GetRenderRect();
    const FColor AccentPixel = Accent.ToFColorSRGB();
    const auto IsAccent = [&AccentPixel](const FColor& P) {
        return std::abs(P.R - AccentPixel.R) <= 12 && std::abs(P.G - AccentPixel.G) <= 12 &&
               std::abs(P.B - AccentPixel.B) <= 12;
    };
    int32_t InsideTitle = 0;
    int32_t Elsewhere = 0;
    for (int32_t Y = 0; Y < Image.Height; ++Y)
    {
        for (int32_t X = 0; X < Image.Width; ++X)
        {
            if (!IsAccent(Image.GetPixel(X, Y)))
            {
                continue;
            }
            (TitleRect.ContainsPoint(static_cast<float>(X), static_cast<float>(Y)) ? InsideTitle : Elsewhere) += 1;
        }
    }
    EXPECT_GT(InsideTitle, 60);
    EXPECT_EQ(Elsewhere, 0);
}
