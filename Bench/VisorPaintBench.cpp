// One paint of the telepresence visor at 1600 × 900 in a busy moment: the whole instrument column
// at the antenna, an objective with its guide, three messages in flight, the rover's block, the
// aiming overlay, a subtitle, a toast and the fade-in veil. The visor paints every frame, so one
// paint should stay well under a millisecond. Reports microseconds per paint and the elements drawn.

#include "Platform/Core/GameInstance.h"
#include "Platform/Render/WindowElementList.h"
#include "Platform/World/World.h"
#include "Vantorell/UI/SVlHudCanvas.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/World/VlBaseAntenna.h"

#include <benchmark/benchmark.h>

namespace
{
FText Text(const char* String)
{
    return FText::FromString(String);
}

void FillBusyMoment(AVlHUD& Hud)
{
    Hud.ClockText = Text("Sol 17 · 05:42 · hora local de Redaved");
    Hud.ChapterTitle = Text("Capítulo 12 · Una voz a 13 minutos");
    Hud.DoseCrewName = Text("Zorudo Zudoz");
    Hud.DoseMSv = 412.6;
    Hud.DoseRateMSvPerDay = 0.67;
    Hud.DoseLocationText = Text("Superficie");
    Hud.LinkMode = EVlLinkMode::Directo;
    Hud.LinkModeText = Text("Directo");
    Hud.LightDelayMinutes = 12.6;
    Hud.SignalQuality = 0.71;
    Hud.DataRateKbps = 128.0;
    Hud.WeatherHeadline = Text("Fulguración M2.3 en curso · protones (SEP)");
    Hud.bWeatherAlert = true;
    Hud.WeatherDetail = Text("Reproduciendo 2017-09-10 16:06 UTC\nDosis en superficie ×1.8 (respuesta medida en 2017)\n"
                             "Ruido en el enlace: +1.3 dB");
    Hud.WeatherSource = Text("DONKI · NASA · 2017-09-10 16:06 UTC · MSL-RAD 10.9 µGy/h (medido) · ruido de enlace 1.3 dB (diseño)");
    Hud.bObjectiveShown = true;
    Hud.ObjectiveText = Text("Apunta la antena a la Tierra");
    Hud.bGuideShown = true;
    Hud.GuideText = Text("La Tierra es el lucero azul sobre el alba. Gira el plato con A y D y súbelo con W y S hasta que la "
                         "señal pase del 90 %.");
    Hud.InFlightLines = {Text("«Aquí base Redaved» → llega a la Tierra en 11:24"),
                         Text("«Informe de la base» → llega a la Tierra en 12:02"),
                         Text("Desde la Tierra: «Os oímos» llega en 25:40")};
    Hud.bRevuPresent = true;
    Hud.RevuEnergyFraction = 0.62f;
    Hud.RevuEnergyKWh = 12.4;
    Hud.RevuPowerKW = 0.31;
    Hud.RevuTiltDeg = 4.2f;
    Hud.RevuMoodText = Text("curioso");
    Hud.bNearAntenna = true;
    Hud.AntennaStage = static_cast<int32_t>(EVlAntennaStage::Izar);
    Hud.MastTiltDeg = 12.5f;
    Hud.bAimMode = true;
    Hud.AimAzimuthDeg = 97.25;
    Hud.AimElevationDeg = 21.5;
    Hud.AimSignalQuality = 0.71;
    Hud.PointingErrorDeg = 0.84;
    Hud.BeamWidthDeg = 2.47;
    Hud.bSubtitleShown = true;
    Hud.SubtitleSpeaker = Text("Zorudo Zudoz");
    Hud.SubtitleText = Text("Ahí está. Ese punto azul es la Tierra: todo lo que conocemos, a trece minutos de luz.");
    Hud.ToastText = Text("REVU · tarea registrada");
    Hud.ToastAlpha = 1.0f;
    Hud.VisorFade = 0.8f;
}

void BM_VisorPaintBusyMoment(benchmark::State& State)
{
    TUniqueObjectPtr<UGameInstance> Game = NewObject<UGameInstance>(nullptr);
    Game->Init({});
    TUniqueObjectPtr<UWorld> World = UWorld::CreateWorld(Game.get(), "/Game/Maps/L_Banco");
    AVlHUD* Hud = World->SpawnActor<AVlHUD>();
    FillBusyMoment(*Hud);
    const std::shared_ptr<SVlHudCanvas> Canvas = SNew<SVlHudCanvas>(SVlHudCanvas::FArguments{Hud});
    const FGeometry Geometry(FVector2D(0, 0), FVector2D(1600, 900));
    FSlateWindowElementList List(1600, 900);
    for (auto _ : State)
    {
        List.Reset(1600, 900);
        benchmark::DoNotOptimize(Canvas->Paint(Geometry, Geometry.GetRenderRect(), List, 0, true));
    }
    State.counters["elements"] = static_cast<double>(List.GetElements().size());
}
BENCHMARK(BM_VisorPaintBusyMoment)->Unit(benchmark::kMicrosecond);
} // namespace
