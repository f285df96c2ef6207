#pragma once

// Ids the code compares often, created once before main so comparisons cost a pointer. Being
// globals of another file, they are not for use from other static initialisers.

#include "Platform/Core/Name.h"

namespace VlNames
{
namespace Chapter
{
extern const FName Cap12;
extern const FName Cap24;
} // namespace Chapter

// Sounds the audio director looks for every frame, and the habitat reverb's tag.
namespace Sound
{
extern const FName AmbMarteCalma;
extern const FName AmbHabitatZumbido;
extern const FName MusTensionCapa;
extern const FName OrugasLento;
extern const FName OrugasRapido;
extern const FName AntenaMotor;
extern const FName ReverbHabitat;
} // namespace Sound

// Loads of the habitat's power grid.
namespace Load
{
extern const FName SoporteVital;
extern const FName Aliento;
extern const FName Agua;
extern const FName Invernadero;
extern const FName Calentador;
extern const FName Comunicaciones;
extern const FName Forja;
} // namespace Load

namespace Message
{
extern const FName AquiBaseRedaved;
extern const FName RespuestaControlCap12;
} // namespace Message

namespace Challenge
{
extern const FName MarteSiDaDeComer;
extern const FName ErrorDeRevu;
extern const FName CurvaCalibracion;
} // namespace Challenge

namespace Flag
{
extern const FName C12KitEntregado;
extern const FName C12LastreListo;
extern const FName C12MastilIzado;
extern const FName C12MensajeEnviado;
} // namespace Flag

namespace Beat
{
extern const FName ApuntarYEsperar;
extern const FName C24TresSoles;
extern const FName C24Brote;
} // namespace Beat

namespace Station
{
extern const FName Microscopio;
extern const FName Electrodo;
extern const FName CamaraCultivoRevu;
extern const FName TerminalRegistro;
extern const FName EstacionLavado;
extern const FName CajaCamaraControl;
extern const FName CharolaRabano;
extern const FName CharolaPapa;
extern const FName CuadroBuses;
extern const FName TableroRecursos;
extern const FName EscotillaA;
extern const FName EscotillaB;
} // namespace Station

// Angle offset of the rover's part poses: atan2(0.1, 0.73) in degrees, about 7.8002.
extern const double RoverPoseOffsetDeg;
} // namespace VlNames
