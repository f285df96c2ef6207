/*
 * Looks up in a fixed table the cues and the loop that story flags and beats ask for, and turns
 * aiming error and distance into sound settings. No state is kept, so call order does not matter.
 */
#include "Vantorell/Audio/VlStorySounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace
{
constexpr std::array<std::pair<const char*, const char*>, 10> FlagCues = {{
    {"c12_visor_listo", "SFX_Radio_Abrir"},
    {"c12_tareas_espera", "REVU_Tarea_Completa"},
    {"c12_respuesta_vista", "SFX_Radio_Cerrar"},
    {"c24_autopsia_hecha", "SFX_Lab_Clic"},
    {"c24_salida_elegida", "SFX_Esclusa_Abrir"},
    {"c24_caja_abierta", "SFX_Lab_Clic"},
    {"c24_fotos_tomadas", "SFX_Esclusa_Cerrar"},
    {"c24_registro_revisado", "REVU_Triste"},
    {"c24_lavados_elegidos", "SFX_Agua_Gota"},
    {"c24_siembra_lista", "SFX_LED_Cultivo_Encender"},
}};
} // namespace

namespace VlStorySounds
{
FName GetFlagCue(FName Flag)
{
    for (const auto& [Name, Cue] : FlagCues)
    {
        if (Flag == FName(Name))
        {
            return FName(Cue);
        }
    }
    return NAME_None;
}

std::vector<FName> GetFlagCueNames()
{
    std::vector<FName> Names;
    for (const auto& [Name, Cue] : FlagCues)
    {
        Names.emplace_back(Name);
    }
    return Names;
}

FName GetBeatLoop(FName BeatId)
{
    return BeatId == FName("c24_07_lavar") ? FName("SFX_Agua_Lavado_Loop") : NAME_None;
}

FSignalToneParams GetSignalToneParams(double ErrorDeg)
{
    // Clamped to 0 .. 1. An error of 5.5 degrees gives 0.5, hence 7 beeps a second at -2.5
    // semitones.
    const double Closeness = std::clamp((10.0 - ErrorDeg) / 9.0, 0.0, 1.0);
    return {static_cast<float>(Closeness * 10.0 + 2.0), static_cast<float>(Closeness * 5.0 - 5.0)};
}

float MarsAirCutoffHz(double DistanceMeters)
{
    // The floor of 0.01 m keeps the division finite. X reaches zero at 300 m; beyond that pow
    // would get a negative base and return NaN, hence the early 20 Hz. At 1 m X is 2.99 and the
    // cut-off about 4300 Hz.
    const double X = 3.0 / std::max(DistanceMeters, 0.01) - 0.01;
    if (X <= 0.0)
    {
        return 20.0f;
    }
    // Exponent 10/17.
    const double Cutoff = 1000.0 * std::pow(4.0 * X, 0.5882352941176471);
    return static_cast<float>(std::clamp(Cutoff, 20.0, 20000.0));
}
} // namespace VlStorySounds
