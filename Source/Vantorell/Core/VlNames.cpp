/*
 * Defines the ids as FName objects, one per text, together with one angle that is computed at
 * start-up. The text is what an id is compared by, so a changed text no longer matches whatever
 * spells the old one, while a C++ name can change freely as long as the header follows.
 */
#include "Vantorell/Core/VlNames.h"

#include <cmath>

namespace VlNames
{
namespace Chapter
{
const FName Cap12("cap12");
const FName Cap24("cap24");
} // namespace Chapter

namespace Sound
{
const FName AmbMarteCalma("AMB_Marte_Calma_NASA_Loop");
const FName AmbHabitatZumbido("AMB_Habitat_Zumbido_Loop");
const FName MusTensionCapa("MUS_Tension_Capa");
const FName OrugasLento("SFX_REVU_Orugas_Lento_Loop");
const FName OrugasRapido("SFX_REVU_Orugas_Rapido_Loop");
const FName AntenaMotor("SFX_Antena_Motor_Loop");
const FName ReverbHabitat("VlHabitat");
} // namespace Sound

namespace Load
{
const FName SoporteVital("soporte_vital");
const FName Aliento("aliento");
const FName Agua("agua");
const FName Invernadero("invernadero");
const FName Calentador("calentador");
const FName Comunicaciones("comunicaciones");
const FName Forja("forja");
} // namespace Load

namespace Message
{
const FName AquiBaseRedaved("aqui_base_redaved");
const FName RespuestaControlCap12("respuesta_control_cap12");
} // namespace Message

namespace Challenge
{
const FName MarteSiDaDeComer("marte_si_da_de_comer");
const FName ErrorDeRevu("error_de_revu");
const FName CurvaCalibracion("curva_calibracion");
} // namespace Challenge

namespace Flag
{
const FName C12KitEntregado("c12_kit_entregado");
const FName C12LastreListo("c12_lastre_listo");
const FName C12MastilIzado("c12_mastil_izado");
const FName C12MensajeEnviado("c12_mensaje_enviado");
} // namespace Flag

namespace Beat
{
const FName ApuntarYEsperar("apuntar_y_esperar");
// The texts of these two carry 09 and 10, which the C++ names leave out; a comparison sees the
// text only.
const FName C24TresSoles("c24_09_tres_soles");
const FName C24Brote("c24_10_brote");
} // namespace Beat

namespace Station
{
const FName Microscopio("microscopio");
const FName Electrodo("electrodo");
const FName CamaraCultivoRevu("camara_cultivo_revu");
const FName TerminalRegistro("terminal_registro");
const FName EstacionLavado("estacion_lavado");
const FName CajaCamaraControl("caja_camara_control");
const FName CharolaRabano("charola_rabano");
const FName CharolaPapa("charola_papa");
const FName CuadroBuses("cuadro_buses");
const FName TableroRecursos("tablero_recursos");
const FName EscotillaA("escotilla_a");
const FName EscotillaB("escotilla_b");
} // namespace Station

const double RoverPoseOffsetDeg = std::atan2(0.1, 0.73) * 57.29577951308232;
} // namespace VlNames
