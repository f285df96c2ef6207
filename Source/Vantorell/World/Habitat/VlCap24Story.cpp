#include "Vantorell/World/Habitat/VlCap24Story.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Platform/Core/GameInstance.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

namespace VlCap24Story
{
const FName BoardSeen("c24_tablero_visto");
const FName AutopsyDone("c24_autopsia_hecha");
const FName EvaChosen("c24_salida_elegida");
const FName BoxOpened("c24_caja_abierta");
const FName PhotosTaken("c24_fotos_tomadas");
const FName LogReviewed("c24_registro_revisado");
const FName WashesChosen("c24_lavados_elegidos");
const FName SowingDone("c24_siembra_lista");
const FName PowerFixed("c24_potencia_fijada");
const FName MessageSent("c24_mensaje_enviado");
const FName Sprout("c24_brote");
const FName SkipContemplation("contemplar_saltar");
const FName Photos("c24_fotos");
const FName LogMisses("c24_registro_fallos");
const FName Washes("c24_lavados");
const FName EvaHours("c24_eva_horas");
const FName EvaDoseEstimate("c24_eva_dosis_estimada");
const FName EvaOxygen("c24_eva_o2_kg");
const FName EvaDoseTaken("c24_eva_dosis_real");
const FName Restarts("c24_reinicios");
const FName WatchStart("c24_tres_soles_inicio");
const FName WhoGoesOut("c24_quien_sale");
const FName When("c24_cuando");
const FName HeaterFinalBus("c24_bus_calentador_final");
const FName GoodNewsTag("marte_si_da_de_comer");

namespace Action
{
const FName Tablero("tablero");
const FName Microscopio("microscopio");
const FName TableroTareas("tablero_tareas");
const FName Abrir("abrir");
const FName Foto("foto");
const FName Registro("registro");
const FName Lavar("lavar");
const FName Sembrar("sembrar");
const FName Potencia("potencia");
const FName Enviar("enviar");
} // namespace Action

FName Suffixed(std::string_view Prefix, FName Id)
{
    std::string Name(Prefix);
    Name += Id.ToString();
    return FName(Name);
}

FText Text(const char* Key, const char* Source)
{
    return FText::MakeLocalized("VlCap24Play", Key, Source);
}

int32_t GetCount(const UVlNarrativeSubsystem& Story, FName Name)
{
    const double Value = std::trunc(Story.GetNumber(Name, 0.0));
    if (std::isnan(Value))
    {
        return 0;
    }
    // A damaged save may hold any decimal; a count stays within what an int32 holds.
    return static_cast<int32_t>(std::clamp(Value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

UVlNarrativeSubsystem* Narrative(const UGameInstance* Game)
{
    return GetNarrativeSubsystem(Game);
}

UVlMissionSubsystem* Mission(const UGameInstance* Game)
{
    return UGameInstance::GetSubsystem<UVlMissionSubsystem>(Game);
}

UVlMissionClock* Clock(const UGameInstance* Game)
{
    return GetMissionClock(Game);
}

UVlResourceSubsystem* Resources(const UGameInstance* Game)
{
    return GetResourceSubsystem(Game);
}

UVlEducationSubsystem* Education(const UGameInstance* Game)
{
    return GetEducationSubsystem(Game);
}

UVlCommsSubsystem* Comms(const UGameInstance* Game)
{
    return UGameInstance::GetSubsystem<UVlCommsSubsystem>(Game);
}

UVlSaveSubsystem* Save(const UGameInstance* Game)
{
    return GetSaveSubsystem(Game);
}

UVlSpaceWeatherSubsystem* SpaceWeather(const UGameInstance* Game)
{
    return UGameInstance::GetSubsystem<UVlSpaceWeatherSubsystem>(Game);
}

void Notify(const UGameInstance* Game)
{
    if (UVlMissionSubsystem* Guide = Mission(Game))
    {
        Guide->NotifyProgress();
    }
}
} // namespace VlCap24Story
