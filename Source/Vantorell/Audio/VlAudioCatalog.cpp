#include "Vantorell/Audio/VlAudioCatalog.h"

#include "Platform/Core/RandomStream.h"
#include "Platform/Core/StringUtil.h"

#include <array>
#include <unordered_map>

namespace
{
using B = EVlAudioBus;

// Lengths are those of the imported files; a looping row's length is one cycle.
constexpr std::array<FVlAudioCue, 102> Catalog = {{
    {"MUS_Zorudo_Exploracion_Base", "Music", true, 160.0f, B::Music},
    {"MUS_Espera_Tierra_1", "Music", true, 50.0f, B::Music},
    {"MUS_Espera_Tierra_2", "Music", true, 50.0f, B::Music},
    {"MUS_Espera_Tierra_3", "Music", true, 50.0f, B::Music},
    {"MUS_Espera_Tierra_4", "Music", true, 50.0f, B::Music},
    {"MUS_Alba_Azul", "Music", true, 120.0f, B::Music},
    {"MUS_Vavad_PrimerBrote", "Music", false, 108.0f, B::Music},
    {"MUS_Vavad_PrimerBrote_BajoDialogo", "Music", false, 108.0f, B::Music},
    {"MUS_LaVentana_Titulo", "Music", true, 106.6667f, B::Music},
    {"MUS_Tension_Capa", "Music", true, 160.0f, B::Music},
    {"MUS_Peligro_Golpe", "Music", false, 5.2083f, B::Music},
    {"MUS_Respuesta_Tierra", "Music", false, 60.0f, B::Music},
    {"MUS_Respuesta_Tierra_BajoDialogo", "Music", false, 60.0f, B::Music},
    {"STG_PasoCompletado", "Music", false, 2.0f, B::Music},
    {"STG_RetoSuperado", "Music", false, 3.0f, B::Music},
    {"STG_Fallo", "Music", false, 2.25f, B::Music},
    {"REVU_Acuse_01", "REVU", false, 0.6844f, B::RevuVoice},
    {"REVU_Acuse_02", "REVU", false, 0.6799f, B::RevuVoice},
    {"REVU_Acuse_03", "REVU", false, 0.7593f, B::RevuVoice},
    {"REVU_Pregunta_01", "REVU", false, 0.7765f, B::RevuVoice},
    {"REVU_Pregunta_02", "REVU", false, 0.7257f, B::RevuVoice},
    {"REVU_Pregunta_03", "REVU", false, 0.7579f, B::RevuVoice},
    {"REVU_Negativo_01", "REVU", false, 0.7036f, B::RevuVoice},
    {"REVU_Negativo_02", "REVU", false, 0.6905f, B::RevuVoice},
    {"REVU_Negativo_03", "REVU", false, 0.7718f, B::RevuVoice},
    {"REVU_Alerta_01", "REVU", false, 1.1029f, B::RevuVoice},
    {"REVU_Alerta_02", "REVU", false, 1.0138f, B::RevuVoice},
    {"REVU_Alerta_03", "REVU", false, 0.9953f, B::RevuVoice},
    {"REVU_Curioso_01", "REVU", false, 0.8636f, B::RevuVoice},
    {"REVU_Curioso_02", "REVU", false, 0.6861f, B::RevuVoice},
    {"REVU_Curioso_03", "REVU", false, 0.7841f, B::RevuVoice},
    {"REVU_Contento_01", "REVU", false, 1.0766f, B::RevuVoice},
    {"REVU_Contento_02", "REVU", false, 0.8673f, B::RevuVoice},
    {"REVU_Contento_03", "REVU", false, 0.8789f, B::RevuVoice},
    {"REVU_Tarea_Completa_01", "REVU", false, 1.1241f, B::RevuVoice},
    {"REVU_Tarea_Completa_02", "REVU", false, 1.1892f, B::RevuVoice},
    {"REVU_Tarea_Completa_03", "REVU", false, 1.1267f, B::RevuVoice},
    {"REVU_Triste_01", "REVU", false, 1.5208f, B::RevuVoice},
    {"REVU_Triste_02", "REVU", false, 1.202f, B::RevuVoice},
    {"REVU_Triste_03", "REVU", false, 1.7024f, B::RevuVoice},
    {"REVU_Motivo_Incompleto_01", "REVU", false, 0.762f, B::RevuVoice},
    {"AMB_Marte_Viento_NASA_Loop", "SFX/NASA", true, 30.0f, B::Ambience},
    {"AMB_Marte_Calma_NASA_Loop", "SFX/NASA", true, 9.0f, B::Ambience},
    {"AMB_Marte_Rafaga_NASA_01", "SFX/NASA", false, 7.94f, B::Ambience},
    {"AMB_Marte_Rafaga_NASA_02", "SFX/NASA", false, 7.3f, B::Ambience},
    {"AMB_Marte_Rafaga_NASA_03", "SFX/NASA", false, 4.2f, B::Ambience},
    {"AMB_Marte_Viento_Sintesis_Loop", "SFX", true, 60.0f, B::Ambience},
    {"AMB_Marte_Ingenuity_NASA_Loop", "SFX/NASA", true, 20.0f, B::Ambience},
    {"SFX_Laser_SuperCam_NASA_01", "SFX/NASA", false, 0.074f, B::Effects},
    {"SFX_Laser_SuperCam_NASA_02", "SFX/NASA", false, 0.074f, B::Effects},
    {"SFX_Laser_SuperCam_NASA_03", "SFX/NASA", false, 0.074f, B::Effects},
    {"AMB_Habitat_Zumbido_Loop", "SFX", true, 24.0f, B::Ambience},
    {"AMB_Traje_Ventilador_Loop", "SFX", true, 12.0f, B::Ambience},
    {"AMB_Traje_Respiracion_Tranquila_Loop", "SFX", true, 60.0f, B::Ambience},
    {"AMB_Traje_Respiracion_Agitada_Loop", "SFX", true, 60.0f, B::Ambience},
    {"SFX_REVU_Orugas_Lento_Loop", "SFX/NASA", true, 6.0f, B::Effects},
    {"SFX_REVU_Orugas_Rapido_Loop", "SFX/NASA", true, 8.0f, B::Effects},
    {"SFX_REVU_Servo_Mastil_01", "SFX", false, 0.85f, B::Effects},
    {"SFX_REVU_Servo_Mastil_02", "SFX", false, 1.15f, B::Effects},
    {"SFX_REVU_Servo_Mastil_03", "SFX", false, 1.4f, B::Effects},
    {"SFX_REVU_Servo_Brazo_01", "SFX", false, 1.35f, B::Effects},
    {"SFX_REVU_Servo_Brazo_02", "SFX", false, 1.75f, B::Effects},
    {"SFX_REVU_Servo_Brazo_03", "SFX", false, 2.2f, B::Effects},
    {"SFX_Antena_Motor_Loop", "SFX", true, 6.0f, B::Effects},
    {"SFX_Antena_Motor_Fin", "SFX", false, 0.9f, B::Effects},
    {"SFX_Regolito_Palear_01", "SFX", false, 1.25f, B::Effects},
    {"SFX_Regolito_Palear_02", "SFX", false, 1.37f, B::Effects},
    {"SFX_Regolito_Palear_03", "SFX", false, 1.19f, B::Effects},
    {"SFX_Regolito_Verter_01", "SFX", false, 2.2003f, B::Effects},
    {"SFX_Regolito_Verter_02", "SFX", false, 2.9003f, B::Effects},
    {"SFX_Radio_Abrir", "SFX", false, 0.3f, B::Effects},
    {"SFX_Radio_Cerrar", "SFX", false, 0.36f, B::Effects},
    {"SFX_Radio_Estatica_Loop", "SFX", true, 12.0f, B::Effects},
    {"SFX_Radio_InicioTransmision", "SFX", false, 0.25f, B::Effects},
    {"SFX_Radio_FinTransmision", "SFX", false, 0.25f, B::Effects},
    {"SFX_Senal_Adquisicion_Tono", "SFX", false, 0.11f, B::Effects},
    {"SFX_Senal_Fijada", "SFX", false, 1.3f, B::Effects},
    {"SFX_Mensaje_Enviado", "SFX", false, 1.6f, B::Effects},
    {"SFX_Mensaje_Recibido", "SFX", false, 2.6f, B::Effects},
    {"SFX_Alarma_Maestra_Loop", "SFX", true, 1.6f, B::Effects},
    {"SFX_Alarma_Radiacion_Loop", "SFX", true, 2.0f, B::Effects},
    {"SFX_Radiacion_Dosimetro_Clic_01", "SFX", false, 0.014f, B::Effects},
    {"SFX_Radiacion_Dosimetro_Clic_02", "SFX", false, 0.014f, B::Effects},
    {"SFX_Radiacion_Dosimetro_Clic_03", "SFX", false, 0.014f, B::Effects},
    {"UI_Foco", "SFX", false, 0.06f, B::Interface},
    {"UI_Confirmar", "SFX", false, 0.36f, B::Interface},
    {"UI_Cancelar", "SFX", false, 0.36f, B::Interface},
    {"UI_Error", "SFX", false, 0.42f, B::Interface},
    {"UI_Pista", "SFX", false, 1.1f, B::Interface},
    {"UI_Tableta_Abrir", "SFX", false, 0.42f, B::Interface},
    {"UI_Tableta_Cerrar", "SFX", false, 0.42f, B::Interface},
    {"UI_Contador_Tic", "SFX", false, 0.035f, B::Interface},
    {"SFX_Esclusa_Abrir", "SFX", false, 2.9f, B::Effects},
    {"SFX_Esclusa_Cerrar", "SFX", false, 2.9f, B::Effects},
    {"SFX_LED_Cultivo_Encender", "SFX", false, 2.0f, B::Effects},
    {"SFX_Agua_Gota_01", "SFX", false, 0.53f, B::Effects},
    {"SFX_Agua_Gota_02", "SFX", false, 0.53f, B::Effects},
    {"SFX_Agua_Gota_03", "SFX", false, 0.53f, B::Effects},
    {"SFX_Agua_Gota_04", "SFX", false, 0.53f, B::Effects},
    {"SFX_Agua_Lavado_Loop", "SFX", true, 10.0f, B::Effects},
    {"SFX_Lab_Clic_01", "SFX", false, 0.1f, B::Effects},
    {"SFX_Lab_Clic_02", "SFX", false, 0.1f, B::Effects},
}};

constexpr std::array<const char*, 8> UiSounds = {"UI_Foco",  "UI_Confirmar",     "UI_Cancelar",       "UI_Error",
                                                 "UI_Pista", "UI_Tableta_Abrir", "UI_Tableta_Cerrar", "UI_Contador_Tic"};

constexpr std::array<const char*, 9> RevuVoices = {"REVU_Acuse",   "REVU_Pregunta",       "REVU_Negativo",
                                                   "REVU_Alerta",  "REVU_Curioso",        "REVU_Contento",
                                                   "REVU_Tarea_Completa", "REVU_Triste", "REVU_Motivo_Incompleto"};
} // namespace

namespace VlAudioCatalog
{
std::span<const FVlAudioCue> GetAudioCatalog()
{
    return Catalog;
}

const FVlAudioCue* FindAudioCue(FName Cue)
{
    static const std::unordered_map<FName, size_t> Index = [] {
        std::unordered_map<FName, size_t> Built;
        for (size_t I = 0; I < Catalog.size(); ++I)
        {
            Built.emplace(FName(Catalog[I].Asset), I);
        }
        return Built;
    }();
    const auto Found = Index.find(Cue);
    return Found != Index.end() ? &Catalog[Found->second] : nullptr;
}

std::vector<FName> ResolveCueVariants(FName Cue)
{
    if (Cue.IsNone())
    {
        return {};
    }
    if (FindAudioCue(Cue) != nullptr)
    {
        return {Cue};
    }
    std::vector<FName> Variants;
    const std::string Group = Cue.ToString();
    for (int32_t Number = 1; Number <= 9; ++Number)
    {
        const FName Variant(VlString::Printf("%s_%02d", Group.c_str(), Number));
        if (FindAudioCue(Variant) != nullptr)
        {
            Variants.push_back(Variant);
        }
    }
    return Variants;
}

int32_t PickVariant(int32_t Count, int32_t Last, FRandomStream& Random)
{
    if (Count <= 1)
    {
        return 0;
    }
    int32_t Pick = static_cast<int32_t>(Random.GetFraction() * static_cast<float>(Count - 1));
    if (Last >= 0 && Last < Count && Pick >= Last)
    {
        ++Pick;
    }
    return Pick;
}

std::string MakeAudioAssetPath(const FVlAudioCue& Row)
{
    return VlString::Printf("/Game/Audio/%s/SW_%s.SW_%s", Row.Folder, Row.Asset, Row.Asset);
}

FName GetUiSoundCue(int32_t Kind)
{
    return Kind >= 0 && Kind < static_cast<int32_t>(UiSounds.size()) ? FName(UiSounds[static_cast<size_t>(Kind)]) : NAME_None;
}

FName GetRevuVoiceCue(int32_t Group)
{
    return Group >= 0 && Group < static_cast<int32_t>(RevuVoices.size()) ? FName(RevuVoices[static_cast<size_t>(Group)])
                                                                           : NAME_None;
}
} // namespace VlAudioCatalog
