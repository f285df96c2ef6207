#pragma once

// VlCap24Play: the play rules of chapter 24 at the habitat's stations. Which page a station offers
// now, with its prompt, title and highlight keys; the actions the player carries out there; the
// power buses with the battery's night rule; the greenhouse advanced sol by sol; the plan of the
// outside trip; and the skip-ahead that plays the chapter forward as a player would.
//
// Free functions, no state of their own: everything that lasts is a story value of the narrative
// service, a value of the resource service or the mission time, so a save restores it and a sol
// restart rolls it back. Every function that reads the game takes the game instance first (it may
// be null) and looks the services up on each call; a missing service gives the neutral result
// (None, false, 0, -1, an empty list or text) and nothing is logged. An action asked for outside
// its mission step is refused silently and changes nothing.
//
// The station actors ask for pages, prompts, titles and keys; the station panel and the display
// call the actions; the final board reads the constants and the story values; the game mode's jump
// to a beat calls SkipToBeat. Game thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/World/Habitat/VlCap24Records.h"

class UGameInstance;

namespace VlCap24Play
{
// ----- Stations and pages

// The twelve station ids in their fixed order; the level places one station actor per id.
std::vector<FName> GetStationIds();
// The station's title; an unknown id gives the id as text.
FText GetStationTitle(FName StationId);
// The highlight tags the station answers to (the guide's step tags); empty for an unknown id.
std::vector<FName> GetStationMeshKey(FName StationId);

bool IsChapter24(const UGameInstance* Game);
FName GetCurrentBeat(const UGameInstance* Game);
bool IsThreeSolsBeat(const UGameInstance* Game);
// The current step's action; None without a step, or once the step's completion flag is set.
FName GetCurrentAction(const UGameInstance* Game);
// An action id, "reto", "info", "esperar_mensaje", "avanzar", "buses", or None (idle).
FName GetStationPage(const UGameInstance* Game, FName StationId);
// What the interact key does here now; empty when the station is idle.
FText GetStationPrompt(const UGameInstance* Game, FName StationId);

// ----- Story values read back

// The member who goes out: the recorded choice, VavadRediv when there is none.
EVlCrew GetEvaCrew(const UGameInstance* Game);
int32_t GetPhotosTaken(const UGameInstance* Game);
int32_t GetPhotosRequired();
FText GetPhotoCaption(int32_t Index);
// The rover's log of the night; FaultyIndex receives the line that shows the cut.
std::vector<std::string> GetRevuLogLines(int32_t& FaultyIndex);
int32_t GetLogMisses(const UGameInstance* Game);
bool IsTraySown(const UGameInstance* Game, FName TrayId);
// Seconds until the message to Earth arrives; -1 when it is not in flight.
double GetSecondsUntilReply(const UGameInstance* Game);

// ----- Figures

const FVlCap24Constants& GetConstants();
// The regolith's perchlorate before washing, percent by mass (6 mg/g).
double GetInitialPerchloratePct();
// The washing plan for a number of washes (negative counts as none).
FVlWashResult ComputeWashes(int32_t Washes);

// ----- Station actions (each returns whether it was carried out)

// Mark the habitat board seen / the frost damage noted; no step required.
void MarkBoardSeen(UGameInstance* Game);
void MarkAutopsyDone(UGameInstance* Game);
// Step "abrir": the member walks out for the box. Advances the clock by the trip's hours (listeners
// run before this returns) and records the dose taken on the way.
bool FetchBox(UGameInstance* Game);
// Step "foto": one more photograph; returns how many are taken (0 to 3).
int32_t TakePhoto(UGameInstance* Game);
// Step "registro": true for the faulty line; any other line counts a miss.
bool PickLogLine(UGameInstance* Game, int32_t Index);
// Step "lavar": refused when the washes leave the soil toxic.
bool ChooseWashes(UGameInstance* Game, int32_t Washes);
// Step "sembrar": refused for a tray already sown.
bool SowTray(UGameInstance* Game, FName TrayId);
bool ConfirmPower(UGameInstance* Game);
bool SendMessage(UGameInstance* Game);
// While the message to Earth travels: advances the clock to just past its arrival. True only when
// the clock got there (a listener may stop the advance short of it).
bool WaitForReply(UGameInstance* Game);

// ----- Power buses

// The six loads of the bus panel, in panel order.
std::vector<FName> GetHabitatLoadIds();
// "A", "B", "C"; every index above 1 is C.
FText GetBusLabel(uint8_t Bus);
// 0 A, 1 B, 2 C: the stored choice, else from the load's priority.
uint8_t GetLoadBus(const UGameInstance* Game, FName LoadId);
bool IsLoadConnected(const UGameInstance* Game, FName LoadId);
void SetLoadConnected(UGameInstance* Game, FName LoadId, bool bConnected);
void AssignLoadToBus(UGameInstance* Game, FName LoadId, uint8_t Bus);
// Switches the habitat's loads as the bus plan and the hour say (bus C off while the Sun is down)
// and shares the reactor's output again. Only in chapter 24.
void ApplyBusPlan(UGameInstance* Game);
bool IsNight(const UGameInstance* Game);
std::vector<FVlBusPanelRow> GetBusPanelRows(const UGameInstance* Game);
// VURURIZ's share of its full load, kept within 0.1 .. 1.
void SetAlientoLoad(UGameInstance* Game, double Fraction);

// ----- Greenhouse sols

// One greenhouse sol, in steps of at most 15 minutes with the bus plan applied before each. A heater
// left cold at night plays the sol back to its start. Runs the whole sol inside this call.
FVlSolAdvanceResult AdvanceSol(UGameInstance* Game);
// Whole sols since the three-sol watch began, 0 to 3.
int32_t GetSolsSurvived(const UGameInstance* Game);
int32_t GetRestartCount(const UGameInstance* Game);

// ----- Outside trip

// One-way distance from the base to the cargo lander's pad, metres, from the site description
// (read once per process; 0 when it cannot be read).
double GetLandingDistance_m();
// Walking speed at a Froude number of 0.25 with 0.9 m legs, m/s.
double GetWalkSpeed(double Gravity_MPerS2);
FVlEvaPlan BuildEvaPlan(const UGameInstance* Game);
// Step "tablero_tareas": records who goes out and when; with bWait and a calm ahead, the clock
// first advances until the calm. False for a member who may not go out.
bool ChooseEva(UGameInstance* Game, EVlCrew Crew, bool bWait);

// ----- Skip-ahead

// Does the one thing a player would do now: end the line, answer the challenge, carry out the
// step's action (the least-dosed member goes out, three washes, the heater on bus A), live a
// greenhouse sol, wait for the message to Earth or for the link it needs, leave the sprout's
// contemplation. False when there was nothing to do.
bool AutoPlayStep(UGameInstance* Game);
// Plays until BeatId is current (None: until the chapter has finished), at most MaxSteps passes;
// true when it got there. Whole sols and the wait for the message run inside this call.
bool SkipToBeat(UGameInstance* Game, FName BeatId, int32_t MaxSteps);
} // namespace VlCap24Play
