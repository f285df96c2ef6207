// The challenge panel drawn offscreen at 1600 × 900 and 1280 × 720 through the game's screenshot
// request, once per answer form and with the calibration plot at its steps. Each frame is checked
// by what it draws (the expected texts, every text inside the window and none over another) and by
// a few pixels of the picture. Set VL_UI_SHOT_DIR to keep the pictures.

#include "VlChallengeTestGame.h"
#include "VlShotChecks.h"

#include "Platform/Render/ScreenshotRequest.h"
#include "Vantorell/Sim/VlChem.h"
#include "Vantorell/UI/SVlCalibrationPlot.h"

namespace
{
struct FWindowSize
{
    int32_t Width;
    int32_t Height;
};

// Runs every test once per window size by handing the parameter to the base fixture. A test poses
// a challenge with Start, steers it with keys as a player would, and calls Shoot to draw and check
// the frame. Shoot returns the picture so that a test can probe further pixels.
class SVlChallengePanelShot : public VlChallengeGameTest, public ::testing::WithParamInterface<FWindowSize>
{
protected:
    EVlViewportKind ViewportKind() const override { return EVlViewportKind::Offscreen; }
    int32_t ViewportWidth() const override { return GetParam().Width; }
    int32_t ViewportHeight() const override { return GetParam().Height; }

    void SetUp() override
    {
        // The screenshot request is static and outlives a test. It is cleared before the base
        // set-up and again on the way out, so no request passes from one test to the next.
        FScreenshotRequest::Reset();
        VlChallengeGameTest::SetUp();
        // Shoot compares the panel's frame with this dark colour behind it, so a lighter
        // background could hide the difference.
        Client.GetViewport().SetClearColor(Background);
        // A fatal failure here makes GoogleTest skip the test body, so nothing is drawn to the
        // wrong kind of viewport.
        ASSERT_EQ(Client.GetViewport().GetKind(), EVlViewportKind::Offscreen)
            << "offscreen OpenGL (EGL with Mesa) is needed on every machine that runs the tests";
    }

    void TearDown() override
    {
        FScreenshotRequest::Reset();
        VlChallengeGameTest::TearDown();
    }

    // Draws a frame into a picture, checks its texts and returns it.
    FVlImage Shoot(const std::string& Name, const std::vector<std::string>& Expected)
    {
        const FWindowSize Size = GetParam();
        // The width in the name keeps the two sizes apart, as in reto_numero_1600.png and
        // reto_numero_1280.png.
        const std::string Path = Pictures.File((Name + "_" + std::to_string(Size.Width) + ".png"));
        // The request has to come before Frame(), because the next frame drawn is the one written
        // to Path.
        FScreenshotRequest::RequestScreenshot(Path, true);
        Frame();
        const FSlateWindowElementList& List = Client.GetViewport().GetInterfaceElements();
        for (const std::string& Text : Expected)
        {
            EXPECT_FALSE(List.FindTexts(Text).empty()) << Name << ": \"" << Text << "\" is not drawn";
        }
        VlShotChecks::ExpectTextsReadable(List, Name, static_cast<float>(Size.Width), static_cast<float>(Size.Height),
                                          Expected.size());
        VlShotChecks::ExpectPicture(Path, Size.Width, Size.Height, 20);
        FVlImage Image;
        // Checks in this method are EXPECT, since GoogleTest's ASSERT macros return without a
        // value and do not compile in a function that returns one. The condition below therefore
        // guards against a missing panel or an empty picture.
        EXPECT_TRUE(VlPng::Read(Path, Image));
        // The panel stands whole in the window, its frame lighter than the view behind it.
        const std::optional<FGeometry> Panel = FSlateApplication::Get().FindWidgetGeometry(Hud()->GetChallengePanel());
        EXPECT_TRUE(Panel.has_value());
        if (Panel && !Image.IsEmpty())
        {
            const FSlateRect Rect = Panel->GetRenderRect();
            EXPECT_GE(Rect.Left, 0.0f) << Name;
            EXPECT_GE(Rect.Top, 0.0f) << Name;
            EXPECT_LE(Rect.Right, Size.Width) << Name;
            EXPECT_LE(Rect.Bottom, Size.Height) << Name;
            const int32_t MidY = static_cast<int32_t>((Rect.Top + Rect.Bottom) / 2);
            // Looks at the left edge halfway down, from three pixels outside to one inside. The
            // pixel at (5, 5) stands for the bare view, so the panel must leave that corner free.
            EXPECT_GT(Brightest(Image, static_cast<int32_t>(Rect.Left) - 1, MidY, 2), Brightness(Image.GetPixel(5, 5)) + 20)
                << Name << ": the panel's frame does not show";
        }
        return Image;
    }

    // A plain sum of the channels, from 0 to 765, which is the scale of the thresholds 20 and 500
    // used with it.
    static int32_t Brightness(const FColor& P) { return P.R + P.G + P.B; }
    // The brightest pixel within Radius of (X, Y).
    static int32_t Brightest(const FVlImage& Image, int32_t X, int32_t Y, int32_t Radius)
    {
        // The area searched is a square, not a disc: radius 2 covers 25 pixels. Zero is the lowest
        // possible sum, so any pixel can replace it.
        int32_t Best = 0;
        for (int32_t Dy = -Radius; Dy <= Radius; ++Dy)
        {
            for (int32_t Dx = -Radius; Dx <= Radius; ++Dx)
            {
                Best = std::max(Best, Brightness(Image.GetPixel(X + Dx, Y + Dy)));
            }
        }
        return Best;
    }
    // Whether a pixel within Radius of (X, Y) passes Test.
    template <typename FTest>
    static bool AnyNear(const FVlImage& Image, int32_t X, int32_t Y, int32_t Radius, FTest Test)
    {
        // Searching a small square instead of one pixel allows for rounding of the position and
        // for softened edges. It stops at the first match.
        for (int32_t Dy = -Radius; Dy <= Radius; ++Dy)
        {
            for (int32_t Dx = -Radius; Dx <= Radius; ++Dx)
            {
                if (Test(Image.GetPixel(X + Dx, Y + Dy)))
                {
                    return true;
                }
            }
        }
        return false;
    }

    static constexpr FLinearColor Background{0.05f, 0.04f, 0.035f, 1.0f};
    VlShotChecks::FShotFolder Pictures{"vl_reto"};
};

// With relies on this order: it finds the example button as the second label from the end.
const char* const ActionLabels[] = {"Comprobar", "Pista (H)", "Ejemplo resuelto", "Pedir ayuda"};

// The texts, then the action buttons' labels (the worked example's reads "Ocultar ejemplo" while unfolded).
std::vector<std::string> With(std::vector<std::string> Texts, bool bExampleShown = false)
{
    // The labels must go in last, since the replacement below counts from the end of the list.
    // Texts is a copy, so the caller's list stays as it was.
    Texts.insert(Texts.end(), std::begin(ActionLabels), std::end(ActionLabels));
    if (bExampleShown)
    {
        Texts[Texts.size() - 2] = "Ocultar ejemplo";
    }
    return Texts;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(BothWindowSizes, SVlChallengePanelShot,
                         ::testing::Values(FWindowSize{1600, 900}, FWindowSize{1280, 720}),
                         [](const ::testing::TestParamInfo<FWindowSize>& Info) {
                             // Gives test names such as 1600x900. GoogleTest accepts only letters,
                             // digits and underscores here, so another separator such as a dash
                             // would be refused.
                             return std::to_string(Info.param.Width) + "x" + std::to_string(Info.param.Height);
                         });

TEST_P(SVlChallengePanelShot, ANumberWithItsUnitAndTheTypicalErrorOfAWrongOne)
{
    const FVlChallengeInstance Instance = Start("error_de_revu", EVlAcademicLevel::Cadete);
    // Enter submits a known wrong answer, which uses one attempt and brings up its explanation.
    // The entry is then edited to an unfinished "0,", so one frame shows both the feedback and a
    // number being typed.
    Type(WithComma(*Instance.TypicalWrongAnswers.Find("leido_como_porcentaje")));
    Tap(EKeys::Enter);
    Tap(EKeys::BackSpace, 3);
    Type("0,");
    const FVlImage Image = Shoot("reto_numero", With({"EL ERROR DE REVU", "CADETE", "%", "0,",
                                                      FirstWords(TypicalErrorText("error_de_revu", "leido_como_porcentaje"), 4),
                                                      "Intentos: 1 de 3 antes de pedir ayuda"}));
    // The entry under the keyboard has a bright frame.
    const std::optional<FGeometry> Entry = FSlateApplication::Get().FindWidgetGeometry(Panel().GetNumberEntries().front());
    ASSERT_TRUE(Entry.has_value());
    const FSlateRect Rect = Entry->GetRenderRect();
    // The frame lies outside the entry's own rectangle, hence the probe 10 pixels to its left. 500
    // of 765 is far above the dark background.
    EXPECT_GT(Brightest(Image, static_cast<int32_t>(Rect.Left) - 10, static_cast<int32_t>((Rect.Top + Rect.Bottom) / 2), 1), 500);
}

TEST_P(SVlChallengePanelShot, TwoNumbers)
{
    const FVlChallengeInstance Instance = Start("haz_y_elevacion", EVlAcademicLevel::Cadete);
    // Tab moves from the first entry to the second. Nothing is submitted, so both numbers must
    // show just as typed.
    Type(WithComma(Instance.ExpectedNumber));
    Tap(EKeys::Tab);
    Type("35");
    Shoot("reto_dos_numeros", With({"ANCHO DEL HAZ Y ELEVACIÓN", WithComma(Instance.ExpectedNumber), "35", "°"}));
}

TEST_P(SVlChallengePanelShot, AChoiceWithOneOptionPicked)
{
    const FVlChallengeInstance Instance = Start("error_de_revu", EVlAcademicLevel::Explorador);
    Shoot("reto_eleccion_sin_elegir", With({"Elige una de las opciones.", "○ " + FirstWords(Instance.Options[0].ToString(), 3)}));
    // Entries count from 0, so this picks the second option. Down then moves the selection away,
    // which shows that the filled circle marks the choice and not the keyboard position. Picking
    // is not checking, so the attempts stay at 0.
    SelectEntry(1);
    Tap(EKeys::Enter);
    Tap(EKeys::Down);
    Shoot("reto_eleccion", With({"● " + FirstWords(Instance.Options[1].ToString(), 3), "○ " + FirstWords(Instance.Options[0].ToString(), 3),
                                 "Intentos: 0 de 3 antes de pedir ayuda"}));
}

TEST_P(SVlChallengePanelShot, AnOrderWithACardPickedUp)
{
    const FVlChallengeInstance Instance = Start("ordenar_mensajes", EVlAcademicLevel::Cadete, 3);
    SelectEntry(1);
    Tap(EKeys::Enter);
    // ChallengeOrder turns a place in the list into an index into Options, because the cards are
    // not shown in the order of Options.
    const FVlImage Image = Shoot("reto_orden", With({"1", "2", "3", "4", FirstWords(Instance.Options[Hud()->ChallengeOrder[1]].ToString(), 3),
                                                     "↑↓ elegir"}));
    // The picked-up card's number is drawn in the warning colour.
    const FSlateDrawElement* Number = nullptr;
    for (const FSlateDrawElement* Text : Client.GetViewport().GetInterfaceElements().FindTexts("2"))
    {
        // FindTexts can also return longer texts containing a 2, and shadows drawn behind the
        // digits. Only an exact, unshadowed "2" is accepted, and the last one found is kept.
        Number = Text->Text == "2" && !VlShotChecks::IsShadow(*Text) ? Text : Number;
    }
    ASSERT_NE(Number, nullptr);
    // Strokes of a digit are thin and may miss its centre, so a few pixels around it are searched
    // for strong red with little blue.
    EXPECT_TRUE(AnyNear(Image, static_cast<int32_t>((Number->Rect.Left + Number->Rect.Right) / 2),
                        static_cast<int32_t>((Number->Rect.Top + Number->Rect.Bottom) / 2), 3,
                        [](const FColor& P) { return P.R > 200 && P.B < 140; }));
}

TEST_P(SVlChallengePanelShot, TheAimingInstructions)
{
    // This form takes no typed answer, so the frame is drawn straight after Start.
    Start("apuntar_y_esperar", EVlAcademicLevel::Explorador);
    Shoot("reto_apuntar", With({"APUNTAR A LA TIERRA Y ESPERAR", "EXPLORADOR",
                                "Se comprueba solo: sostén la barra de señal llena."}));
}

TEST_P(SVlChallengePanelShot, HintsHelpAndTheWorkedExample)
{
    Start("error_de_revu", EVlAcademicLevel::Ingeniero);
    Type("1");
    // The order matters: three submissions of the same answer count as three attempts and unlock
    // the help. Two presses on the hint button reach "Pista 2:", and the example is unfolded last,
    // which renames its button.
    Tap(EKeys::Enter, 3);
    SelectAction(SVlChallengePanel::Hint);
    Tap(EKeys::Enter, 2);
    SelectAction(SVlChallengePanel::Help);
    Tap(EKeys::Enter);
    SelectAction(SVlChallengePanel::Example);
    Tap(EKeys::Enter);
    const std::string Asked = ShownStartingWith("Pedida a la Tierra");
    ASSERT_FALSE(Asked.empty());
    Shoot("reto_ayuda", With({"EJEMPLO RESUELTO · CUADERNO", "Pista 2:", "Pedida a la Tierra.", "Tres intentos: ya puedes pedir ayuda."}, true));
}

TEST_P(SVlChallengePanelShot, TheCalibrationPlotFollowsTheSteps)
{
    const FVlChallengeInstance Instance = Start("curva_calibracion", EVlAcademicLevel::Cadete);
    // Measures the first and third standards but leaves out the second, so the first picture must
    // show a ticked step beside an open one.
    Tap(EKeys::Enter);
    SelectEntry(2);
    Tap(EKeys::Enter);
    Shoot("reto_calibracion_patrones", With({"✓ Medir el patrón de 0.1 mg/g", "· Medir el patrón de 1 mg/g", "log10 C (mg/g)", "mV"}));

    SelectEntry(1);
    Tap(EKeys::Enter);
    SelectEntry(3);
    Tap(EKeys::Enter);
    SelectEntry(4);
    Tap(EKeys::Enter);
    SelectAction(SVlChallengePanel::Check);
    Type("4,2");
    const std::array<double, 3> X = SVlCalibrationPlot::StandardLogConcentrations(Instance);
    const std::array<double, 3> Y = SVlCalibrationPlot::StandardPotentials(Instance);
    // Repeats the fit from the instance's own data, so the texts and pixels expected below follow
    // the challenge's values instead of fixed numbers.
    const FVlCalibrationFit Fit = VlChem::FitCalibrationLine(X, Y);
    const double SampleMv = Instance.Values.Get("muestra_mv", 0.0);
    const FVlImage Image = Shoot("reto_calibracion", With({VlString::Printf("pendiente %.1f mV/década · R² %.4f", Fit.Slope, Fit.R2),
                                                           VlString::Printf("muestra %.1f mV", SampleMv),
                                                           "✓ Medir la muestra de regolito"}));

    // The fitted line passes through the middle standard, drawn in the good-news colour, and the
    // sample's level runs across in the warning colour.
    const std::vector<std::shared_ptr<SVlCalibrationPlot>> Plots = PanelWidgets<SVlCalibrationPlot>();
    // The pixel checks below need a single plot; with none, front() would be undefined.
    ASSERT_EQ(Plots.size(), 1u);
    const std::optional<FGeometry> Plot = FSlateApplication::Get().FindWidgetGeometry(Plots.front());
    ASSERT_TRUE(Plot.has_value());
    const double W = Plot->GetLocalSize().X;
    const double H = Plot->GetLocalSize().Y;
    // These margins and the pixel insets in At mirror the plot's own scaling and have to change
    // with it. XLow lands 44 pixels from the left and XHigh 12 from the right; YLow lies 26 above
    // the bottom and YHigh 8 below the top, since pixels count downwards.
    const double XLow = *std::min_element(X.begin(), X.end()) - 0.3;
    const double XHigh = *std::max_element(X.begin(), X.end()) + 0.3;
    const double YLow = *std::min_element(Y.begin(), Y.end()) - 15;
    const double YHigh = *std::max_element(Y.begin(), Y.end()) + 15;
    auto At = [&](double Lx, double Mv) {
        return Plot->LocalToAbsolute({44 + (Lx - XLow) / (XHigh - XLow) * (W - 56), (H - 26) - (Mv - YLow) / (YHigh - YLow) * (H - 34)});
    };
    // Halfway between two standards only the line itself can be green, so a marker drawn on a
    // standard cannot pass for it.
    const double Between = (X[0] + X[1]) / 2;
    const FVector2D OnLine = At(Between, Fit.Slope * Between + Fit.Intercept);
    EXPECT_TRUE(AnyNear(Image, static_cast<int32_t>(OnLine.X), static_cast<int32_t>(OnLine.Y), 2,
                        [](const FColor& P) { return P.G > 150 && P.G > P.R + 30 && P.G > P.B + 30; }))
        << "the fitted line is not where it runs through the standards";
    // Near the axis, where no label covers it.
    const FVector2D OnSample = At(XLow + 0.1, SampleMv);
    EXPECT_TRUE(AnyNear(Image, static_cast<int32_t>(OnSample.X), static_cast<int32_t>(OnSample.Y), 2,
                        [](const FColor& P) { return P.R > 100 && P.R > P.B + 30; }))
        << "the sample's level is missing";
}

TEST_P(SVlChallengePanelShot, ALongCalibrationStillFitsAndShowsTheNewestNote)
{
    // The tallest answer area with feedback, hints and the worked example below it: in a short
    // window the notes scroll, showing their end, and the buttons stay in view.
    StartCalibrationWithNotes();
    // The example is expected to have three steps; the leading "3. " has to change if the number
    // of steps does.
    const std::string LastStep = "3. " + FirstWords(Education()->GetActiveVariant().Steps.back().ToString(), 3);
    Shoot("reto_calibracion_notas", With({"Comprobar", LastStep}, true));
    const FSlateWindowElementList& List = Client.GetViewport().GetInterfaceElements();
    for (const std::string& Text : {LastStep, std::string("Comprobar"), std::string("Intentos: 1 de 3")})
    {
        const std::vector<const FSlateDrawElement*> Found = List.FindTexts(Text);
        ASSERT_FALSE(Found.empty()) << Text;
        // A text scrolled away can still be among the drawn elements, so finding it is not enough.
        // Cutting its rectangle with its clip rectangle leaves the part on show, which must not be
        // empty.
        const FSlateRect Visible = Found.back()->Rect.IntersectionWith(Found.back()->ClipRect);
        EXPECT_FALSE(Visible.IsEmpty()) << "\"" << Text << "\" is scrolled out of view";
        EXPECT_LE(Visible.Bottom, static_cast<float>(GetParam().Height)) << Text;
    }
}
