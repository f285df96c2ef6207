/*
 * Plays a recorded or written input file by reading it, checking it and handing its events to the
 * viewport's script driver, counted from the loop's current frame. Start does the work in an order
 * that leaves nothing playing when a step fails, and the stored script marks that a timeline
 * plays. Two callbacks given to the driver serve the pictures and window sizes the script asks
 * for.
 */
#include "Vantorell/Core/VlInputTimeline.h"

#include "Platform/Core/FrameLoop.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/MathUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/FileManager.h"
#include "Platform/Files/Paths.h"
#include "Platform/Render/ScreenshotRequest.h"
#include "Platform/Render/ViewportClient.h"
#include "Vantorell/Core/VlGameOptions.h"
#include "Vantorell/Core/VlLog.h"

FVlInputTimeline::~FVlInputTimeline()
{
    Stop();
}

std::string FVlInputTimeline::ResolvePath(std::string_view Value)
{
    if (!FPaths::IsRelative(Value))
    {
        return std::string(Value);
    }
    const std::string Project = FPaths::ConvertRelativePathToFull(FPaths::ProjectDir());
    const std::string Path = FPaths::ConvertRelativePathToFull(FPaths::Combine(Project, Value));
    // The character after the folder's name must be a separator, or a sibling would pass: with the
    // project at /game, the path /game2/a.txt shares the first five characters but has a 2 where
    // the slash belongs. The folder itself is refused too, as the path must be longer.
    const bool bInside = Path.size() > Project.size() && Path.compare(0, Project.size(), Project) == 0 &&
                         (Project.back() == '/' || Path[Project.size()] == '/');
    return bInside ? Path : std::string();
}

bool FVlInputTimeline::Start(std::string_view CommandLine, FVlViewportClient& Client, FFrameLoop& Loop)
{
    // Ends an earlier timeline first, so every failed return below leaves IsPlaying false.
    Stop();
    if (!VlGameOptions::HasValue(CommandLine, VlGameOptions::InputScript))
    {
        return true;
    }
    const std::string Value = VlGameOptions::GetValue(CommandLine, VlGameOptions::InputScript);
    const std::string Path = ResolvePath(Value);
    if (Value.empty() || Path.empty())
    {
        UE_LOG(LogVantorell, Error, "Entrada: %s no es un archivo dentro de la carpeta del proyecto", Value.c_str());
        return false;
    }
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        UE_LOG(LogVantorell, Error, "Entrada: no se pudo leer %s", Path.c_str());
        return false;
    }
    FVlInputScriptRead Read = VlInputScript::Read(Text);
    if (!Read.IsValid())
    {
        UE_LOG(LogVantorell, Error, "Entrada: %s no vale: %s", Path.c_str(), Read.Error.c_str());
        return false;
    }
    // Stored only once the text is valid; from here on Start cannot fail.
    Script = std::move(Read.Script);
    PlayingPath = Path;
    FMath::SRand(Script->Seed);

    const std::string PictureFolder =
        FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), "Screenshots", "Entrada"));
    // The listener is looked up when a picture is due, not now, so one set after Start is still
    // told.
    VlInputScript::Play(*Script, Client.GetScript(), Loop.GetFrameCount(), [this, PictureFolder](const std::string& Name) {
        FFileManager::MakeDirectory(PictureFolder);
        FScreenshotRequest::RequestScreenshot(FPaths::Combine(PictureFolder, Name + ".png"), true);
        if (PictureListener)
        {
            PictureListener(Name);
        }
    }, [&Client](int32_t Width, int32_t Height) {
        // Offscreen the picture takes the size at once, this frame's lists included; a window keeps
        // the size its player gives it.
        Client.GetViewport().Resize(Width, Height);
        Client.GetViewport().BeginFrame();
    });
    if (Loop.IsFixedStep())
    {
        // Pinned now, before the first map makes its menu: the menu notes when it was made.
        Clock.Pin(Loop);
    }
    UE_LOG(LogVantorell, Display, "Entrada: %zu eventos de %s, hasta el cuadro %llu", Script->Events.size(),
           Path.c_str(), static_cast<unsigned long long>(Script->LastFrame));
    return true;
}

void FVlInputTimeline::Stop()
{
    // The picture listener is left in place, since whoever set it takes it away.
    Clock.Release();
    Script.reset();
    PlayingPath.clear();
}
