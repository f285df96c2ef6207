#include "Vantorell/UI/VlFlow.h"

#include "Platform/Config/CommandLine.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Json/JsonRecord.h"
#include "Platform/World/GameplayStatics.h"
#include "Platform/World/World.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Education/VlEducationSaveState.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlMissionSaveState.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSaveState.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlStyle.h"

#include <algorithm>
#include <cmath>

#define LOCTEXT_NAMESPACE "VlFlow"

namespace
{
constexpr uint8_t RowCount = 13;
constexpr float SubtitleScaleStep = 0.1f;
// The subtitle scale wraps once a step passes its range by more than rounding could.
constexpr float SubtitleScaleWrapHigh = 1.61f;
constexpr float SubtitleScaleWrapLow = 0.79f;
constexpr float SubtitleScaleLowest = 0.8f;
constexpr float SubtitleScaleHighest = 1.6f;

// The world of a context that a travel can leave: one loaded by a world host. A world made on its
// own has nowhere to go, and saying it travelled would be a lie.
UWorld* GetTravelWorld(const UObject* WorldContext)
{
    UWorld* World = UGameplayStatics::GetWorld(WorldContext);
    return World != nullptr && World->GetHost() != nullptr ? World : nullptr;
}

bool IsChapter(FName ChapterId, const FName& Chapter)
{
    return VlString::EqualsIgnoreCase(ChapterId.ToString(), Chapter.ToString());
}

// Non-negative remainder: stepping back from the first value reaches the last.
int32_t Wrap(int32_t Value, int32_t Count)
{
    return ((Value % Count) + Count) % Count;
}

int32_t RoundHalfUp(double Value)
{
    return static_cast<int32_t>(std::floor(Value + 0.5));
}

// A volume one tenth along, wrapping between 0 and 1.
float StepVolume(float Volume, int32_t Step)
{
    return static_cast<float>(Wrap(RoundHalfUp(Volume * 10.0) + Step, 11)) / 10.0f;
}

FText Percent(double Fraction)
{
    return FText::AsNumber(RoundHalfUp(Fraction * 100.0));
}

FText ColorBlindName(EVlColorBlindMode Mode)
{
    switch (Mode)
    {
    case EVlColorBlindMode::Ninguno:
        return LOCTEXT("CbNone", "ninguna");
    case EVlColorBlindMode::Protanopia:
        return LOCTEXT("CbP", "protanopía");
    case EVlColorBlindMode::Deuteranopia:
        return LOCTEXT("CbD", "deuteranopía");
    default:
        return LOCTEXT("CbT", "tritanopía");
    }
}

FText QualityName(int32_t Quality)
{
    switch (std::clamp(Quality, 0, 3))
    {
    case 0:
        return LOCTEXT("Q0", "baja");
    case 1:
        return LOCTEXT("Q1", "media");
    case 2:
        return LOCTEXT("Q2", "alta");
    default:
        return LOCTEXT("Q3", "épica");
    }
}

// "VlRanura2" -> "Ranura 2", matching the prefix without case wherever it stands.
std::string SlotDisplayName(const std::string& Slot)
{
    static constexpr std::string_view Prefix = "VlRanura";
    std::string Name;
    for (size_t Pos = 0; Pos < Slot.size();)
    {
        if (VlString::StartsWithIgnoreCase(std::string_view(Slot).substr(Pos), Prefix))
        {
            Name += "Ranura ";
            Pos += Prefix.size();
        }
        else
        {
            Name += Slot[Pos++];
        }
    }
    return Name;
}

template <typename TState, typename TService>
void LoadDefaultState(TService* Service)
{
    if (Service != nullptr)
    {
        Service->LoadSectionJson(VlRecord::ToJsonString(TState()));
    }
}
} // namespace

std::string VlFlow::GetChapterMap(FName ChapterId)
{
    if (IsChapter(ChapterId, VlNames::Chapter::Cap12))
    {
        return VlGameOptions::Cap12Map(FCommandLine::Get());
    }
    if (IsChapter(ChapterId, VlNames::Chapter::Cap24))
    {
        return VlGameOptions::Cap24Map(FCommandLine::Get());
    }
    return GetMenuMap();
}

std::string VlFlow::GetMenuMap()
{
    return VlGameOptions::MenuMap(FCommandLine::Get());
}

FName VlFlow::GetNextChapter(FName ChapterId)
{
    return IsChapter(ChapterId, VlNames::Chapter::Cap12) ? VlNames::Chapter::Cap24 : NAME_None;
}

bool VlFlow::TravelToChapter(const UObject* WorldContext, FName ChapterId, const std::string& Slot)
{
    UWorld* World = GetTravelWorld(WorldContext);
    if (World == nullptr)
    {
        return false;
    }
    std::string Options = std::string(VlGameOptions::UrlChapter) + "=" + ChapterId.ToString();
    if (!Slot.empty())
    {
        Options += "?" + std::string(VlGameOptions::UrlSlot) + "=" + Slot;
    }
    const std::string Map = GetChapterMap(ChapterId);
    UE_LOG(LogVantorell, Display, "Flujo: viajar a %s (%s)", Map.c_str(), Options.c_str());
    UGameplayStatics::OpenLevel(World, Map, true, Options);
    return true;
}

bool VlFlow::GoToMenu(const UObject* WorldContext)
{
    UWorld* World = GetTravelWorld(WorldContext);
    if (World == nullptr)
    {
        return false;
    }
    UGameplayStatics::OpenLevel(World, GetMenuMap(), true);
    return true;
}

bool VlFlow::StartNewGame(const UObject* WorldContext, EVlAcademicLevel Level, EVlRigor Rigor, EVlGuideMode Guide)
{
    ResetForNewGame(UGameplayStatics::GetGameInstance(WorldContext), Level, Rigor, Guide);
    return TravelToChapter(WorldContext, VlNames::Chapter::Cap12, {});
}

void VlFlow::ResetForNewGame(UGameInstance* GameInstance, EVlAcademicLevel Level, EVlRigor Rigor, EVlGuideMode Guide)
{
    if (GameInstance == nullptr)
    {
        return;
    }
    LoadDefaultState<FVlNarrativeSaveState>(GetNarrativeSubsystem(GameInstance));
    LoadDefaultState<FVlMissionSaveState>(UGameInstance::GetSubsystem<UVlMissionSubsystem>(GameInstance));
    LoadDefaultState<FVlEducationSaveState>(GetEducationSubsystem(GameInstance));
    if (UVlCommsSubsystem* Comms = UGameInstance::GetSubsystem<UVlCommsSubsystem>(GameInstance))
    {
        Comms->ResetComms();
    }
    if (UVlSettingsSubsystem* Settings = GetSettingsSubsystem(GameInstance))
    {
        Settings->SetAcademicLevel(Level);
        Settings->SetRigor(Rigor);
        Settings->SetGuideMode(Guide);
        Settings->SaveSettings();
    }
}

UVlSaveSubsystem* VlFlow::GetSaveService(const UGameInstance* GameInstance)
{
    return GetSaveSubsystem(GameInstance);
}

std::vector<std::string> VlFlow::GetExistingSlots(const UGameInstance* GameInstance)
{
    std::vector<std::string> Existing;
    const UVlSaveSubsystem* Save = GetSaveService(GameInstance);
    if (Save == nullptr)
    {
        return Existing;
    }
    for (const std::string& Slot : UVlSaveSubsystem::GetSlotNames())
    {
        if (Save->DoesSlotExist(Slot))
        {
            Existing.push_back(Slot);
        }
    }
    return Existing;
}

FName VlFlow::GetSlotChapter(const UGameInstance* GameInstance, const std::string& Slot)
{
    const UVlSaveSubsystem* Save = GetSaveService(GameInstance);
    const TUniqueObjectPtr<UVlSaveGame> Saved = Save != nullptr ? Save->PeekSlot(Slot) : nullptr;
    return Saved ? Saved->ChapterId : NAME_None;
}

FText VlFlow::GetSlotLabel(const UGameInstance* GameInstance, const std::string& Slot)
{
    const UVlSaveSubsystem* Save = GetSaveService(GameInstance);
    const TUniqueObjectPtr<UVlSaveGame> Saved = Save != nullptr ? Save->PeekSlot(Slot) : nullptr;
    if (!Saved)
    {
        return LOCTEXT("Empty", "vacía");
    }
    const FText Name = VlString::EqualsIgnoreCase(Slot, UVlSaveSubsystem::AutosaveSlot)
                           ? LOCTEXT("Auto", "Automático")
                           : FText::AsCultureInvariant(SlotDisplayName(Slot));
    return FText::Format(LOCTEXT("SlotLabel", "{0} · {1} · {2}"), Name, Saved->Description,
                         FText::AsCultureInvariant(Saved->SavedAtUtc.ToString("%d/%m %H:%M UTC")));
}

bool VlFlow::LoadSlotAndTravel(const UObject* WorldContext, const std::string& Slot)
{
    const FName Chapter = GetSlotChapter(UGameplayStatics::GetGameInstance(WorldContext), Slot);
    return !Chapter.IsNone() && TravelToChapter(WorldContext, Chapter, Slot);
}

std::vector<uint8_t> VlFlow::GetSettingsRowOrder()
{
    using enum EVlSettingsRow;
    std::vector<uint8_t> Order;
    for (EVlSettingsRow Row : {AcademicLevel, Rigor, GuideMode, FieldOfView, CameraEffects, ReducedMotion, Subtitles,
                               SubtitleScale, ColorBlindMode, GraphicsQuality, MasterVolume, MusicVolume, EffectsVolume})
    {
        Order.push_back(static_cast<uint8_t>(Row));
    }
    return Order;
}

FText VlFlow::GetSettingRowText(const UGameInstance* GameInstance, uint8_t RowId)
{
    const UVlSettingsSubsystem* Service = GetSettingsSubsystem(GameInstance);
    const FVlSettings S = Service != nullptr ? Service->GetSettings() : FVlSettings();
    switch (static_cast<EVlSettingsRow>(RowId))
    {
    case EVlSettingsRow::FieldOfView:
        return FText::Format(LOCTEXT("SFov", "Campo de visión: {0}°"), FText::AsNumber(RoundHalfUp(S.FieldOfView)));
    case EVlSettingsRow::CameraEffects:
        return FText::Format(LOCTEXT("SFx", "Efectos de cámara (balanceo, distorsión): {0}"),
                             GetYesNoText(S.bCameraEffects));
    case EVlSettingsRow::ReducedMotion:
        return FText::Format(LOCTEXT("SRed", "Reducción de movimiento: {0}"), GetYesNoText(S.bReducedMotion));
    case EVlSettingsRow::Subtitles:
        return FText::Format(LOCTEXT("SSubs", "Subtítulos: {0}"), GetYesNoText(S.bSubtitles));
    case EVlSettingsRow::SubtitleScale:
        return FText::Format(LOCTEXT("SSubSize", "Tamaño de los subtítulos: {0} %"), Percent(GetSubtitleScale()));
    case EVlSettingsRow::ColorBlindMode:
        return FText::Format(LOCTEXT("SCb", "Paleta para daltonismo: {0}"), ColorBlindName(S.ColorBlindMode));
    case EVlSettingsRow::GraphicsQuality:
        return FText::Format(LOCTEXT("SQ", "Calidad gráfica: {0}"), QualityName(S.GraphicsQuality));
    case EVlSettingsRow::GuideMode:
        return FText::Format(LOCTEXT("SGuide", "Guía: {0}"), GetGuideName(S.GuideMode));
    case EVlSettingsRow::AcademicLevel:
        return FText::Format(LOCTEXT("SLevel", "Nivel académico: {0}"),
                             UVlTypesLibrary::AcademicLevelName(S.AcademicLevel));
    case EVlSettingsRow::Rigor:
        return FText::Format(LOCTEXT("SRigor", "Rigor de supervivencia: {0}"), GetRigorName(S.Rigor));
    case EVlSettingsRow::MasterVolume:
        return FText::Format(LOCTEXT("SVolM", "Volumen general: {0} %"), Percent(S.MasterVolume));
    case EVlSettingsRow::MusicVolume:
        return FText::Format(LOCTEXT("SVolMu", "Volumen de la música: {0} %"), Percent(S.MusicVolume));
    case EVlSettingsRow::EffectsVolume:
        return FText::Format(LOCTEXT("SVolE", "Volumen de efectos y ambiente: {0} %"), Percent(S.EffectsVolume));
    }
    return FText::GetEmpty();
}

void VlFlow::AdjustSetting(UGameInstance* GameInstance, uint8_t RowId, int32_t Direction)
{
    UVlSettingsSubsystem* Service = GetSettingsSubsystem(GameInstance);
    if (Service == nullptr || RowId >= RowCount)
    {
        return;
    }
    const int32_t D = Direction < 0 ? -1 : 1;
    const FVlSettings S = Service->GetSettings();
    switch (static_cast<EVlSettingsRow>(RowId))
    {
    case EVlSettingsRow::FieldOfView:
    {
        float Fov = S.FieldOfView + static_cast<float>(D);
        if (Fov > VlSettingsRange::MaxFieldOfView)
        {
            Fov = VlSettingsRange::MinFieldOfView;
        }
        else if (Fov < VlSettingsRange::MinFieldOfView)
        {
            Fov = VlSettingsRange::MaxFieldOfView;
        }
        Service->SetFieldOfView(Fov);
        break;
    }
    case EVlSettingsRow::CameraEffects:
        Service->SetCameraEffects(!S.bCameraEffects);
        break;
    case EVlSettingsRow::ReducedMotion:
        Service->SetReducedMotion(!S.bReducedMotion);
        break;
    case EVlSettingsRow::Subtitles:
        Service->SetSubtitles(!S.bSubtitles);
        break;
    case EVlSettingsRow::SubtitleScale:
    {
        float Scale = GetSubtitleScale() + SubtitleScaleStep * static_cast<float>(D);
        if (Scale > SubtitleScaleWrapHigh)
        {
            Scale = SubtitleScaleLowest;
        }
        else if (Scale < SubtitleScaleWrapLow)
        {
            Scale = SubtitleScaleHighest;
        }
        SetSubtitleScale(Scale);
        break;
    }
    case EVlSettingsRow::ColorBlindMode:
        Service->SetColorBlindMode(static_cast<EVlColorBlindMode>(Wrap(static_cast<int32_t>(S.ColorBlindMode) + D, 4)));
        break;
    case EVlSettingsRow::GraphicsQuality:
        Service->SetGraphicsQuality(Wrap(S.GraphicsQuality + D, 4));
        Service->ApplyGraphicsQuality();
        break;
    case EVlSettingsRow::GuideMode:
        Service->SetGuideMode(static_cast<EVlGuideMode>(Wrap(static_cast<int32_t>(S.GuideMode) + D, 3)));
        break;
    case EVlSettingsRow::AcademicLevel:
        Service->SetAcademicLevel(static_cast<EVlAcademicLevel>(Wrap(static_cast<int32_t>(S.AcademicLevel) + D, 4)));
        break;
    case EVlSettingsRow::Rigor:
        Service->SetRigor(static_cast<EVlRigor>(Wrap(static_cast<int32_t>(S.Rigor) + D, 3)));
        break;
    case EVlSettingsRow::MasterVolume:
        Service->SetVolumes(StepVolume(S.MasterVolume, D), S.MusicVolume, S.EffectsVolume);
        break;
    case EVlSettingsRow::MusicVolume:
        Service->SetVolumes(S.MasterVolume, StepVolume(S.MusicVolume, D), S.EffectsVolume);
        break;
    case EVlSettingsRow::EffectsVolume:
        Service->SetVolumes(S.MasterVolume, S.MusicVolume, StepVolume(S.EffectsVolume, D));
        break;
    }
    Service->SaveSettings();
    ApplyColorBlindPalette(Service->GetSettings().ColorBlindMode);
}

FText VlFlow::GetYesNoText(bool bValue)
{
    return bValue ? LOCTEXT("Yes", "sí") : LOCTEXT("No", "no");
}

FText VlFlow::GetGuideName(EVlGuideMode Mode)
{
    switch (Mode)
    {
    case EVlGuideMode::SoloObjetivos:
        return LOCTEXT("GObj", "Solo objetivos");
    case EVlGuideMode::SinGuia:
        return LOCTEXT("GNone", "Sin guía");
    default:
        return LOCTEXT("GFull", "Completa");
    }
}

FText VlFlow::GetGuideDescription(EVlGuideMode Mode)
{
    switch (Mode)
    {
    case EVlGuideMode::SoloObjetivos:
        return LOCTEXT("GObjH", "Ves qué hay que hacer, no cómo. La guía vuelve si te atascas.");
    case EVlGuideMode::SinGuia:
        return LOCTEXT("GNoneH", "Nada en pantalla hasta que pidas ayuda (H).");
    default:
        return LOCTEXT("GFullH", "Un compañero te muestra cada paso la primera vez y te dice con qué control se hace.");
    }
}

FText VlFlow::GetRigorName(EVlRigor Rigor)
{
    switch (Rigor)
    {
    case EVlRigor::Relajado:
        return LOCTEXT("RRel", "Relajado");
    case EVlRigor::Implacable:
        return LOCTEXT("RImp", "Implacable");
    default:
        return LOCTEXT("RRea", "Realista");
    }
}

FText VlFlow::GetRigorDescription(EVlRigor Rigor)
{
    switch (Rigor)
    {
    case EVlRigor::Relajado:
        return LOCTEXT("RRelH", "Márgenes amplios y ninguna consecuencia permanente.");
    case EVlRigor::Implacable:
        return LOCTEXT("RImpH", "Las consecuencias se quedan: quien se expone de más queda fuera de servicio unos soles.");
    default:
        return LOCTEXT("RReaH", "Los números del canon. Si algo se agota, el sol se reinicia con una pista.");
    }
}

FText VlFlow::GetLevelDescription(EVlAcademicLevel Level)
{
    switch (Level)
    {
    case EVlAcademicLevel::Explorador:
        return LOCTEXT("LExp", "Desde 7 años: ver, comparar y mover, sin fórmulas escritas.");
    case EVlAcademicLevel::Ingeniero:
        return LOCTEXT("LIng", "Bachillerato y universidad: ecuaciones, series y código.");
    case EVlAcademicLevel::Imposible:
        return LOCTEXT("LImp", "Nivel profesional: presupuesto de enlace, ecuación de Nernst.");
    default:
        return LOCTEXT("LCad", "De 11 a 14 años: operaciones, unidades y variables.");
    }
}

#undef LOCTEXT_NAMESPACE
