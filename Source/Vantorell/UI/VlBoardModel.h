#pragma once

// VlBoardModel: the display records built from the mission services. The habitat board (life
// support, radiation dose per person, energy, food, link with Earth) that the resource board paints
// and the final board reuses as its balance; the final board of chapter 24 with the player's
// decisions, what was learned and the data credits; and the recap of the transition card.
// Texts are in the namespace "VlTablero".
//
// Stateless: every call looks the services up through the game instance it is given (which may be
// null) and returns a new record; a missing service gives the neutral result, with no log line.
// The one effect on the game is that building the habitat board asks communications to recompute
// its link, which may raise its link-changed event. The resource board calls BuildHabitatBoard on
// every paint; the getters it reads are cheap. Game thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/UI/VlBoardRecords.h"

class UGameInstance;
class UVlResourceSubsystem;

namespace VlBoardModel
{
// The five groups, in order: "Soporte vital" (only with a row), radiation, energy, "Comida" (only
// with the food stock active) and the link (only with communications). Empty without the resource
// service or the clock.
FVlHabitatBoard BuildHabitatBoard(const UGameInstance* GameInstance);
// The standard row of a stock: value and unit, rates per sol with the signed net, fill from the
// capacity, sols left (only below 1e8) and one history value per closed sol.
FVlBoardRow FormatResourceRow(const UVlResourceSubsystem& Resources, EVlResource Resource, int32_t Decimals);
// Grouped, half to even, exactly Decimals fractional digits (0 for a negative count).
FText FormatNumber(double Value, int32_t Decimals);
// "▲" rising, "▼" falling, "■" otherwise.
FText TrendGlyph(EVlTrend Trend);
// "<group title> · <first row's label> <first row's value>" for each group that has a row.
std::vector<std::string> BuildBoardSummary(const UGameInstance* GameInstance);

// The habitat board's groups, the decisions and outcomes the story recorded, the learned page of
// each chapter at the player's level (Cadete without settings) and the credits.
FVlFinalBoard BuildFinalBoard(const UGameInstance* GameInstance);
// The ten lines of data credits, in order (the ninth is empty).
std::vector<FText> GetDataCredits();
// The four lines of the story so far, shown between chapter 12 and chapter 24.
std::vector<FText> GetStoryRecap();
} // namespace VlBoardModel
