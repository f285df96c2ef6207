#pragma once

// The interface's one style: the three palette colours that follow the player's colour-blind
// setting, the font function, the two button styles, the panel and white brushes, and the subtitle
// scale kept in the machine user's settings ini.
//
// The palette is process-wide and read afresh at every paint; only ApplyColorBlindPalette changes
// it (the display, the main menu and every settings row call it). The styles and brushes are built
// on first use and never change. The colours that are not part of the palette (text, dim, accent,
// faint) belong to each widget. Game thread only.

#include "Platform/Fonts/SlateFontInfo.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/Render/SlateBrush.h"
#include "Platform/UI/ButtonStyle.h"
#include "Vantorell/Core/VlTypes.h"

namespace VlStyle
{
// Good news, a normal level, something done.
extern const FLinearColor& Positive;
// A warning level, something pending or picked up.
extern const FLinearColor& Warning;
// A critical or exhausted level.
extern const FLinearColor& Danger;

// The interface's family in Typeface ("Regular", "Light", "Bold") at Size rounded to the nearest
// whole point, halves up (10.5 gives 11).
FSlateFontInfo GetFont(const char* Typeface, float Size);

// Rounded boxes (corner radius 2, outline 1): white fill and outline at the given alphas while
// normal, the accent colour while hovered or pressed, a faint outline while disabled. The content
// moves down one unit while pressed.
FButtonStyle MakeButtonStyle(float OutlineAlpha, float FillAlpha);
// A rounded box tinted Fill with the same Radius on all corners and an Outline of OutlineWidth;
// it stretches to its widget.
FSlateBrush MakeRoundedBrush(const FLinearColor& Fill, float Radius, const FLinearColor& Outline, float OutlineWidth);

// An outlined button with no fill.
const FButtonStyle& GetButtonStyle();
// The entry under the keyboard or pad selection: a bright outline and a faint fill.
const FButtonStyle& GetSelectedButtonStyle();
// The dark translucent frame of the panels and the notebook.
const FSlateBrush& GetPanelBrush();
// Plain white, tinted by its users to fill rectangles, bars and backgrounds.
const FSlateBrush& GetWhiteBrush();
} // namespace VlStyle

// Sets the three palette colours to Mode's column; a value outside the enumeration gives the
// colours of Ninguno.
void ApplyColorBlindPalette(EVlColorBlindMode Mode);

// The subtitle scale of the user-settings ini ("/Script/Vantorell.Interfaz", "SubtitleScale"),
// clamped to [0.8, 1.6]; 1.0 when the key is missing or unreadable. Reads the file on each call.
float GetSubtitleScale();
// Clamps Scale to [0.8, 1.6] and writes it to the user-settings ini at once.
void SetSubtitleScale(float Scale);
