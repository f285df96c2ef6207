// How the visor canvas lays out and colours what the display's visor state holds: painted straight
// into an element list from a state set by hand, so each rule shows on its own.

#include "VlHudTestGame.h"
#include "VlShotChecks.h"

#include "Platform/Render/WindowElementList.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/UI/SVlHudCanvas.h"

namespace
{
// The expected colours are written out here, so a change to either in the canvas shows up as a
// failure.
constexpr FLinearColor TextColour(0.93f, 0.91f, 0.87f, 1.0f);
constexpr FLinearColor Accent(0.48f, 0.84f, 1.0f, 1.0f);
// A start other than 0 reveals a canvas that ignores the layer it is given, since the expected
// results are all written relative to this one.
constexpr int32_t BaseLayer = 10;

// Gives each test a canvas of its own and an element list to read back. A test sets fields on the
// display, calls Paint and looks up what was drawn, with no game frame between the setting and the
// painting that might overwrite them.
class SVlHudCanvasPaint : public VlHudGameTest
{
protected:
    void SetUp() override
    {
        VlHudGameTest::SetUp();
        Frame();
        Canvas = SNew<SVlHudCanvas>(SVlHudCanvas::FArguments{Hud()});
    }

    // Paints the canvas over a Width × Height viewport; returns the highest layer it used.
    int32_t Paint(float Width = 1600, float Height = 900)
    {
        // Clears the list before each painting. Element pointers taken from an earlier one must
        // not be used afterwards, so every test looks its elements up again.
        List.Reset(Width, Height);
        const FGeometry Geometry(FVector2D(0, 0), FVector2D(Width, Height));
        return Canvas->Paint(Geometry, Geometry.GetRenderRect(), List, BaseLayer, true);
    }

    // Text is drawn with a shadow of the same words, which has its own colour and position.
    // Skipping it makes the caller measure the text itself; null means the text was not drawn.
    const FSlateDrawElement* TextHolding(const std::string& Part) const
    {
        for (const FSlateDrawElement* Element : List.FindTexts(Part))
        {
            if (!VlShotChecks::IsShadow(*Element))
            {
                return Element;
            }
        }
        return nullptr;
    }

    const FSlateDrawElement* TextExactly(const std::string& Text) const
    {
        for (const FSlateDrawElement* Element : List.FindTexts(Text))
        {
            // A partial match is too loose for a short label such as \"E\", which many other words
            // contain.
            if (Element->Text == Text && !VlShotChecks::IsShadow(*Element))
            {
                return Element;
            }
        }
        return nullptr;
    }

    // The boxes whose left edge is at X (within half a pixel) and whose top is near Y.
    std::vector<const FSlateDrawElement*> BoxesAt(float X, float Y) const
    {
        std::vector<const FSlateDrawElement*> Found;
        for (const FSlateDrawElement& Element : List.GetElements())
        {
            // The wider tolerance in Y takes in a bar's track together with its fill, which sits
            // slightly higher. Matches keep their drawing order, so index 0 is the track and 1 the
            // fill.
            if (Element.Kind == EVlDrawElementKind::Box && std::abs(Element.Rect.Left - X) < 0.5f &&
                std::abs(Element.Rect.Top - Y) < 2.0f)
            {
                Found.push_back(&Element);
            }
        }
        return Found;
    }

    std::shared_ptr<SVlHudCanvas> Canvas;
    FSlateWindowElementList List;
};
} // namespace

TEST_F(SVlHudCanvasPaint, TheLayoutScalesWithTheHeightAndStopsShrinkingAtHalfSize)
{
    // The scale is the height over 900, but not under one half: 720 gives 0.8, while 360 would
    // give 0.4 and 300 a third, and both are held at 0.5. Width plays no part in it.
    const struct
    {
        float Width;
        float Height;
        float Scale;
    } Cases[] = {{1600, 900, 1.0f}, {1280, 720, 0.8f}, {640, 360, 0.5f}, {640, 300, 0.5f}};
    Hud()->ClockText = FText::FromString("Sol 3 · 06:12");
    for (const auto& Case : Cases)
    {
        EXPECT_EQ(Paint(Case.Width, Case.Height), BaseLayer + 9);
        const FSlateDrawElement* Clock = TextHolding("Sol 3 · 06:12");
        ASSERT_NE(Clock, nullptr);
        EXPECT_FLOAT_EQ(Clock->Rect.Left, 34.0f * Case.Scale) << Case.Height;
        EXPECT_FLOAT_EQ(Clock->Rect.Top, 34.0f * Case.Scale) << Case.Height;
        const FSlateDrawElement* Link = TextHolding("ENLACE CON LA TIERRA");
        ASSERT_NE(Link, nullptr);
        // The column is anchored to the right edge, 334 scaled units in: 1266 at 1600 wide, and
        // 640 - 167 = 473 at half size.
        EXPECT_FLOAT_EQ(Link->Rect.Left, Case.Width - 334.0f * Case.Scale) << "the column's left edge";
    }
}

TEST_F(SVlHudCanvasPaint, BeforeTheVisorIsLitOnlyTheSplashIsDrawnAndNothingWithoutAValidVisor)
{
    Hud()->bVisorOn = false;
    EXPECT_EQ(Paint(), BaseLayer + 2);
    // Empty text matches every text element, so this counts all the text drawn and would catch any
    // extra line on the splash.
    EXPECT_EQ(List.FindTexts("").size(), 6u) << "three lines and their shadows";
    EXPECT_EQ(TextHolding("ENLACE CON LA TIERRA"), nullptr);
    const FSlateDrawElement& Backdrop = List.GetElements().front();
    EXPECT_EQ(Backdrop.Kind, EVlDrawElementKind::Box);
    EXPECT_EQ(Backdrop.Color, FLinearColor(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(Backdrop.Rect.Right, 1600.0f);

    // The visor is still unlit here, so a missing splash shows that validity is tested before it.
    Hud()->bVisorValid = false;
    EXPECT_EQ(Paint(), BaseLayer);
    EXPECT_TRUE(List.GetElements().empty());
}

TEST_F(SVlHudCanvasPaint, TheDoseTurnsToWarningAboveEightyPercentAndToDangerAtTheLimit)
{
    // The limit in force is 600, so the warning starts above 480 and danger at 600 itself. The
    // gauge is 300 wide and fills in proportion: 100 / 600 × 300 = 50. Over the limit it stays
    // full, so 900 also gives 300.
    const struct
    {
        double DoseMSv;
        const char* Shown;
        const FLinearColor& Colour;
        float FillWidth;
    } Cases[] = {
        {100.0, "100.0 mSv", TextColour, 50.0f},
        {480.0, "480.0 mSv", TextColour, 240.0f}, // exactly 80 %: not yet
        {500.0, "500.0 mSv", VlStyle::Warning, 250.0f},
        {600.0, "600.0 mSv", VlStyle::Danger, 300.0f},
        {900.0, "900.0 mSv", VlStyle::Danger, 300.0f},
    };
    for (const auto& Case : Cases)
    {
        Hud()->DoseMSv = Case.DoseMSv;
        Paint();
        const FSlateDrawElement* Value = TextHolding(Case.Shown);
        ASSERT_NE(Value, nullptr) << Case.Shown;
        EXPECT_EQ(Value->Color, Case.Colour) << Case.Shown;
        // The gauge: the track, then the fill half a unit above it.
        const std::vector<const FSlateDrawElement*> Gauge = BoxesAt(1266.0f, 34.0f + 39.0f);
        ASSERT_EQ(Gauge.size(), 2u);
        EXPECT_FLOAT_EQ(Gauge[1]->Rect.Right - Gauge[1]->Rect.Left, Case.FillWidth) << Case.Shown;
    }
    // The dose is still 900 from the last case, so only the missing limit can explain the ordinary
    // colour.
    Hud()->DoseLimitMSv = 0.0;
    Paint();
    EXPECT_EQ(TextHolding("900.0 mSv")->Color, TextColour) << "no limit, no alarm";
}

TEST_F(SVlHudCanvasPaint, TheLinkModeHasItsColour)
{
    const struct
    {
        EVlLinkMode Mode;
        const FLinearColor& Colour;
    } Cases[] = {
        {EVlLinkMode::SinEnlace, VlStyle::Warning},
        {EVlLinkMode::Conjuncion, VlStyle::Warning},
        {EVlLinkMode::Directo, VlStyle::Positive},
        {EVlLinkMode::Rele, Accent},
    };
    for (const auto& Case : Cases)
    {
        Hud()->LinkMode = Case.Mode;
        Hud()->LinkModeText = FText::FromString("modo");
        Paint();
        const FSlateDrawElement* Mode = TextHolding("MODO");
        ASSERT_NE(Mode, nullptr);
        EXPECT_EQ(Mode->Color, Case.Colour) << VlEnum::ValueName(Case.Mode);
    }
}

TEST_F(SVlHudCanvasPaint, TheRoversEnergyLineWarnsBelowAQuarterAndAlarmsBelowATenth)
{
    Hud()->bRevuPresent = true;
    const struct
    {
        float Fraction;
        // Both limits are strict: exactly 0.25 is still ordinary and exactly 0.10 still a warning,
        // with the change coming just below each.
        const FLinearColor& Colour;
    } Cases[] = {{0.25f, TextColour}, {0.24f, VlStyle::Warning}, {0.10f, VlStyle::Warning}, {0.09f, VlStyle::Danger}};
    for (const auto& Case : Cases)
    {
        Hud()->RevuEnergyFraction = Case.Fraction;
        Paint();
        const FSlateDrawElement* Energy = TextHolding("ENERGÍA");
        ASSERT_NE(Energy, nullptr);
        EXPECT_EQ(Energy->Color, Case.Colour) << Case.Fraction;
    }
    Hud()->bRevuPresent = false;
    Paint();
    EXPECT_EQ(TextHolding("ENERGÍA"), nullptr);
}

TEST_F(SVlHudCanvasPaint, AHeldPromptIsOneCentredLineWithTheHoldBarUnderAllOfIt)
{
    Hud()->FocusPrompt = FText::FromString("Llenar el lastre");
    Hud()->bHoldRequired = true;
    Hud()->HoldProgress = 0.5f;
    Paint();
    const FSlateDrawElement* Key = TextHolding("MANTÉN E");
    const FSlateDrawElement* Prompt = TextHolding("Llenar el lastre");
    ASSERT_NE(Key, nullptr);
    ASSERT_NE(Prompt, nullptr);
    // The key and the prompt are centred together, so it is the midpoint of their joint span that
    // falls on 800, half the width, and neither text is centred alone.
    EXPECT_NEAR((Key->Rect.Left + Prompt->Rect.Right) / 2.0f, 800.0f, 0.5f) << "centred as one line";
    EXPECT_NEAR(Prompt->Rect.Left - Key->Rect.Right, 12.0f, 0.5f);
    const std::vector<const FSlateDrawElement*> Bar = BoxesAt(Key->Rect.Left, 450.0f + 34.0f + 24.0f);
    ASSERT_EQ(Bar.size(), 2u);
    EXPECT_NEAR(Bar[0]->Rect.Right, Prompt->Rect.Right, 0.5f) << "the track spans the whole line";
    // Progress is 0.5, so the fill covers half the span from the key's left edge to the prompt's
    // right edge.
    EXPECT_NEAR(Bar[1]->Rect.Right - Bar[1]->Rect.Left, (Prompt->Rect.Right - Key->Rect.Left) / 2.0f, 0.5f);

    Hud()->bHoldRequired = false;
    Paint();
    EXPECT_EQ(TextHolding("MANTÉN E"), nullptr);
    // The same prompt now asks for a press, so the key stands alone as \"E\" and has to be matched
    // exactly.
    const FSlateDrawElement* PressKey = TextExactly("E");
    ASSERT_NE(PressKey, nullptr);
    EXPECT_TRUE(BoxesAt(PressKey->Rect.Left, 450.0f + 34.0f + 24.0f).empty()) << "no bar for a press";
}

TEST_F(SVlHudCanvasPaint, AVeilFadesTheVisorInAndAPausedMenuWinsOverTheNotebook)
{
    Hud()->VisorFade = 0.25f;
    Paint();
    // The veil is the last element, so it lies over everything else painted, and its opacity is
    // what the fade still lacks: 1 - 0.25 = 0.75.
    const FSlateDrawElement& Veil = List.GetElements().back();
    EXPECT_EQ(Veil.Layer, BaseLayer + 8);
    EXPECT_FLOAT_EQ(Veil.Color.A, 0.75f);

    Hud()->VisorFade = 1.0f;
    Hud()->Card = EVlHudCard::Cuaderno;
    Paint();
    EXPECT_EQ(TextHolding("PAUSA"), nullptr) << "the notebook's own widget shows it; the visor only dims";
    Player()->TogglePause();
    Paint();
    EXPECT_NE(TextHolding("PAUSA"), nullptr);
    EXPECT_NE(TextHolding("Salir del juego"), nullptr);
    // Ends the pause again, since it belongs to the running game and not just to the painted
    // state.
    Player()->TogglePause();
}

TEST_F(SVlHudCanvasPaint, TheContemplationHintStandsAloneButThePauseMenuStillShowsOverIt)
{
    Hud()->bContemplating = true;
    EXPECT_EQ(Paint(), BaseLayer + 2);
    EXPECT_NE(TextHolding("Espacio · seguir"), nullptr);
    EXPECT_EQ(TextHolding("ENLACE CON LA TIERRA"), nullptr);

    // Paused during the close-up (or the splash), the menu is the only way on: it is drawn.
    Player()->TogglePause();
    // The result rises from 2 layers above the base to 9, because the menu is painted over the
    // hint.
    EXPECT_EQ(Paint(), BaseLayer + 9);
    EXPECT_NE(TextHolding("PAUSA"), nullptr);
    // Swaps the close-up for the splash while the pause goes on. Both the menu and the splash
    // title must then be drawn.
    Hud()->bContemplating = false;
    Hud()->bVisorOn = false;
    Paint();
    EXPECT_NE(TextHolding("PAUSA"), nullptr);
    EXPECT_NE(TextHolding("VISOR DE TELEPRESENCIA"), nullptr);
    Player()->TogglePause();
}

TEST_F(SVlHudCanvasPaint, TheChallengePanelTakesThePlaceOfTheSpaceWeatherInTheColumn)
{
    Paint();
    // Shows that the space weather is there to begin with; otherwise its absence further down
    // would prove nothing.
    EXPECT_NE(TextHolding("CLIMA ESPACIAL"), nullptr);
    ASSERT_TRUE(Service<UVlEducationSubsystem>()->StartChallengeAtLevel("ordenar_mensajes", EVlAcademicLevel::Cadete, 3));
    // The canvas leaves room according to this state, so it is confirmed before the second
    // painting is judged.
    ASSERT_TRUE(Hud()->IsChallengePanelVisible());
    Paint();
    EXPECT_EQ(TextHolding("CLIMA ESPACIAL"), nullptr);
    EXPECT_NE(TextHolding("ENLACE CON LA TIERRA"), nullptr) << "the top of the column stays";
}
