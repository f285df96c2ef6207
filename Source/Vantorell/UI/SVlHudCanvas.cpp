/*
 * Draws the visor afresh on each paint from the display's public state and keeps nothing between
 * paints except a weak pointer to that display. OnPaint decides which blocks show and builds a
 * short-lived painter that fixes the size, the scale and the column edges once. Each block is then
 * a const method reading from both. Blocks stacked in a column pass a y coordinate along: one
 * returns where it ended and the next starts there, so longer text pushes the rest down. Layers
 * rather than call order keep cards and the veil above the instruments.
 */
#include "Vantorell/UI/SVlHudCanvas.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Render/DrawElement.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/UI/VlPaint.h"
#include "Vantorell/UI/VlStyle.h"
#include "Vantorell/World/VlBaseAntenna.h"

#include <algorithm>
#include <string>
#include <vector>

#define LOCTEXT_NAMESPACE "VlVisor"

namespace
{
constexpr FLinearColor TextColour(0.93f, 0.91f, 0.87f, 1.0f);
constexpr FLinearColor Accent(0.48f, 0.84f, 1.0f, 1.0f);
constexpr FLinearColor Black(0.0f, 0.0f, 0.0f, 1.0f);
constexpr FLinearColor ReticleColour(0.93f, 0.91f, 0.87f, 0.45f);
constexpr FLinearColor ColumnRule(0.48f, 0.84f, 1.0f, 0.8f);

constexpr FLinearColor Dim(float Alpha = 0.85f)
{
    return FLinearColor(0.7f, 0.7f, 0.68f, Alpha);
}

// Replaces the alpha instead of multiplying it, so a caller that wants to weaken a colour passes
// the product itself, as Aiming does with Aim.A * 0.8f.
constexpr FLinearColor WithAlpha(const FLinearColor& Colour, float Alpha)
{
    return FLinearColor(Colour.R, Colour.G, Colour.B, Alpha);
}

// The layers of one paint above the canvas's own: the instruments draw on 0 and 1, the dimming of
// a card on 4, the card or menu column on 6 and 7, the fade-in veil on 8.
constexpr int32_t CardDimLayer = 4;
// Must stay above CardDimLayer: the column's dark panel is drawn on that layer after the text, and
// only the higher layer keeps the text in front.
constexpr int32_t CardColumnLayer = 6;
// Highest of all, so the veil also covers an open card or the pause menu.
constexpr int32_t FadeLayer = 8;
// One more than FadeLayer. OnPaint adds it to the incoming layer for its return value, so a new
// layer above the veil has to raise it too.
constexpr int32_t LayersUsed = 9;
constexpr int32_t SplashLayersUsed = 2;

// Reference height of the layout and its smallest scale.
constexpr float ReferenceHeight = 900.0f;
constexpr float MinScale = 0.5f;
// The small print (limits, data sources) stays readable on smaller screens: no text is drawn below
// this size, whatever S.
constexpr float MinFontSize = 8.0f;

// Everything a paint lays out with: the viewport in local units and the scale S. Positions given
// in S units go through U(); fractions of the width or height do not.
struct FVisorPainter
{
    // A reference, not a copy: the painter lives on OnPaint's stack and must not outlive that
    // call.
    const AVlHUD& Hud;
    // Starts with scale 1 because the height has not been read yet; the constructor body puts in
    // the real scale.
    FVlPaintContext Base;
    float W;
    float H;
    float S;
    float M;  // margin
    float PX; // left edge of the instrument column
    float RX; // its right edge
    float CX;
    float CY;

    FVisorPainter(const AVlHUD& InHud, const FGeometry& Geometry, FSlateWindowElementList& List, int32_t LayerId)
        : Hud(InHud), Base{Geometry, List, LayerId, 1.0f}
    {
        // The order matters here: S comes from H, and U() multiplies by S, so M, PX and RX can
        // only be worked out after it. In a 1600 by 900 viewport S is 1, M is 34, PX is 1266 and
        // RX is 1566.
        W = static_cast<float>(Geometry.GetLocalSize().X);
        H = static_cast<float>(Geometry.GetLocalSize().Y);
        S = SVlHudCanvas::ScaleForHeight(H);
        Base.Scale = S;
        M = U(34);
        PX = W - M - U(300);
        RX = W - M;
        CX = W / 2.0f;
        CY = H / 2.0f;
    }

    // Turns layout units into local units: at S = 0.8, U(300) is 240.
    float U(float Units) const { return Units * S; }

    // Writes into the same element list as Base, only at a higher layer, and carries S so that
    // scaled drawing matches.
    FVlPaintContext OnLayer(int32_t Offset) const { return FVlPaintContext{Base.Geometry, Base.ElementList, Base.LayerId + Offset, S}; }

    FSlateFontInfo Font(const char* Face, float Size, int32_t LetterSpacing = 0) const
    {
        // Size is in layout units and is scaled here, so callers must not wrap it in U(). At S =
        // 0.5 a size of 13 would come to 6.5 and is raised to 8, while 17 gives 8.5 and stays.
        FSlateFontInfo Info = VlStyle::GetFont(Face, std::max(Size * S, MinFontSize));
        Info.LetterSpacing = LetterSpacing;
        return Info;
    }

    // X is the left edge, the centre or the right edge of the text according to Align. Without a
    // Context the text goes on the base layer; cards pass their own. The result is the drawn
    // height, which Column needs to size its panel.
    float Text(float X, float Y, std::string_view String, const FSlateFontInfo& Info, const FLinearColor& Colour,
               EVlTextAlign Align = EVlTextAlign::Left, const FVlPaintContext* Context = nullptr) const
    {
        return VlPaint::DrawText(Context != nullptr ? *Context : Base, X, Y, String, Info, Colour, Align);
    }

    // Returns the height the lines took, which callers add to their running y. Text beyond
    // MaxLines does not count; callers that want no practical limit pass 99.
    float Wrapped(float X, float Y, std::string_view String, const FSlateFontInfo& Info, const FLinearColor& Colour,
                  float Width, int32_t MaxLines, EVlTextAlign Align = EVlTextAlign::Left,
                  const FVlPaintContext* Context = nullptr) const
    {
        return VlPaint::DrawWrappedText(Context != nullptr ? *Context : Base, X, Y, String, Info, Colour, Align, Width,
                                        MaxLines);
    }

    void FullBox(const FVlPaintContext& Context, const FLinearColor& Colour) const
    {
        VlPaint::DrawBox(Context, 0, 0, W, H, Colour);
    }

    // A thin track the whole width and a fill of Fraction, 2 units high.
    void Gauge(float X, float Y, float Width, float Fraction, const FLinearColor& Colour) const
    {
        // The track never gets thinner than one local unit, so it does not fade out at small
        // scales.
        VlPaint::DrawBox(Base, X, Y, Width, std::max(S, 1.0f), VlPaint::Faint);
        // The fill is 2 units high over a track of 1, so lifting it by half a unit centres it. The
        // clamp keeps a dose above its limit from running past the end of the track.
        VlPaint::DrawBox(Base, X, Y - U(0.5f), std::clamp(Fraction, 0.0f, 1.0f) * Width, U(2), Colour);
    }

    // A small upper-cased heading of the instrument column and the left blocks.
    void Heading(float X, float Y, const FText& Label, int32_t LetterSpacing, const FLinearColor& Colour) const
    {
        Text(X, Y, VlPaint::ToUpperString(Label), Font("Regular", 8.5f, LetterSpacing), Colour);
    }

    void Splash() const;
    void Contemplation() const;
    void Clock() const;
    // Each returns where the next block may start.
    float DoseAndLink() const;
    float Weather(float Y) const;
    void AntennaBlock(float Y) const;
    float Objective() const;
    void InFlight(float Y) const;
    void Rover() const;
    void Aiming() const;
    void Reticle() const;
    void Subtitles() const;
    void Toast() const;
    void CardsAndPause() const;
    // The column of a card or of the pause menu.
    void Column(bool bPaused) const;
    void Fade() const;
};

void FVisorPainter::Splash() const
{
    FullBox(Base, Black);
    const float Y = 0.44f * H;
    Text(CX, Y, "VISOR DE TELEPRESENCIA", Font("Light", 13, 380), Accent, EVlTextAlign::Center);
    Text(CX, Y + U(30), LOCTEXT("VisorSub", "DIZADEZID en órbita → REVU en Redaved Planitia").ToString(), Font("Light", 11),
         Dim(), EVlTextAlign::Center);
    VlPaint::DrawLine(Base, CX - U(120), Y + U(58), CX + U(120), Y + U(58), VlPaint::Faint, 1);
    Text(CX, Y + U(72), LOCTEXT("VisorKey", "Pulsa E (A en el mando) para enlazar con las cámaras de REVU").ToString(),
         Font("Regular", 12), TextColour, EVlTextAlign::Center);
}

void FVisorPainter::Contemplation() const
{
    Text(W - M, H - M - U(14), LOCTEXT("Contemplate", "Espacio · seguir").ToString(), Font("Light", 9, 120), Dim(0.51f),
         EVlTextAlign::Right);
}

void FVisorPainter::Clock() const
{
    Text(M, M, Hud.ClockText.ToString(), Font("Regular", 13, 60), TextColour);
    Text(M, M + U(22), Hud.ChapterTitle.ToString(), Font("Light", 10, 80), Dim());
}

// Any mode other than the two named ones gets the warning colour, including a mode added later.
FLinearColor LinkColour(EVlLinkMode Mode)
{
    switch (Mode)
    {
    case EVlLinkMode::Directo:
        return VlStyle::Positive;
    case EVlLinkMode::Rele:
        return Accent;
    default:
        return VlStyle::Warning;
    }
}

// Fixed offsets, not measured text, place these lines, so the result depends only on the scale: at
// S = 1 the gauge is at 73, the link value at 114, its bar at 138, and the next block starts at
// 168. The challenge panel reserves ClearanceAtFullSize for these readings, so a change in their
// height concerns that constant too.
float FVisorPainter::DoseAndLink() const
{
    Heading(PX, M, FText::Format(LOCTEXT("DoseLabel", "Dosis acumulada · {0}"), Hud.DoseCrewName), 160, Dim());
    // A limit of zero or less gives ratio 0, which avoids the division and leaves an empty gauge
    // in the plain colour.
    const double Ratio = Hud.DoseLimitMSv > 0.0 ? Hud.DoseMSv / Hud.DoseLimitMSv : 0.0;
    // Uses the ratio before the gauge clamps it. With a limit of 600, a dose of 480 is still
    // plain, 540 is a warning and 600 is already danger.
    const FLinearColor DoseColour = Ratio >= 1.0 ? VlStyle::Danger : (Ratio > 0.8 ? VlStyle::Warning : TextColour);
    Text(PX, M + U(15), VlString::Printf("%.1f mSv", Hud.DoseMSv), Font("Regular", 14), DoseColour);
    FNumberFormattingOptions TwoDecimals;
    TwoDecimals.SetMinimumFractionalDigits(2).SetMaximumFractionalDigits(2);
    Text(RX, M + U(20),
         FText::Format(LOCTEXT("DoseRate", "{0} mSv/día · {1}"), FText::AsNumber(Hud.DoseRateMSvPerDay, &TwoDecimals),
                       Hud.DoseLocationText)
             .ToString(),
         Font("Light", 9), Dim(), EVlTextAlign::Right);
    const float Y0 = M + U(39);
    Gauge(PX, Y0, U(300), static_cast<float>(Ratio), DoseColour);
    Text(RX, Y0 + U(4), VlString::Printf("límite %.0f", Hud.DoseLimitMSv), Font("Light", 7.5f), Dim(0.595f),
         EVlTextAlign::Right);

    Heading(PX, Y0 + U(26), LOCTEXT("LinkLabel", "Enlace con la Tierra"), 160, Dim());
    const float Y1 = Y0 + U(41);
    const FLinearColor Link = LinkColour(Hud.LinkMode);
    Text(PX, Y1, VlPaint::ToUpperString(Hud.LinkModeText), Font("Regular", 14, 40), Link);
    Text(RX, Y1 + U(5), VlString::Printf("%.1f min · %.0f %%", Hud.LightDelayMinutes, Hud.SignalQuality * 100.0),
         Font("Light", 9), Dim(), EVlTextAlign::Right);
    const float Y2 = Y1 + U(24);
    VlPaint::DrawBar(Base, PX, Y2, U(300), static_cast<float>(Hud.SignalQuality), Link, 2);
    // Without a data rate the line is left out but its room stays, so the blocks below do not jump
    // when the link comes and goes.
    if (Hud.DataRateKbps > 0.0)
    {
        Text(RX, Y2 + U(4), VlString::Printf("%.0f kbit/s", Hud.DataRateKbps), Font("Light", 7.5f), Dim(0.595f),
             EVlTextAlign::Right);
    }
    return Y2 + U(30);
}

// Starts at the y that DoseAndLink returned. Each text moves Y by its real height, and the limits
// of 2, 4 and 2 lines bound how far the block can push the antenna block down.
float FVisorPainter::Weather(float Y3) const
{
    VlPaint::DrawLine(Base, PX, Y3, RX, Y3, VlPaint::Faint, 1);
    Heading(PX, Y3 + U(8), LOCTEXT("WeatherLabel", "Clima espacial"), 160, Dim());
    float Y = Y3 + U(23);
    Y += Wrapped(PX, Y, Hud.WeatherHeadline.ToString(), Font("Regular", 11),
                 Hud.bWeatherAlert ? VlStyle::Warning : TextColour, U(300), 2);
    Y += U(2);
    Y += Wrapped(PX, Y, Hud.WeatherDetail.ToString(), Font("Light", 9), Dim(), U(300), 4);
    Y += U(4);
    Y += Wrapped(PX, Y, Hud.WeatherSource.ToString(), Font("Light", 7.5f, 60), Dim(0.51f), U(300), 2);
    // The bare end of the last text; AntennaBlock adds its own gap, so none is included here.
    return Y;
}

void FVisorPainter::AntennaBlock(float SourceEnd) const
{
    // The display holds the stage as a plain number. Only two stages have a reading here, and only
    // near the antenna; after this test, a stage that is not Lastre can only be Izar.
    const auto Stage = static_cast<EVlAntennaStage>(Hud.AntennaStage);
    if (!Hud.bNearAntenna || (Stage != EVlAntennaStage::Lastre && Stage != EVlAntennaStage::Izar))
    {
        return;
    }
    const float Y4 = SourceEnd + U(18);
    VlPaint::DrawLine(Base, PX, Y4, RX, Y4, VlPaint::Faint, 1);
    const float Y5 = Y4 + U(8);
    if (Stage == EVlAntennaStage::Lastre)
    {
        Heading(PX, Y5, LOCTEXT("Ballast", "Lastre del mástil"), 160, Dim());
        Text(RX, Y5 - U(2), VlString::Printf("%.0f / %.0f kg", Hud.BallastKg, Hud.BallastTargetKg), Font("Regular", 11),
             TextColour, EVlTextAlign::Right);
        // A target of zero shows an empty bar instead of dividing by zero.
        const double Fraction = Hud.BallastTargetKg > 0.0 ? Hud.BallastKg / Hud.BallastTargetKg : 0.0;
        VlPaint::DrawBar(Base, PX, Y5 + U(20), U(300), static_cast<float>(Fraction), Accent, 2);
        Wrapped(PX, Y5 + U(26),
                LOCTEXT("BallastNote", "Cada kilo de regolito es un kilo que no viaja desde la Tierra.").ToString(),
                Font("Light", 8), Dim(0.68f), U(300), 3);
        return;
    }
    // Below one degree counts as upright, and the reading and its bar change colour together.
    const bool bUpright = Hud.MastTiltDeg < 1.0f;
    Heading(PX, Y5, LOCTEXT("Vertical", "Verticalidad del mástil"), 160, Dim());
    Text(RX, Y5 - U(2), VlString::Printf("%.1f°", Hud.MastTiltDeg), Font("Regular", 11),
         bUpright ? VlStyle::Positive : TextColour, EVlTextAlign::Right);
    // The bar fills as the mast rises: 90° of tilt gives 0, 45° gives 0.5 and 0° gives a full bar.
    VlPaint::DrawBar(Base, PX, Y5 + U(20), U(300), 1.0f - Hud.MastTiltDeg / 90.0f,
                     bUpright ? VlStyle::Positive : VlStyle::Warning, 2);
}

// Returns the start of the messages in flight. With no objective shown that is the objective's own
// heading position, so the messages move up into its place.
float FVisorPainter::Objective() const
{
    if (!Hud.bObjectiveShown)
    {
        return U(120);
    }
    VlPaint::DrawBox(Base, M, U(122), U(2), U(14), Accent);
    Heading(M + U(10), U(120), LOCTEXT("Step", "Paso"), 220, Accent);
    float Y = U(140);
    Y += Wrapped(M, Y, Hud.ObjectiveText.ToString(), Font("Regular", 15), TextColour, U(430), 99);
    // Both tests are needed: an empty guide would otherwise still add its gap of 4 units.
    if (Hud.bGuideShown && !Hud.GuideText.IsEmpty())
    {
        Y += U(4);
        Y += Wrapped(M, Y, Hud.GuideText.ToString(), Font("Light", 11.5f), Dim(), U(430), 99);
    }
    return Y + U(16);
}

void FVisorPainter::InFlight(float Y) const
{
    if (Hud.InFlightLines.empty())
    {
        return;
    }
    Heading(M, Y, LOCTEXT("InFlight", "Mensajes en vuelo"), 220, Dim());
    Y += U(16);
    const FSlateFontInfo LineFont = Font("Regular", 11.5f);
    for (const FText& Line : Hud.InFlightLines)
    {
        // Every message moves the next by its wrapped height plus 2 units; there is no limit to
        // how far the list may grow down.
        Y += Wrapped(M, Y, Line.ToString(), LineFont, Accent, U(430), 99) + U(2);
    }
}

void FVisorPainter::Rover() const
{
    if (!Hud.bRevuPresent)
    {
        return;
    }
    // Anchored to the bottom edge, unlike the blocks above it. At 900 high and S = 1 it starts at
    // 820 and its gauge lies at 858, just above the margin at 866.
    const float YA = H - M - U(46);
    VlPaint::DrawBox(Base, M, YA + U(4), U(7), U(7), Hud.RevuMoodColor);
    // An empty text fills the second placeholder in the normal view, so one format serves both
    // cases.
    const FText Exterior = Hud.bRevuExteriorView ? LOCTEXT("Ext", " · vista exterior") : FText();
    Heading(M + U(14), YA, FText::Format(LOCTEXT("RevuLabel", "REVU · {0}{1}"), Hud.RevuMoodText, Exterior), 160, Dim());
    const float Fraction = Hud.RevuEnergyFraction;
    // The lower bounds are inclusive: 25 % is still plain, 10 % is a warning and 9 % is danger.
    // The text and the gauge share the colour.
    const FLinearColor Energy = Fraction >= 0.25f ? TextColour : (Fraction >= 0.1f ? VlStyle::Warning : VlStyle::Danger);
    const FSlateFontInfo LineFont = Font("Regular", 10.5f);
    Text(M, YA + U(16),
         VlString::Printf("ENERGÍA %.0f %%  ·  %.1f kWh  ·  %.2f kW", Fraction * 100.0, Hud.RevuEnergyKWh, Hud.RevuPowerKW),
         LineFont, Energy);
    Text(M + U(300), YA + U(16), VlString::Printf("INCLINACIÓN %.1f°  ·  %.2f m/s", Hud.RevuTiltDeg, Hud.RevuSpeedMps),
         LineFont, Hud.RevuTiltDeg > 20.0f ? VlStyle::Warning : TextColour);
    Gauge(M, YA + U(38), U(240), Fraction, Energy);
}

void FVisorPainter::Aiming() const
{
    // One colour for the ring, its marks, the percentage and the bar, so a locked link changes
    // them all together.
    const FLinearColor Aim = Hud.bLinkLocked ? VlStyle::Positive : Accent;
    VlPaint::DrawCircle(Base, CX, CY, U(46), 48, WithAlpha(Aim, Aim.A * 0.8f), 1);
    VlPaint::DrawLine(Base, CX - U(60), CY, CX - U(50), CY, Aim, 1);
    VlPaint::DrawLine(Base, CX + U(50), CY, CX + U(60), CY, Aim, 1);
    VlPaint::DrawLine(Base, CX, CY - U(60), CX, CY - U(50), Aim, 1);
    VlPaint::DrawLine(Base, CX, CY + U(50), CX, CY + U(60), Aim, 1);
    // Zero padding keeps the number of characters steady while the antenna turns, so the centred
    // line hardly shifts: 7.5 reads 007.50 as azimuth and 07.50 as elevation.
    Text(CX, CY + U(86), VlString::Printf("ACIMUT %06.2f°      ELEVACIÓN %05.2f°", Hud.AimAzimuthDeg, Hud.AimElevationDeg),
         Font("Regular", 14, 40), TextColour, EVlTextAlign::Center);
    const float YS = CY + U(116);
    Heading(CX - U(190), YS, LOCTEXT("Signal", "Señal"), 200, Dim());
    Text(CX + U(190), YS, VlString::Printf("%.0f %%", Hud.AimSignalQuality * 100.0), Font("Regular", 10), Aim,
         EVlTextAlign::Right);
    const float YB = YS + U(18);
    VlPaint::DrawBox(Base, CX - U(190), YB, U(380), std::max(S, 1.0f), VlPaint::Faint);
    // The same centring as in Gauge, with a fill of 4 units over a track of 1, hence the lift of
    // 1.5. The quality is a fraction from 0 to 1 and is clamped to keep the fill inside the 380
    // units.
    VlPaint::DrawBox(Base, CX - U(190), YB - U(1.5f), std::clamp(static_cast<float>(Hud.AimSignalQuality), 0.0f, 1.0f) * U(380),
                     U(4), Aim);
    // Marks each tenth of the bar, 38 units apart; the two ends get none.
    for (int32_t Tick = 1; Tick <= 9; ++Tick)
    {
        VlPaint::DrawBox(Base, CX - U(190) + U(38) * static_cast<float>(Tick), YB - U(3), U(1), U(2), VlPaint::Faint);
    }
    float Y = YB + U(12);
    if (Hud.bShowAimNumbers)
    {
        Text(CX, Y, VlString::Printf("error de apuntado %.2f°  ·  haz %.2f°", Hud.PointingErrorDeg, Hud.BeamWidthDeg),
             Font("Light", 10), Dim(), EVlTextAlign::Center);
        // Moves on only when the numbers were drawn, so the lines below close up without them.
        Y += U(18);
    }
    if (Hud.bLinkLocked)
    {
        Text(CX, Y, LOCTEXT("Locked", "ENLACE SOSTENIDO").ToString(), Font("Regular", 10.5f, 200), VlStyle::Positive,
             EVlTextAlign::Center);
    }
    else
    {
        Text(CX, Y, LOCTEXT("Search", "Busca el lucero azul sobre el alba").ToString(), Font("Regular", 10.5f), Dim(),
             EVlTextAlign::Center);
    }
    Text(CX, Y + U(22),
         LOCTEXT("AimKeys", "A/D acimut  ·  W/S elevación  ·  Mayús ajuste fino  ·  E salir").ToString(), Font("Light", 9),
         Dim(0.6375f), EVlTextAlign::Center);
}

void FVisorPainter::Reticle() const
{
    VlPaint::DrawLine(Base, CX - U(9), CY, CX - U(4), CY, ReticleColour, 1);
    VlPaint::DrawLine(Base, CX + U(4), CY, CX + U(9), CY, ReticleColour, 1);
    VlPaint::DrawLine(Base, CX, CY - U(9), CX, CY - U(4), ReticleColour, 1);
    VlPaint::DrawLine(Base, CX, CY + U(4), CX, CY + U(9), ReticleColour, 1);
    if (Hud.FocusPrompt.IsEmpty())
    {
        return;
    }
    const std::string Key = Hud.bHoldRequired ? "MANTÉN E" : "E";
    const FSlateFontInfo KeyFont = Font("Bold", 9, 160);
    const FSlateFontInfo PromptFont = Font("Regular", 12.5f);
    const std::string& Prompt = Hud.FocusPrompt.ToString();
    // Key and prompt use different fonts, so each is measured alone and the pair is centred as one
    // line. At S = 1, a key 10 wide and a prompt 100 wide make 122 with the gap, so the line
    // starts 61 left of the centre and the divider stands halfway through the gap.
    const float KeyWidth = static_cast<float>(VlPaint::MeasureText(Key, KeyFont).X);
    const float PromptWidth = static_cast<float>(VlPaint::MeasureText(Prompt, PromptFont).X);
    const float LineWidth = KeyWidth + U(12) + PromptWidth;
    const float X0 = CX - LineWidth / 2.0f;
    const float YP = CY + U(34);
    Text(X0, YP + U(3), Key, KeyFont, Accent);
    VlPaint::DrawLine(Base, X0 + KeyWidth + U(6), YP + U(2), X0 + KeyWidth + U(6), YP + U(16), VlPaint::Faint, 1);
    Text(X0 + KeyWidth + U(12), YP, Prompt, PromptFont, TextColour);
    if (Hud.bHoldRequired)
    {
        // Spans the key and the prompt together, and shows even before the hold begins.
        VlPaint::DrawBar(Base, X0, YP + U(24), LineWidth, Hud.HoldProgress, Accent, 2);
    }
}

void FVisorPainter::Subtitles() const
{
    if (!Hud.bSubtitleShown)
    {
        return;
    }
    Text(CX, H - U(150), VlPaint::ToUpperString(Hud.SubtitleSpeaker), Font("Regular", 9, 220), Accent, EVlTextAlign::Center);
    // The subtitle scale enlarges only this text. Its top stays fixed, so larger or longer
    // subtitles grow down towards the bottom edge, up to three lines.
    Wrapped(CX, H - U(132), Hud.SubtitleText.ToString(), Font("Regular", 15.0f * GetSubtitleScale()), TextColour, U(860), 3,
            EVlTextAlign::Center);
}

void FVisorPainter::Toast() const
{
    // Skips the text once it is too faint to see, at the end of its fade.
    if (Hud.ToastAlpha <= 0.01f)
    {
        return;
    }
    Text(CX, U(72), Hud.ToastText.ToString(), Font("Regular", 10.5f, 80), WithAlpha(Accent, Hud.ToastAlpha),
         EVlTextAlign::Center);
}

void FVisorPainter::CardsAndPause() const
{
    const bool bPaused = Hud.IsPauseMenuOpen();
    const FVlPaintContext Dimming = OnLayer(CardDimLayer);
    // While paused, the card is treated as none, so the pause menu replaces whatever card is open
    // and the two never share the column.
    switch (bPaused ? EVlHudCard::Ninguna : Hud.Card)
    {
    case EVlHudCard::Estacion:
        FullBox(Dimming, WithAlpha(Black, 0.25f));
        return;
    case EVlHudCard::Cuaderno:
    case EVlHudCard::Tablero:
    case EVlHudCard::Final:
        // Drawn by their own widgets above the canvas; the visor only dims behind them.
        FullBox(Dimming, WithAlpha(Black, 0.62f));
        return;
    case EVlHudCard::Ninguna:
        // Reaching this case has two meanings: no card at all, where nothing is drawn, or the
        // pause menu, which goes on to the column below.
        if (!bPaused)
        {
            return;
        }
        break;
    default:
        break;
    }
    FullBox(Dimming, WithAlpha(Black, 0.62f));
    Column(bPaused);
}

void FVisorPainter::Column(bool bPaused) const
{
    const FVlPaintContext Layer = OnLayer(CardColumnLayer);
    const float X = CX - U(380);
    const float Width = U(760);
    // At 900 high the pause menu starts at 72 and a card at 198. These are fractions of the
    // height, so U() does not apply.
    const float Top = (bPaused ? 0.08f : 0.22f) * H;
    VlPaint::DrawLine(Layer, X, Top, X + Width, Top, ColumnRule, 1);

    FText Title;
    FText Footer;
    std::vector<FText> Lines;
    if (bPaused)
    {
        Title = LOCTEXT("PauseTitle", "Pausa");
        Footer = LOCTEXT("PauseFooter", "↑↓ elegir  ·  ←→ cambiar  ·  Intro aceptar  ·  Esc seguir");
    }
    else
    {
        // Fills Title and Footer as well as returning the lines, so it has to run before either is
        // drawn.
        Lines = Hud.BuildCardText(Title, Footer);
    }
    Text(X, Top + U(16), VlPaint::ToUpperString(Title), Font("Light", 17, 260), TextColour, EVlTextAlign::Left, &Layer);

    float Y = Top + U(56);
    if (bPaused)
    {
        const FSlateFontInfo Selected = Font("Regular", 12.5f);
        const FSlateFontInfo Other = Font("Light", 12.5f);
        const std::vector<FText> Rows = Hud.GetPauseMenuRows();
        for (size_t Row = 0; Row < Rows.size(); ++Row)
        {
            // The selected row differs in face, colour and the marker at its left, but not in
            // size, so rows keep their even step of 25 units. A PauseRow outside the list marks
            // none.
            if (static_cast<int32_t>(Row) == Hud.PauseRow)
            {
                Text(X, Y, Rows[Row].ToString(), Selected, TextColour, EVlTextAlign::Left, &Layer);
                VlPaint::DrawBox(Layer, X - U(14), Y + U(5), U(3), U(14), Accent);
            }
            else
            {
                Text(X, Y, Rows[Row].ToString(), Other, Dim(), EVlTextAlign::Left, &Layer);
            }
            Y += U(25);
        }
        Y += U(10);
        Y += Wrapped(X, Y,
                     LOCTEXT("Controls",
                             "REVU: W/S avanzar · A/D girar (frena las orugas de un lado) · ratón: mástil · V vista "
                             "exterior. Vavad: WASD caminar · ratón mirar. Siempre: E interactuar (pulsar o mantener) · H "
                             "ayuda · N Cuaderno · B comunicaciones · Espacio saltar · P/Esc pausa. Mando: palancas, A, Y, "
                             "cruceta, Vista y Menú.")
                         .ToString(),
                     Font("Light", 10), Dim(), Width, 99, EVlTextAlign::Left, &Layer);
    }
    else
    {
        const FSlateFontInfo LineFont = Font("Light", 13);
        for (size_t Line = 0; Line < Lines.size(); ++Line)
        {
            Y += Wrapped(X, Y, Lines[Line].ToString(), LineFont, TextColour, Width, 99, EVlTextAlign::Left, &Layer);
            // The gap goes between lines only, so the distance to the closing rule is the same for
            // any number of lines.
            if (Line + 1 < Lines.size())
            {
                Y += U(8);
            }
        }
    }
    Y += U(18);
    VlPaint::DrawLine(Layer, X, Y, X + Width, Y, VlPaint::Faint, 1);
    const float FooterHeight = Text(X, Y + U(10), Footer.ToString(), Font("Light", 9.5f, 60), Dim(), EVlTextAlign::Left, &Layer);

    // A dark panel under the column, so the dimmed instruments behind it do not show through its
    // lines.
    const float Pad = U(28);
    // Comes last because its height is known only once the footer is drawn. It runs from one pad
    // above Top to one pad below the footer: with S = 1, Top 198, Y 400 and a footer 12 high, that
    // is 400 + 10 + 12 - 198 + 56 = 280.
    FSlateDrawElement::MakeBox(Base.ElementList, Base.LayerId + CardDimLayer,
                               Base.Geometry.ToPaintRect(FVector2D(X - Pad, Top - Pad),
                                                         FVector2D(Width + 2 * Pad, Y + U(10) + FooterHeight - Top + 2 * Pad)),
                               VlStyle::GetPanelBrush());
}

void FVisorPainter::Fade() const
{
    // VisorFade runs towards 1 as the picture appears: 0.25 leaves a veil of 0.75, and from 1 on
    // nothing is drawn.
    if (Hud.VisorFade < 1.0f)
    {
        FullBox(OnLayer(FadeLayer), WithAlpha(Black, 1.0f - Hud.VisorFade));
    }
}
} // namespace

void SVlHudCanvas::Construct(const FArguments& Args)
{
    HUD = Args.HUD;
    // The canvas covers the view, so it must let the mouse through to the widgets and the game
    // beneath it.
    SetVisibility(EVisibility::HitTestInvisible);
}

float SVlHudCanvas::ScaleForHeight(float Height)
{
    // 1080 gives 1.2 and 720 gives 0.8. Below 450 the scale stays at 0.5, so the layout stops
    // shrinking and takes a larger share of the height.
    return std::max(Height / ReferenceHeight, MinScale);
}

int32_t SVlHudCanvas::OnPaint(const FGeometry& AllottedGeometry, const FSlateRect& /*ClipRect*/,
                              FSlateWindowElementList& OutElements, int32_t LayerId, bool /*bParentEnabled*/) const
{
    // The pointer is weak, so the display may be gone while the widget still paints. Then, or
    // before its visor data is valid, nothing is drawn and the layer goes back unchanged.
    const AVlHUD* Hud = HUD.Get();
    if (Hud == nullptr || !Hud->bVisorValid)
    {
        return LayerId;
    }
    const FVisorPainter Painter(*Hud, AllottedGeometry, OutElements, LayerId);

    // The splash and the contemplation hint stand alone; the pause menu still shows over them, as
    // the game can be paused there and the menu is the only way back.
    if (!Hud->bVisorOn || Hud->bContemplating)
    {
        if (!Hud->bVisorOn)
        {
            Painter.Splash();
        }
        else
        {
            Painter.Contemplation();
        }
        // Called only when paused, so an open card does not show over the splash or the
        // contemplation hint. The menu uses the high layers, hence the larger return value.
        if (Hud->IsPauseMenuOpen())
        {
            Painter.CardsAndPause();
            return LayerId + LayersUsed;
        }
        return LayerId + SplashLayersUsed;
    }

    Painter.Clock();
    const float WeatherTop = Painter.DoseAndLink();
    // The challenge panel stands over the lower part of the column while it shows.
    if (!Hud->IsChallengePanelVisible())
    {
        // The inner call draws first and its result places the outer one. The antenna reading
        // depends on where the weather text ends, so both are hidden together.
        Painter.AntennaBlock(Painter.Weather(WeatherTop));
    }
    Painter.InFlight(Painter.Objective());
    Painter.Rover();
    // Both are drawn around the centre of the view, so only one of them may show.
    if (Hud->bAimMode)
    {
        Painter.Aiming();
    }
    else
    {
        Painter.Reticle();
    }
    Painter.Subtitles();
    Painter.Toast();
    Painter.CardsAndPause();
    Painter.Fade();
    return LayerId + LayersUsed;
}
