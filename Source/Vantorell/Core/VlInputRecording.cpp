#include "Vantorell/Core/VlInputRecording.h"

#include "Platform/Core/DateTime.h"
#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/MathUtil.h"
#include "Platform/Core/PlatformTime.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Render/ViewportClient.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlInputTimeline.h"
#include "Vantorell/Core/VlLog.h"

#include <random>
#include <sstream>

namespace
{
// Ten seconds of fixed frames between writes while input comes.
constexpr uint64_t FramesBetweenWrites = 600;

// What the file says of the run it comes from: when, and the options to start it with again (the
// project folder and the recording's own file left out).
std::string DescribeRun(std::string_view CommandLine)
{
    std::string Options;
    std::istringstream Words{std::string(CommandLine)};
    for (std::string Word; Words >> Word;)
    {
        if (VlString::StartsWithIgnoreCase(Word, "-ProjectDir=") ||
            VlString::StartsWithIgnoreCase(Word, VlGameOptions::RecordInput))
        {
            continue;
        }
        Options += (Options.empty() ? "" : " ") + Word;
    }
    return VlString::Printf("Entrada grabada por Vantorell el %s UTC; opciones: %s",
                            FDateTime::UtcNow().ToString("%Y-%m-%d %H:%M").c_str(),
                            Options.empty() ? "ninguna" : Options.c_str());
}
} // namespace

FVlInputRecording::~FVlInputRecording()
{
    Stop();
}

uint64_t FVlInputRecording::FrameNow() const
{
    return Loop->GetFrameCount() - FirstFrame;
}

bool FVlInputRecording::Start(std::string_view CommandLine, FVlViewportClient& InClient, FFrameLoop& InLoop,
                              FVlInputTimeline& InTimeline)
{
    Stop();
    if (!VlGameOptions::HasValue(CommandLine, VlGameOptions::RecordInput))
    {
        return true;
    }
    const std::string Value = VlGameOptions::GetValue(CommandLine, VlGameOptions::RecordInput);
    const std::string Resolved = FVlInputTimeline::ResolvePath(Value);
    if (Value.empty() || Resolved.empty())
    {
        UE_LOG(LogVantorell, Error, "Grabacion: %s no es un archivo dentro de la carpeta del proyecto", Value.c_str());
        return false;
    }
    if (InTimeline.IsPlaying() && Resolved == InTimeline.GetPath())
    {
        UE_LOG(LogVantorell, Error, "Grabacion: %s es la entrada que se reproduce; se graba en otro archivo",
               Resolved.c_str());
        return false;
    }

    Recorder = {};
    if (InTimeline.IsPlaying())
    {
        Recorder.SetSeed(InTimeline.GetSeed());
    }
    else
    {
        const uint32_t Seed = std::random_device{}();
        FMath::SRand(Seed);
        Recorder.SetSeed(Seed);
    }
    Path = Resolved;
    Text = FVlInputScriptText(DescribeRun(CommandLine), Recorder.GetScript().Seed);
    WrittenEvents = 0;
    bWriteFailed = false;
    bFullNoted = false;
    if (!FFileHelper::SaveStringToFile(Text.Text(), Path))
    {
        UE_LOG(LogVantorell, Error, "Grabacion: no se pudo escribir %s", Path.c_str());
        return false;
    }

    Loop = &InLoop;
    Client = &InClient;
    Timeline = &InTimeline;
    FirstFrame = InLoop.GetFrameCount();
    LastWriteFrame = 0;
    // After the viewport's own input hook: the frame's device and scripted events are queued by then.
    InputHook = InLoop.AddStageCallback(EVlFrameStage::Input, [this](float) {
        // The size first: the frame's input met the picture at this size (a window takes its new
        // size in the frame the devices report it).
        const FVlViewport& Viewport = Client->GetViewport();
        Recorder.AddWindowSize(FrameNow(), Viewport.GetWidth(), Viewport.GetHeight());
        Recorder.AddFrame(FrameNow(), Client->GetInput().GetEvents());
        if (Recorder.IsFull() && !bFullNoted)
        {
            bFullNoted = true;
            UE_LOG(LogVantorell, Warning, "Grabacion: %s esta llena (%zu eventos, cuadro %llu); lo que sigue no se graba",
                   Path.c_str(), Recorder.GetScript().Events.size(), static_cast<unsigned long long>(FrameNow()));
        }
        if (FrameNow() - LastWriteFrame >= FramesBetweenWrites && Recorder.GetScript().Events.size() != WrittenEvents)
        {
            Write();
        }
    });
    // The last stage: a close of the window or a quit from a menu is known by then, and the file is
    // written before the game is taken down.
    EndHook = InLoop.AddStageCallback(EVlFrameStage::Screenshots, [this](float) {
        if (Loop->IsExitRequested())
        {
            Write();
        }
    });
    Timeline->SetPictureListener([this](const std::string& Name) { Recorder.AddPicture(FrameNow(), Name); });
    if (InLoop.IsFixedStep() && !FPlatformTime::IsManual())
    {
        Clock.Pin(InLoop);
    }
    UE_LOG(LogVantorell, Display, "Grabacion: la entrada se graba en %s (semilla %u)", Path.c_str(),
           static_cast<unsigned>(Recorder.GetScript().Seed));
    return true;
}

bool FVlInputRecording::Write()
{
    LastWriteFrame = FrameNow();
    const FVlInputScript& Script = Recorder.GetScript();
    if (Script.Events.size() == WrittenEvents && !bWriteFailed)
    {
        return true;
    }
    for (size_t Index = Text.GetEventCount(); Index < Script.Events.size(); ++Index)
    {
        Text.Append(Script.Events[Index]);
    }
    if (!FFileHelper::SaveStringToFile(Text.Text(), Path))
    {
        // Once until a write succeeds again: the periodic writes would repeat it every ten seconds.
        if (!bWriteFailed)
        {
            UE_LOG(LogVantorell, Error, "Grabacion: no se pudo escribir %s", Path.c_str());
        }
        bWriteFailed = true;
        return false;
    }
    WrittenEvents = Script.Events.size();
    bWriteFailed = false;
    return true;
}

bool FVlInputRecording::Stop()
{
    if (Loop == nullptr)
    {
        return true;
    }
    Loop->RemoveStageCallback(InputHook);
    Loop->RemoveStageCallback(EndHook);
    Timeline->SetPictureListener(nullptr);
    Clock.Release();
    const bool bWritten = Write();
    Loop = nullptr;
    const FVlInputScript& Script = Recorder.GetScript();
    if (Recorder.GetDroppedCount() > 0)
    {
        UE_LOG(LogVantorell, Warning, "Grabacion: %llu eventos no caben en una entrada y no se grabaron",
               static_cast<unsigned long long>(Recorder.GetDroppedCount()));
    }
    if (bWritten)
    {
        UE_LOG(LogVantorell, Display, "Grabacion: %zu eventos en %s, hasta el cuadro %llu", Script.Events.size(),
               Path.c_str(), static_cast<unsigned long long>(Script.LastFrame));
    }
    else
    {
        UE_LOG(LogVantorell, Error, "Grabacion: la entrada grabada no quedo en %s", Path.c_str());
    }
    return bWritten;
}
