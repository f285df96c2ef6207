/*
 * Keeps a logical record of the sounds that should be playing and makes audio components follow it
 * once a frame. Game events arrive through delegates and mostly change state: the music state,
 * looping layers, queued cues, alarm deadlines. The ticker then advances AudioTime, turns that
 * state into layers, fades and ducks, and hands the resulting volumes to the components last.
 * One-shot cues skip the layers and are spawned directly. Since layers store a start time and not
 * a playback position, they keep running without audio output and can be picked up at the right
 * point in a new map.
 */
#include "Vantorell/Audio/VlAudioSubsystem.h"

#include "Platform/Audio/AudioComponent.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/AudioStatics.h"
#include "Platform/Audio/ReverbEffect.h"
#include "Platform/Audio/SoundAssets.h"
#include "Platform/Audio/SoundBase.h"
#include "Platform/Core/MathUtil.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/World/GameplayStatics.h"
#include "Vantorell/Audio/VlAudioCatalog.h"
#include "Vantorell/Audio/VlAudioWorld.h"
#include "Vantorell/Audio/VlAudioWorldView.h"
#include "Vantorell/Audio/VlStorySounds.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlNames.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Core/VlSaveSubsystem.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// "VLAU" as ASCII, most significant byte first.
constexpr int32_t RandomSeed = 1447838037;
// Caps the log that NoteCueRequest keeps, so a long session cannot grow it without bound; requests
// past the cap are still checked against the catalogue.
constexpr size_t MaxRequestedCues = 8192;
constexpr float HalfPi = 1.5707964f;
// Squared gain distance under which a fade or duck has arrived.
constexpr float ArrivedSquared = 1e-8f;
// Fade rates are gain per second, the reciprocal of the time for a full 0 to 1 sweep: 1 / 0.3 s =
// 3.33.
constexpr float TimedStopFadeRate = 3.3333333f;   // 0.3 s
constexpr float DuckAttackRate = 6.6666665f;      // 0.15 s
constexpr float DuckReleaseRate = 1.6666666f;     // 0.6 s
// Counted from the stinger's start, whatever its own length; the release at DuckReleaseRate comes
// on top.
constexpr double StingerDuckSeconds = 1.5;
constexpr float TensionFadeInRate = 0.1625f;      // two bars
constexpr float TensionFadeOutRate = 0.08125f;    // four bars
// Minimum gap between two danger hits, so oxygen hovering around its limit does not repeat the hit
// each time danger returns.
constexpr double TensionHitSpacingSeconds = 60.0;
// How long one dose threshold counts as danger in UpdateTension.
constexpr double RadiationDangerSeconds = 60.0;
// Components of silent companion layers stay alive, in step with the main track.
constexpr float CompanionFloorVolume = 1e-4f;
// Mechanical sounds of the rover and antenna are heard through the visor's microphone.
constexpr float MechanicalLowPassHz = 2200.0f;

float MoveTowards(float Value, float Target, float MaxStep)
{
    const float Difference = Target - Value;
    if (Difference * Difference < ArrivedSquared)
    {
        return Target;
    }
    return Difference > 0.0f ? std::min(Value + MaxStep, Target) : std::max(Value - MaxStep, Target);
}

// The context's world's game instance; objects outside a world are followed up their outers.
UGameInstance* FindGameInstanceOf(const UObject* Object)
{
    if (Object == nullptr)
    {
        return nullptr;
    }
    if (UGameInstance* Instance = UGameplayStatics::GetGameInstance(Object))
    {
        return Instance;
    }
    // The object may be the game instance itself, which has to be tested before searching its
    // outers. The const_cast is needed because callers get a mutable instance from a const context
    // object.
    if (UGameInstance* Instance = Cast<UGameInstance>(const_cast<UObject*>(Object)))
    {
        return Instance;
    }
    return Object->GetTypedOuter<UGameInstance>();
}

// Maps a mood to the voice group number that PlayRevuVoice expects. OutGroup is written only when
// the result is true, so the caller must give it a value first; moods not listed make no sound.
bool IsRoverMoodVoiced(EVlRevuMood Mood, int32_t& OutGroup)
{
    switch (Mood)
    {
    case EVlRevuMood::Curioso: OutGroup = 4; return true;
    case EVlRevuMood::Afirmativo: OutGroup = 5; return true;
    case EVlRevuMood::Negativo: OutGroup = 2; return true;
    case EVlRevuMood::Alerta: OutGroup = 3; return true;
    case EVlRevuMood::Triste: OutGroup = 7; return true;
    default: return false;
    }
}
} // namespace

UVlAudioSubsystem::UVlAudioSubsystem() = default;
UVlAudioSubsystem::~UVlAudioSubsystem() = default;

// ----- Service shell

void UVlAudioSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // Asking the collection for each service brings it up before this one, so its delegates exist
    // when they are bound below. Every pointer is still checked, and a missing service just leaves
    // its events unbound.
    UVlSettingsSubsystem* Settings = Collection.InitializeDependency<UVlSettingsSubsystem>();
    UVlNarrativeSubsystem* Narrative = Collection.InitializeDependency<UVlNarrativeSubsystem>();
    UVlCommsSubsystem* Comms = Collection.InitializeDependency<UVlCommsSubsystem>();
    UVlResourceSubsystem* Resources = Collection.InitializeDependency<UVlResourceSubsystem>();
    UVlEducationSubsystem* Education = Collection.InitializeDependency<UVlEducationSubsystem>();
    UVlMissionSubsystem* Mission = Collection.InitializeDependency<UVlMissionSubsystem>();
    UVlSaveSubsystem* Save = Collection.InitializeDependency<UVlSaveSubsystem>();
    // Nothing is bound to the clock; UpdateWaitMusic looks it up later to read the mission time.
    Collection.InitializeDependency<UVlMissionClock>();

    if (Narrative != nullptr)
    {
        Narrative->OnChapterStarted.AddDynamic(this, &UVlAudioSubsystem::HandleChapterStarted);
        Narrative->OnBeatStarted.AddDynamic(this, &UVlAudioSubsystem::HandleBeatStarted);
        Narrative->OnPresentationCue.AddDynamic(this, &UVlAudioSubsystem::HandleCue);
        Narrative->OnLineStarted.AddDynamic(this, &UVlAudioSubsystem::HandleLineStarted);
        Narrative->OnLineFinished.AddDynamic(this, &UVlAudioSubsystem::HandleLineFinished);
        // A line cut by a chapter start or a load ends its duck as a finished one does.
        Narrative->OnLineCut.AddDynamic(this, &UVlAudioSubsystem::HandleLineFinished);
        // This delegate is bound through a handle, which Deinitialize needs to remove it again;
        // the others are removed by object.
        VariableWatchHandle = Narrative->OnVariableChangedNative.AddUObject(this, &UVlAudioSubsystem::HandleVariableChanged);
    }
    if (Comms != nullptr)
    {
        Comms->OnMessageSent.AddDynamic(this, &UVlAudioSubsystem::HandleMessageSent);
        Comms->OnMessageArrived.AddDynamic(this, &UVlAudioSubsystem::HandleMessageArrived);
    }
    if (Resources != nullptr)
    {
        Resources->OnResourceWarning.AddDynamic(this, &UVlAudioSubsystem::HandleWarning);
        Resources->OnDoseThreshold.AddDynamic(this, &UVlAudioSubsystem::HandleDose);
    }
    if (Education != nullptr)
    {
        Education->OnAnswerChecked.AddDynamic(this, &UVlAudioSubsystem::HandleChallengeResult);
        Education->OnHelpArrived.AddDynamic(this, &UVlAudioSubsystem::HandleHelp);
    }
    if (Mission != nullptr)
    {
        Mission->OnStepCompleted.AddDynamic(this, &UVlAudioSubsystem::HandleStepCompleted);
    }
    if (Save != nullptr)
    {
        Save->OnSolRestarted.AddDynamic(this, &UVlAudioSubsystem::HandleSolRestarted);
    }
    if (Settings != nullptr)
    {
        Settings->OnSettingsChanged.AddDynamic(this, &UVlAudioSubsystem::HandleSettingsChanged);
    }

    // A fixed seed makes variant picks, gust times and click spacing follow the same random
    // sequence for the same order of calls. It is set before the ticker starts, because the frame
    // update draws from the stream.
    Random.Initialize(RandomSeed);
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UVlAudioSubsystem::TickAudioAndContinue));
}

void UVlAudioSubsystem::Deinitialize()
{
    // The ticker goes first, so no frame can run while the bindings and layers are being taken
    // down. The services are looked up afresh and checked, as any of them may already be gone.
    FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
    TickerHandle = {};
    if (UVlNarrativeSubsystem* Narrative = FindService<UVlNarrativeSubsystem>())
    {
        Narrative->OnChapterStarted.RemoveAll(this);
        Narrative->OnBeatStarted.RemoveAll(this);
        Narrative->OnPresentationCue.RemoveAll(this);
        Narrative->OnLineStarted.RemoveAll(this);
        Narrative->OnLineFinished.RemoveAll(this);
        Narrative->OnLineCut.RemoveAll(this);
        Narrative->OnVariableChangedNative.Remove(VariableWatchHandle);
    }
    if (UVlCommsSubsystem* Comms = FindService<UVlCommsSubsystem>())
    {
        Comms->OnMessageSent.RemoveAll(this);
        Comms->OnMessageArrived.RemoveAll(this);
    }
    if (UVlResourceSubsystem* Resources = FindService<UVlResourceSubsystem>())
    {
        Resources->OnResourceWarning.RemoveAll(this);
        Resources->OnDoseThreshold.RemoveAll(this);
    }
    if (UVlEducationSubsystem* Education = FindService<UVlEducationSubsystem>())
    {
        Education->OnAnswerChecked.RemoveAll(this);
        Education->OnHelpArrived.RemoveAll(this);
    }
    if (UVlMissionSubsystem* Mission = FindService<UVlMissionSubsystem>())
    {
        Mission->OnStepCompleted.RemoveAll(this);
    }
    if (UVlSaveSubsystem* Save = FindService<UVlSaveSubsystem>())
    {
        Save->OnSolRestarted.RemoveAll(this);
    }
    if (UVlSettingsSubsystem* Settings = FindService<UVlSettingsSubsystem>())
    {
        Settings->OnSettingsChanged.RemoveAll(this);
    }
    // Comes after the unbinding, so no event can add a layer once the list has been cleared.
    StopAllLayers();
}

bool UVlAudioSubsystem::TickAudioAndContinue(float DeltaSeconds)
{
    // The ticker drops a delegate that returns false; returning true keeps the frame update
    // registered until Deinitialize removes it.
    TickAudio(DeltaSeconds);
    return true;
}

UVlAudioSubsystem* UVlAudioSubsystem::GetAudioSubsystem(const UObject* WorldContextObject)
{
    return UGameInstance::GetSubsystem<UVlAudioSubsystem>(FindGameInstanceOf(WorldContextObject));
}

// Static entry for callers that hold just a context object; without a director the request is
// dropped silently.
void UVlAudioSubsystem::PlayUiSound(const UObject* WorldContextObject, uint8_t Kind)
{
    if (UVlAudioSubsystem* Director = GetAudioSubsystem(WorldContextObject))
    {
        Director->PlayUiSoundKind(Kind);
    }
}

// A kind outside 0..7 becomes the empty name, which has no variants, so PlayCue plays nothing and
// returns false.
void UVlAudioSubsystem::PlayUiSoundKind(uint8_t Kind)
{
    PlayCue(VlAudioCatalog::GetUiSoundCue(Kind), 0.0f, 0.0f, 1.0f, 0.0f);
}

// Takes the group numbers of the catalogue, 0..8; group 0 is used for the rover's acknowledgement
// and IsRoverMoodVoiced supplies the numbers for moods.
void UVlAudioSubsystem::PlayRevuVoice(uint8_t Group)
{
    PlayCue(VlAudioCatalog::GetRevuVoiceCue(Group), 0.0f, 0.0f, 1.0f, 0.0f);
}

void UVlAudioSubsystem::PlayMenuMusic()
{
    // Clears the music state by hand before asking for the menu track. If the state were left at
    // Menu, SetMusicState would see no change and return, and with the layers just removed the
    // menu would stay silent. Dropping the pending and queued requests keeps an old transition
    // from replacing the menu music later.
    StopAllLayers();
    bRequestQueued = false;
    MusicState = EVlMusicState::Silencio;
    bTransitionPending = false;
    // With no chapter set, UpdateTension, the ambience and the rover watch have nothing to drive,
    // and the next frame ends the track and motor loops.
    CurrentChapter = NAME_None;
    CurrentBeat = NAME_None;
    CurrentBeatLoop = NAME_None;
    bTensionActive = false;
    bOxygenLow = false;
    SetMusicState(EVlMusicState::Menu);
}

void UVlAudioSubsystem::SetWorld(UObject* World)
{
    // Only records the world. SyncLayers notices the difference from CachedWorld on a later frame
    // and moves the layers across.
    GameWorld = World;
}

void UVlAudioSubsystem::SetGameWorld(UWorld* World)
{
    if (World == nullptr)
    {
        SetWorld(nullptr);
        return;
    }
    // A fresh view per map, so the cached world changes and the components are remade.
    WorldView = NewObject<UVlAudioWorldView>(this);
    WorldView->SetWorld(World);
    SetWorld(WorldView.get());
}

UObject* UVlAudioSubsystem::GetGameWorld() const
{
    return GameWorld.Get();
}

// ----- Catalogue bookkeeping

USoundBase* UVlAudioSubsystem::GetSoundAsset(FName Cue)
{
    // The cache also holds null for a cue whose asset failed to load, so the load and the warning
    // happen once per cue and not on each play.
    if (const auto Found = SoundCache.find(Cue); Found != SoundCache.end())
    {
        return Found->second.Get();
    }
    USoundBase* Sound = nullptr;
    if (const FVlAudioCue* Row = VlAudioCatalog::FindAudioCue(Cue))
    {
        Sound = FSoundAssets::Load(VlAudioCatalog::MakeAudioAssetPath(*Row));
    }
    if (Sound == nullptr)
    {
        UE_LOG(LogVantorell, Warning, "Audio: no se encontro el recurso de %s (¿falta vl_import_audio.py?)",
               Cue.ToString().c_str());
    }
    SoundCache.emplace(Cue, Sound);
    return Sound;
}

bool UVlAudioSubsystem::NoteCueRequest(FName Cue)
{
    // Records the request and reports whether the cue is a catalogue row. An unknown name is
    // warned about once, however often it is asked for, because MissingCues remembers it.
    if (RequestedCues.size() < MaxRequestedCues)
    {
        RequestedCues.push_back(Cue);
    }
    if (VlAudioCatalog::FindAudioCue(Cue) != nullptr)
    {
        return true;
    }
    if (std::find(MissingCues.begin(), MissingCues.end(), Cue) == MissingCues.end())
    {
        MissingCues.push_back(Cue);
        UE_LOG(LogVantorell, Warning, "Audio: el juego pidio %s, que no esta en el catalogo", Cue.ToString().c_str());
    }
    return false;
}

// ----- Playing

bool UVlAudioSubsystem::PlayCue(FName Cue, float VolumeDb, float LowPassHz, float Pitch, float DelaySeconds)
{
    // A delayed cue keeps just its name and volume. TickAudio later plays it unfiltered at pitch
    // 1, so LowPassHz and Pitch count only for immediate plays. The name is not looked up until
    // then, which is why the result is true even for an unknown cue.
    if (DelaySeconds > 0.0f)
    {
        ScheduledCues.push_back({AudioTime + DelaySeconds, Cue, VolumeDb});
        return true;
    }
    // A group name such as "X" expands to "X_01", "X_02" and so on, while a full row name yields
    // itself. An empty result means the catalogue has neither, and the request is noted under the
    // name as asked.
    const std::vector<FName> Variants = VlAudioCatalog::ResolveCueVariants(Cue);
    if (Variants.empty())
    {
        NoteCueRequest(Cue);
        return false;
    }
    // The last pick is remembered per requested name, so each group avoids its own repeat; -1
    // stands for a group not played yet.
    const auto Last = LastVariant.find(Cue);
    const int32_t Index = VlAudioCatalog::PickVariant(static_cast<int32_t>(Variants.size()),
                                                      Last != LastVariant.end() ? Last->second : -1, Random);
    LastVariant[Cue] = Index;
    const FName Chosen = Variants[static_cast<size_t>(Index)];
    // From here the cue counts as played even without sound output: the variant has been drawn,
    // the request is logged and the result is true. That keeps the bookkeeping the same in runs
    // without audio.
    NoteCueRequest(Chosen);
    if (IsSoundOutputAvailable())
    {
        // Chosen came out of ResolveCueVariants, which returns catalogue rows only, so the row is
        // there to dereference.
        const FVlAudioCue* Row = VlAudioCatalog::FindAudioCue(Chosen);
        const bool bIsUISound = Row->Bus == EVlAudioBus::Interface || Row->Bus == EVlAudioBus::Music;
        // Decibels become a linear factor: -12 dB gives 10^(-0.6), about 0.25. The volume is fixed
        // at the spawn, as a one-shot has no layer for later ducks or fades to act on.
        const float Volume = GetBusVolume(Row->Bus) * std::pow(10.0f, VolumeDb / 20.0f);
        SpawnCueComponent(Chosen, Volume, Pitch, LowPassHz, 0.0f, bIsUISound);
    }
    return true;
}

void UVlAudioSubsystem::PlayStinger(FName Cue)
{
    // The music is ducked only if the cue exists. A second stinger moves the deadline forward, so
    // the duck holds across both instead of releasing between them.
    if (PlayCue(Cue, 0.0f, 0.0f, 1.0f, 0.0f))
    {
        StingerDuckUntil = AudioTime + StingerDuckSeconds;
    }
}

// Adds the record only; SyncLayers creates the component later in the frame or on the next one. An
// unknown cue still gets a layer, on the effects bus, but it never receives a component. Use the
// returned reference at once, since adding or erasing another layer can move the elements.
FVlAudioLayer& UVlAudioSubsystem::AddLayer(FName Cue, EVlAudioLayerKind Kind, double StartedAt)
{
    NoteCueRequest(Cue);
    FVlAudioLayer Layer;
    Layer.Cue = Cue;
    Layer.Kind = Kind;
    Layer.StartedAt = StartedAt;
    const FVlAudioCue* Row = VlAudioCatalog::FindAudioCue(Cue);
    Layer.Bus = Row != nullptr ? Row->Bus : EVlAudioBus::Effects;
    Layers.push_back(Layer);
    return Layers.back();
}

// Layers that are fading out do not count, so a cue can be started again while its old layer is
// still dying away. An empty cue name matches any layer of the kind, which means callers looking
// for one particular loop must not pass None.
FVlAudioLayer* UVlAudioSubsystem::FindLayer(EVlAudioLayerKind Kind, FName Cue)
{
    for (FVlAudioLayer& Layer : Layers)
    {
        if (Layer.Kind == Kind && !Layer.bStopping && (Cue.IsNone() || Layer.Cue == Cue))
        {
            return &Layer;
        }
    }
    return nullptr;
}

// Reuses the mutable search, which changes nothing itself.
const FVlAudioLayer* UVlAudioSubsystem::FindLayer(EVlAudioLayerKind Kind, FName Cue) const
{
    return const_cast<UVlAudioSubsystem*>(this)->FindLayer(Kind, Cue);
}

FVlAudioLayer* UVlAudioSubsystem::FindMainMusicLayer()
{
    return FindLayer(EVlAudioLayerKind::MainMusic);
}

// Unlike FindLayer, this one also returns a tension layer that is fading out.
FVlAudioLayer* UVlAudioSubsystem::FindTensionLayer()
{
    for (FVlAudioLayer& Layer : Layers)
    {
        if (Layer.Kind == EVlAudioLayerKind::Tension)
        {
            return &Layer;
        }
    }
    return nullptr;
}

// May be called every frame: a loop that is already running is left as it is, volume and filter
// included. A repeated timed request moves its end later but never earlier, so an alarm raised
// again after 1 s of its 2 s ends at 3 s.
void UVlAudioSubsystem::StartLoop(FName Cue, float VolumeDb, float LowPassHz, float DurationSeconds)
{
    if (FVlAudioLayer* Running = FindLayer(EVlAudioLayerKind::Loop, Cue))
    {
        if (DurationSeconds > 0.0f)
        {
            Running->StopAt = std::max(AudioTime + DurationSeconds, Running->StopAt);
        }
        return;
    }
    FVlAudioLayer& Layer = AddLayer(Cue, EVlAudioLayerKind::Loop, AudioTime);
    Layer.VolumeDb = VolumeDb;
    Layer.LowPassHz = LowPassHz;
    Layer.StopAt = DurationSeconds > 0.0f ? AudioTime + DurationSeconds : -1.0;
}

// Does nothing if the loop is absent or already fading, so repeated calls do not restart the fade.
// With 0.3 s the rate is 3.33 per second; with 0 the gain drops at once. In both cases
// UpdateLayers removes the layer when it finds the gain at 0.
void UVlAudioSubsystem::StopLoop(FName Cue, float FadeSeconds)
{
    FVlAudioLayer* Layer = FindLayer(EVlAudioLayerKind::Loop, Cue);
    if (Layer == nullptr)
    {
        return;
    }
    Layer->TargetGain = 0.0f;
    Layer->bStopping = true;
    if (FadeSeconds > 0.0f)
    {
        Layer->FadeRate = 1.0f / FadeSeconds;
    }
    else
    {
        Layer->FadeRate = 0.0f;
        Layer->Gain = 0.0f;
    }
}

// Rate is gain per second, not a duration: 4.0 means a quarter of a second from full gain.
void UVlAudioSubsystem::FadeOutLayer(FVlAudioLayer& Layer, float Rate)
{
    Layer.TargetGain = 0.0f;
    Layer.FadeRate = Rate;
    Layer.bStopping = true;
}

// Cuts without a fade. The components are stopped first, because once the list is cleared nothing
// here refers to them any more.
void UVlAudioSubsystem::StopAllLayers()
{
    for (FVlAudioLayer& Layer : Layers)
    {
        if (UAudioComponent* Component = Layer.Component.Get())
        {
            Component->Stop();
        }
    }
    Layers.clear();
}

// ----- Volumes

float UVlAudioSubsystem::GetBusVolume(EVlAudioBus Bus) const
{
    const UVlSettingsSubsystem* Settings = FindService<UVlSettingsSubsystem>();
    if (Settings == nullptr)
    {
        return 1.0f;
    }
    // The two settings multiply: master 0.8 with music 0.5 gives 0.4. Without the settings service
    // sounds play at full volume.
    const FVlSettings Current = Settings->GetSettings();
    return Current.MasterVolume * (Bus == EVlAudioBus::Music ? Current.MusicVolume : Current.EffectsVolume);
}

float UVlAudioSubsystem::ComputeLayerVolume(const FVlAudioLayer& Layer) const
{
    float Gain = Layer.Gain;
    if (Layer.bEqualPower)
    {
        // The quarter sine lifts the middle of the fade: at gain 0.5 it yields about 0.71, so two
        // crossing tracks keep their summed power roughly constant where a linear fade would dip.
        Gain = std::sin(Gain * HalfPi);
    }
    float Volume = GetBusVolume(Layer.Bus) * std::pow(10.0f, 0.05f * Layer.VolumeDb) * Gain;
    // Ducking is for layered music. Effects, ambience and any Loop layer, even one on the music
    // bus, return here unducked.
    if (Layer.Bus != EVlAudioBus::Music || Layer.Kind == EVlAudioLayerKind::Loop)
    {
        return Volume;
    }
    const float Duck = DialogueDuck;
    if (Layer.Kind == EVlAudioLayerKind::UnderDialogue)
    {
        // The dialogue version rises by sine while the main track falls by cosine, so a full duck
        // swaps one for the other: the main track ends at about 0 and this one at full level.
        Volume *= std::sin(Duck * HalfPi);
    }
    else
    {
        // The pair is recognised by an exactly equal StartedAt, which holds because
        // ApplyMusicState creates both at the same AudioTime. Music without such a partner is only
        // lowered, by 4 dB at full duck.
        const bool bHasCompanion =
            Layer.Kind == EVlAudioLayerKind::MainMusic &&
            std::any_of(Layers.begin(), Layers.end(), [&Layer](const FVlAudioLayer& Other) {
                return Other.Kind == EVlAudioLayerKind::UnderDialogue && Other.StartedAt == Layer.StartedAt;
            });
        Volume *= bHasCompanion ? std::cos(Duck * HalfPi) : std::pow(10.0f, -0.2f * Duck);
    }
    // Applies on top of the dialogue duck, 3 dB at full strength.
    return Volume * std::pow(10.0f, -0.15f * StingerDuck);
}

bool UVlAudioSubsystem::IsSoundOutputAvailable() const
{
    // Guards the creation of components, not the logic: layers, music states and cue records go on
    // without output, so automated tests can check them silently.
    if (GIsAutomationTesting)
    {
        return false;
    }
    const IVlAudioWorld* World = dynamic_cast<const IVlAudioWorld*>(GetGameWorld());
    return World != nullptr && World->IsGameWorld() && FAudioDevice::HasAudioDevice();
}

std::vector<FName> UVlAudioSubsystem::GetPlayingMusicCues() const
{
    std::vector<FName> Cues;
    for (const FVlAudioLayer& Layer : Layers)
    {
        if (Layer.Bus == EVlAudioBus::Music && !Layer.bStopping)
        {
            Cues.push_back(Layer.Cue);
        }
    }
    return Cues;
}

// Prefers a layer that is still meant to play over one of the same cue that is fading out. -1
// means there is no layer, which differs from a layer whose volume is 0.
float UVlAudioSubsystem::GetCueVolume(FName Cue) const
{
    const FVlAudioLayer* First = nullptr;
    for (const FVlAudioLayer& Layer : Layers)
    {
        if (Layer.Cue != Cue)
        {
            continue;
        }
        if (!Layer.bStopping)
        {
            return ComputeLayerVolume(Layer);
        }
        First = First != nullptr ? First : &Layer;
    }
    return First != nullptr ? ComputeLayerVolume(*First) : -1.0f;
}

float UVlAudioSubsystem::GetDuckingDb() const
{
    // The same 3 and 4 dB as in ComputeLayerVolume, so both must change together. With both ducks
    // full it reports -7 dB. It does not describe the swap of a track that has a dialogue
    // companion.
    return -3.0f * StingerDuck - 4.0f * DialogueDuck;
}

bool UVlAudioSubsystem::HasLoop(FName Cue) const
{
    return FindLayer(EVlAudioLayerKind::Loop, Cue) != nullptr;
}

// ----- Components

UAudioComponent* UVlAudioSubsystem::SpawnCueComponent(FName Cue, float Volume, float Pitch, float LowPassHz,
                                                      float StartTime, bool bIsUISound)
{
    // Returns null if the world, the asset or the component is missing, and the callers simply go
    // without sound for it.
    const UObject* World = CachedWorld.IsValid() ? CachedWorld.Get() : GetGameWorld();
    if (World == nullptr)
    {
        return nullptr;
    }
    USoundBase* Sound = GetSoundAsset(Cue);
    if (Sound == nullptr)
    {
        return nullptr;
    }
    UAudioComponent* Component = FAudioStatics::CreateSound2D(World, Sound, Volume, Pitch, true);
    if (Component == nullptr)
    {
        return nullptr;
    }
    Component->bIsUISound = bIsUISound;
    // The filter is set before Play, so the sound does not begin with an unfiltered moment.
    if (LowPassHz > 0.0f)
    {
        Component->SetLowPassFilterEnabled(true);
        Component->SetLowPassFilterFrequency(LowPassHz);
    }
    Component->Play(StartTime);
    return Component;
}

// ----- Frame

void UVlAudioSubsystem::TickAudio(float DeltaSeconds)
{
    // The order matters. Time moves first, then a due music change is applied so that the tension
    // step already sees the new tracks. Fades and ducks follow the steps that start or stop
    // layers, and SyncLayers comes last, so components receive the volumes of this frame.
    AudioTime += DeltaSeconds;
    ProcessDueTransition();
    UpdateWaitMusic();
    UpdateTension();
    UpdateAmbience();
    UpdateDosimeterClicks();
    if (MusicState == EVlMusicState::Apuntar)
    {
        UpdateSignalTone(DeltaSeconds);
    }
    else
    {
        // Leaving the aiming state clears the timer, so the next session does not begin with a
        // half-elapsed beep interval.
        SignalBeepTimer = 0.0f;
    }
    UpdateRoverAndAntenna(DeltaSeconds);

    // Runs backwards, so erasing an entry does not shift those still to be visited. The entry is
    // copied before the erase because PlayCue needs it afterwards; with a delay of 0 the call
    // cannot schedule a new one.
    for (size_t I = ScheduledCues.size(); I-- > 0;)
    {
        if (ScheduledCues[I].At <= AudioTime)
        {
            const FVlScheduledCue Due = ScheduledCues[I];
            ScheduledCues.erase(ScheduledCues.begin() + static_cast<std::ptrdiff_t>(I));
            PlayCue(Due.Cue, Due.VolumeDb, 0.0f, 1.0f, 0.0f);
        }
    }
    UpdateLayers(DeltaSeconds);
    UpdateDucks(DeltaSeconds);
    SyncLayers();
}

void UVlAudioSubsystem::UpdateLayers(float DeltaSeconds)
{
    // Backwards again because layers are erased on the way.
    for (size_t I = Layers.size(); I-- > 0;)
    {
        FVlAudioLayer& Layer = Layers[I];
        const float Difference = Layer.TargetGain - Layer.Gain;
        // A rate of 0 takes the else branch and jumps to the target, as the layer's FadeRate
        // promises.
        if (Layer.FadeRate > 0.0f && Difference * Difference >= ArrivedSquared)
        {
            Layer.Gain = MoveTowards(Layer.Gain, Layer.TargetGain, Layer.FadeRate * DeltaSeconds);
        }
        else
        {
            Layer.Gain = Layer.TargetGain;
        }
        // Starts the fade after this frame's gain step, so it is first heard on the next frame.
        // StopAt is cleared so that the fade is ordered once; a 2 s alarm therefore lasts about
        // 2.3 s in all.
        if (Layer.StopAt > 0.0 && AudioTime >= Layer.StopAt)
        {
            Layer.StopAt = -1.0;
            FadeOutLayer(Layer, TimedStopFadeRate);
        }
        const FVlAudioCue* Row = VlAudioCatalog::FindAudioCue(Layer.Cue);
        // A sound that does not loop ends by the catalogue length, counted on AudioTime, so its
        // layer also disappears when there is no component to report the end.
        const bool bEnded = Row != nullptr && !Row->bLoop && AudioTime - Layer.StartedAt >= Row->Seconds;
        if (bEnded || (Layer.bStopping && Layer.Gain <= 0.0f))
        {
            if (UAudioComponent* Component = Layer.Component.Get())
            {
                Component->Stop();
            }
            Layers.erase(Layers.begin() + static_cast<std::ptrdiff_t>(I));
        }
    }
}

void UVlAudioSubsystem::UpdateDucks(float DeltaSeconds)
{
    // Each duck runs between 0 and 1, quickly in and slowly out. At 60 frames a second the attack
    // moves 0.11 a frame and needs 9 frames, the release 36. ComputeLayerVolume turns the value
    // into level.
    const auto Step = [DeltaSeconds](float& Duck, bool bOn) {
        const float Target = bOn ? 1.0f : 0.0f;
        Duck = MoveTowards(Duck, Target, (bOn ? DuckAttackRate : DuckReleaseRate) * DeltaSeconds);
        const float Difference = Target - Duck;
        if (Difference * Difference < ArrivedSquared)
        {
            Duck = Target;
        }
    };
    Step(DialogueDuck, bLinePlaying);
    Step(StingerDuck, AudioTime < StingerDuckUntil);
}

void UVlAudioSubsystem::SyncLayers()
{
    if (!IsSoundOutputAvailable())
    {
        return;
    }
    if (!(CachedWorld == GameWorld) || !CachedWorld.IsValid())
    {
        // A new map: the old map's sounds end with it, and every layer gets a component in the new
        // one at its current position.
        CachedWorld = GameWorld;
        bHabitatReverb = false;
        CachedAntenna = nullptr;
        for (FVlAudioLayer& Layer : Layers)
        {
            if (UAudioComponent* Component = Layer.Component.Get())
            {
                Component->Stop();
            }
            Layer.Component = nullptr;
        }
    }
    UpdateHabitatReverb();
    for (FVlAudioLayer& Layer : Layers)
    {
        float Volume = ComputeLayerVolume(Layer);
        if (Layer.Kind == EVlAudioLayerKind::UnderDialogue || Layer.Kind == EVlAudioLayerKind::Tension)
        {
            // The floor keeps these layers from ever being given volume 0, so their playback
            // position stays aligned with the main track until they are faded in.
            Volume = std::max(Volume, CompanionFloorVolume);
        }
        // A living component only needs its volume. If it is gone, the code below makes a new one
        // at the position the layer should have reached.
        if (UAudioComponent* Component = Layer.Component.Get())
        {
            Component->SetVolumeMultiplier(Volume);
            continue;
        }
        const FVlAudioCue* Row = VlAudioCatalog::FindAudioCue(Layer.Cue);
        if (Row == nullptr)
        {
            continue;
        }
        // The position follows from the start time: 100 s into a 30 s loop it starts at 10 s. A
        // non-looping sound already past its end gets no component.
        double Position = AudioTime - Layer.StartedAt;
        if (Row->bLoop && Row->Seconds > 0.0f)
        {
            Position = FMath::FMod(Position, static_cast<double>(Row->Seconds));
        }
        else if (!Row->bLoop && Position >= Row->Seconds)
        {
            continue;
        }
        Layer.Component = SpawnCueComponent(Layer.Cue, Volume, Layer.Pitch, Layer.LowPassHz, static_cast<float>(Position),
                                            Layer.Bus == EVlAudioBus::Music);
    }
}

void UVlAudioSubsystem::UpdateHabitatReverb()
{
    UObject* World = CachedWorld.Get();
    if (World == nullptr)
    {
        return;
    }
    // Acts only when the wanted state differs from the active one, since this is called every
    // frame with output. The flag is cleared on a map change, which makes the reverb activate
    // again there.
    const bool bWanted = CurrentChapter == VlNames::Chapter::Cap24;
    if (bWanted == bHabitatReverb)
    {
        return;
    }
    bHabitatReverb = bWanted;
    if (!bWanted)
    {
        FAudioStatics::DeactivateReverbEffect(World, VlNames::Sound::ReverbHabitat);
        return;
    }
    // Built on first use and kept, so later activations reuse the same settings object.
    if (!HabitatReverb)
    {
        HabitatReverb = NewObject<UReverbEffect>(this);
        HabitatReverb->DecayTime = 0.4f;
        HabitatReverb->Density = 0.4287f;
        HabitatReverb->Diffusion = 1.0f;
        HabitatReverb->Gain = 0.3162f;
        HabitatReverb->GainHF = 0.5929f;
        HabitatReverb->DecayHFRatio = 0.83f;
        HabitatReverb->ReflectionsGain = 0.1503f;
        HabitatReverb->ReflectionsDelay = 0.002f;
        HabitatReverb->LateGain = 1.0629f;
        HabitatReverb->LateDelay = 0.003f;
        HabitatReverb->AirAbsorptionGainHF = 0.9943f;
    }
    FAudioStatics::ActivateReverbEffect(World, HabitatReverb.get(), VlNames::Sound::ReverbHabitat, 1.0f, 1.0f, 1.0f);
}

// ----- Music

void UVlAudioSubsystem::SetMusicState(EVlMusicState To)
{
    // The request is compared with where the music is heading, not with what is heard: a queued
    // state outranks a pending one, which outranks the current one. Between two wait states only
    // forward moves are accepted, so a late lower stage cannot pull the music back.
    const EVlMusicState Effective = bRequestQueued ? QueuedMusicState : (bTransitionPending ? PendingMusicState : MusicState);
    if (To == Effective || (VlMusic::IsWaitState(To) && VlMusic::IsWaitState(Effective) && To < Effective))
    {
        return;
    }
    // The transition is chosen from the state now sounding, because that is the track that will be
    // faded out.
    const FVlMusicTransition Transition = VlMusic::GetMusicTransition(MusicState, To);
    if (Transition.Quantize != EVlMusicQuantize::None)
    {
        if (bTransitionPending)
        {
            // One quantised change is already waiting, so this request is held until it has been
            // applied. There is a single slot, and a newer request replaces the older one.
            bRequestQueued = true;
            QueuedMusicState = To;
            return;
        }
        double StartAt = AudioTime;
        if (const FVlAudioLayer* Main = FindMainMusicLayer())
        {
            // Finds the next allowed switch point on the main track's own timeline and converts it
            // to AudioTime. The minimum of 0.001 keeps the elapsed time above zero for a track
            // that started this very frame. With no main track the start stays at now.
            StartAt = Main->StartedAt +
                      VlMusic::QuantizeMusicStart(Transition.Quantize, Main->Cue, std::max(AudioTime - Main->StartedAt, 0.001));
        }
        if (StartAt > AudioTime + 1e-6)
        {
            bTransitionPending = true;
            PendingMusicState = To;
            PendingTransition = Transition;
            PendingStartAt = StartAt;
            return;
        }
    }
    else
    {
        // An unquantised change takes effect immediately and overrides everything that was
        // waiting, both the queued request and the pending transition cleared below.
        bRequestQueued = false;
    }
    bTransitionPending = false;
    ApplyMusicState(To, Transition);
}

void UVlAudioSubsystem::ProcessDueTransition()
{
    if (!bTransitionPending || AudioTime < PendingStartAt)
    {
        return;
    }
    // Cleared before the queued request is replayed, or SetMusicState would queue it again instead
    // of handling it.
    bTransitionPending = false;
    ApplyMusicState(PendingMusicState, PendingTransition);
    if (bRequestQueued)
    {
        // The flag must fall first: while it is set, the queued state counts as the effective one
        // and SetMusicState would return without doing anything. Replaying after ApplyMusicState
        // also measures the transition from the state just entered.
        bRequestQueued = false;
        SetMusicState(QueuedMusicState);
    }
}

void UVlAudioSubsystem::ApplyMusicState(EVlMusicState To, const FVlMusicTransition& Transition)
{
    // The history gains an entry for a real change of state only.
    if (To != MusicState)
    {
        MusicHistory.push_back(To);
        UE_LOG(LogVantorell, Log, "Audio: musica -> %s", VlMusic::GetMusicStateName(To).c_str());
    }
    MusicState = To;
    const FName Track = VlMusic::GetMusicTrack(To);
    const float OffsetDb = VlMusic::GetMusicStateOffsetDb(To);
    // Two states can share a track. Then the music plays on without a restart and just its level
    // changes; companion and tension layers are left alone too.
    if (FVlAudioLayer* Main = FindMainMusicLayer(); Main != nullptr && !Track.IsNone() && Main->Cue == Track)
    {
        Main->VolumeDb = OffsetDb;
        return;
    }
    for (FVlAudioLayer& Layer : Layers)
    {
        // A tension layer survives the move into Laboratorio, where danger can be scored without
        // the exploration music; any other change of track fades it out with the rest.
        const bool bMusic = Layer.Kind == EVlAudioLayerKind::MainMusic || Layer.Kind == EVlAudioLayerKind::UnderDialogue ||
                            (Layer.Kind == EVlAudioLayerKind::Tension && To != EVlMusicState::Laboratorio);
        if (Layer.bStopping || !bMusic)
        {
            continue;
        }
        Layer.bEqualPower = Transition.bEqualPower;
        Layer.TargetGain = 0.0f;
        Layer.bStopping = true;
        if (Transition.FadeOutSeconds > 0.0f)
        {
            Layer.FadeRate = 1.0f / Transition.FadeOutSeconds;
        }
        else
        {
            // A hard cut: the gain is 0 at once and the next UpdateLayers removes the layer.
            Layer.Gain = 0.0f;
        }
    }
    if (Track.IsNone())
    {
        return;
    }
    // Every layer started here gets the same AudioTime as StartedAt. ComputeLayerVolume relies on
    // that to pair the companion with the main track. Without a fade-in the layer keeps its
    // default full gain.
    const auto StartMusicLayer = [this, &Transition, OffsetDb](FName Cue, EVlAudioLayerKind Kind) {
        FVlAudioLayer& Layer = AddLayer(Cue, Kind, AudioTime);
        Layer.VolumeDb = OffsetDb;
        Layer.bEqualPower = Transition.bEqualPower;
        if (Transition.FadeInSeconds > 0.0f)
        {
            Layer.Gain = 0.0f;
            Layer.TargetGain = 1.0f;
            Layer.FadeRate = 1.0f / Transition.FadeInSeconds;
        }
    };
    StartMusicLayer(Track, EVlAudioLayerKind::MainMusic);
    const FName Companion = VlMusic::GetUnderDialogueTrack(To);
    if (!Companion.IsNone())
    {
        StartMusicLayer(Companion, EVlAudioLayerKind::UnderDialogue);
    }
    if (To == EVlMusicState::Exploracion)
    {
        // The tension layer starts silent together with the exploration track, so it is already in
        // time when danger calls for it. If danger is active now, the fade-in is due at once and
        // UpdateTension starts it.
        FVlAudioLayer& Tension = AddLayer(VlNames::Sound::MusTensionCapa, EVlAudioLayerKind::Tension, AudioTime);
        Tension.Gain = 0.0f;
        Tension.TargetGain = 0.0f;
        if (bTensionActive)
        {
            TensionFadeInAt = AudioTime;
        }
    }
}

void UVlAudioSubsystem::UpdateWaitMusic()
{
    // A pending wait state counts as well, so the stage can move on while the first transition is
    // still waiting for its switch point.
    const bool bWaiting = VlMusic::IsWaitState(MusicState) || (bTransitionPending && VlMusic::IsWaitState(PendingMusicState));
    if (!bWaiting)
    {
        return;
    }
    // A chapter start clears the times, so they are recovered from the message log when needed.
    // The loop does not stop at a match, so the last fitting entry wins.
    if (MessageSentAt < 0.0)
    {
        if (const UVlCommsSubsystem* Comms = FindService<UVlCommsSubsystem>())
        {
            for (const FVlCommsMessage& Message : Comms->GetLog())
            {
                if (Message.Tag == VlNames::Message::AquiBaseRedaved && Message.SentAt >= 0.0)
                {
                    MessageSentAt = Message.SentAt;
                    MessageArrivesAt = Message.ArrivesAt;
                }
            }
        }
    }
    const UVlMissionClock* Clock = FindService<UVlMissionClock>();
    // Also rejects equal or reversed times, which would make the division below meaningless.
    if (Clock == nullptr || MessageSentAt < 0.0 || MessageSentAt >= MessageArrivesAt)
    {
        return;
    }
    // The share of the journey covered so far: sent at 100, arriving at 900 and now at 500 gives
    // 0.5. The stage counts from 1, so stage 1 maps to Espera1; the wait states must stay
    // consecutive in the enum.
    const double Fraction = (Clock->GetMissionSeconds() - MessageSentAt) / (MessageArrivesAt - MessageSentAt);
    const int32_t Stage = VlMusic::GetWaitStage(Fraction);
    SetMusicState(static_cast<EVlMusicState>(static_cast<int32_t>(EVlMusicState::Espera1) + Stage - 1));
}

// Reports a full tank, 1.0, when the service is missing or the capacity is 0, so neither case
// triggers the danger music.
double UVlAudioSubsystem::OxygenFraction() const
{
    const UVlResourceSubsystem* Resources = FindService<UVlResourceSubsystem>();
    if (Resources == nullptr)
    {
        return 1.0;
    }
    const FVlResourceSnapshot Oxygen = Resources->GetSnapshot(EVlResource::Oxigeno);
    return Oxygen.Capacity > 0.0 ? Oxygen.Value / Oxygen.Capacity : 1.0;
}

void UVlAudioSubsystem::UpdateTension()
{
    if (CurrentChapter.IsNone())
    {
        return;
    }
    const double Oxygen = OxygenFraction();
    // The previous answer is passed back in, so the test can depend on whether oxygen already
    // counted as low.
    bOxygenLow = VlMusic::IsOxygenLow(bOxygenLow, Oxygen);
    const bool bDanger = bOxygenLow || AudioTime < RadiationAlarmUntil;
    // Entered on the frame danger begins, as bTensionActive is set just below. The hit is held
    // back if the last one was under 60 s ago, but the tension layer is still brought in.
    if (bDanger && !bTensionActive)
    {
        if (AudioTime - LastTensionHitAt >= TensionHitSpacingSeconds)
        {
            PlayCue("MUS_Peligro_Golpe", 0.0f, 0.0f, 1.0f, 0.0f);
            ++TensionHits;
            LastTensionHitAt = AudioTime;
        }
        if (const FVlAudioLayer* Tension = FindTensionLayer())
        {
            // Rounds up to the next bar line of the layer: 10 s after its start is 3.25 bars, so
            // the fade waits for bar 4. Subtracting 1e-6 keeps a time that lies exactly on a bar
            // line from being pushed a whole bar later.
            const double Bars = std::ceil((AudioTime - Tension->StartedAt) * 0.32500001692708425 - 1e-6);
            TensionFadeInAt = Tension->StartedAt + Bars * VlMusic::BarSeconds;
        }
        else if (MusicState == EVlMusicState::Laboratorio)
        {
            // Laboratorio has no silent layer waiting, so one is created now and fades in from 0
            // without waiting for a bar.
            FVlAudioLayer& Layer = AddLayer(VlNames::Sound::MusTensionCapa, EVlAudioLayerKind::Tension, AudioTime);
            Layer.Gain = 0.0f;
            Layer.TargetGain = 1.0f;
            Layer.FadeRate = TensionFadeInRate;
        }
    }
    if (bDanger)
    {
        bTensionActive = true;
    }
    else if (bTensionActive)
    {
        // Cancels a fade-in still waiting for its bar; otherwise the layer would rise after the
        // danger has passed.
        TensionFadeInAt = -1.0;
        if (FVlAudioLayer* Tension = FindTensionLayer())
        {
            Tension->TargetGain = 0.0f;
            Tension->FadeRate = TensionFadeOutRate;
            // During exploration the layer stays alive at gain 0 and can return in step. In other
            // states it is removed once silent.
            Tension->bStopping = MusicState != EVlMusicState::Exploracion;
        }
        bTensionActive = false;
    }
    FVlAudioLayer* Tension = FindLayer(EVlAudioLayerKind::Tension);
    if (Tension == nullptr)
    {
        return;
    }
    if (TensionFadeInAt >= 0.0 && AudioTime >= TensionFadeInAt)
    {
        TensionFadeInAt = -1.0;
        Tension->TargetGain = 1.0f;
        Tension->FadeRate = TensionFadeInRate;
        Tension->bStopping = false;
    }
    // Low oxygen sets the level from the remaining fraction; danger from radiation alone plays at
    // 0 dB.
    Tension->VolumeDb = bOxygenLow ? VlMusic::TensionLayerDb(Oxygen) : 0.0f;
}

// ----- World sounds

void UVlAudioSubsystem::UpdateAmbience()
{
    // Asked for on every frame and harmless when already running. It also brings the ambience back
    // if something stopped it.
    if (CurrentChapter == VlNames::Chapter::Cap12)
    {
        StartLoop(VlNames::Sound::AmbMarteCalma, -12.0f, 0.0f, 0.0f);
        if (AudioTime >= NextGustAt)
        {
            PlayCue("AMB_Marte_Rafaga_NASA", -12.0f, 0.0f, 1.0f, 0.0f);
            // The next gust follows after 25 to 70 s; a fraction of 0.5 gives 47.5 s.
            NextGustAt = AudioTime + 25.0 + 45.0 * Random.GetFraction();
        }
    }
    else if (CurrentChapter == VlNames::Chapter::Cap24)
    {
        StartLoop(VlNames::Sound::AmbHabitatZumbido, 0.0f, 0.0f, 0.0f);
    }
}

void UVlAudioSubsystem::UpdateDosimeterClicks()
{
    if (AudioTime >= ClicksUntil || ClickRate <= 0.0 || AudioTime < NextClickAt)
    {
        return;
    }
    PlayCue("SFX_Radiacion_Dosimetro_Clic", 0.0f, 0.0f, 1.0f, 0.0f);
    // Exponentially distributed gaps give the irregular rhythm of random events at an average of
    // ClickRate per second. At 2 per second, U = 0.5 gives 0.35 s. The lower bound keeps the
    // logarithm finite when the stream returns 0.
    const double U = std::max(static_cast<double>(Random.GetFraction()), 1e-6);
    NextClickAt = AudioTime - std::log(U) / ClickRate;
}

void UVlAudioSubsystem::UpdateSignalTone(float DeltaSeconds)
{
    const UVlCommsSubsystem* Comms = FindService<UVlCommsSubsystem>();
    if (Comms == nullptr || !Comms->IsAntennaInstalled())
    {
        return;
    }
    const double ErrorDeg = Comms->GetPointingErrorDeg();
    // Lock has two limits: it is gained below 1.0 degree and lost above 1.5. An error wavering
    // between them beeps but does not play the lock sound again on each return.
    if (ErrorDeg >= 1.0)
    {
        if (ErrorDeg > 1.5)
        {
            bSignalLocked = false;
        }
        const VlStorySounds::FSignalToneParams Tone = VlStorySounds::GetSignalToneParams(ErrorDeg);
        SignalBeepTimer += DeltaSeconds;
        // The interval is the inverse of the beep rate, so 4 beeps a second means one every 0.25
        // s.
        if (SignalBeepTimer >= 1.0f / Tone.BeepsPerSecond)
        {
            SignalBeepTimer = 0.0f;
            // Semitones become a pitch factor by 2^(n/12), 0.0833 being 1/12: 12 semitones double
            // the pitch.
            PlayCue("SFX_Senal_Adquisicion_Tono", 0.0f, 0.0f, std::pow(2.0f, Tone.Semitones * 0.083333336f), 0.0f);
        }
        return;
    }
    if (!bSignalLocked)
    {
        PlayCue("SFX_Senal_Fijada", 0.0f, 0.0f, 1.0f, 0.0f);
        bSignalLocked = true;
    }
}

// Forgets the last readings. With bRoverSeen false the next frame only records values, so old ones
// cannot be mistaken for a change.
void UVlAudioSubsystem::ResetRoverWatch()
{
    bRoverSeen = false;
    bRoverWasAcknowledging = false;
    LastRoverMood = EVlRevuMood::Atento;
    LastLookTravelDeg = 0.0f;
    bArmWasBusy = false;
    MastServoCooldown = 0.0f;
}

// Clears the motor state without stopping its loop; the caller must do that itself.
void UVlAudioSubsystem::ResetAntennaWatch()
{
    LastAntennaHoist = 0.0f;
    LastAntennaAzimuthDeg = 0.0;
    LastAntennaElevationDeg = 0.0;
    bAntennaSeen = false;
    bMotorRunning = false;
    MotorStillTime = 0.0f;
}

void UVlAudioSubsystem::UpdateRoverAndAntenna(float DeltaSeconds)
{
    const IVlAudioWorld* World = dynamic_cast<const IVlAudioWorld*>(GetGameWorld());
    if (World == nullptr || CurrentChapter != VlNames::Chapter::Cap12)
    {
        // Whatever the watch started must not outlive it: a track loop or the antenna motor
        // would otherwise run on into another chapter or the menu.
        if (bRoverSeen || bMotorRunning || HasLoop(VlNames::Sound::OrugasLento) || HasLoop(VlNames::Sound::OrugasRapido) ||
            HasLoop(VlNames::Sound::AntenaMotor))
        {
            StopLoop(VlNames::Sound::OrugasLento, 0.3f);
            StopLoop(VlNames::Sound::OrugasRapido, 0.3f);
            StopLoop(VlNames::Sound::AntenaMotor, 0.1f);
        }
        ResetRoverWatch();
        ResetAntennaWatch();
        CachedAntenna = nullptr;
        return;
    }

    const IVlRoverSoundSource* Rover = dynamic_cast<const IVlRoverSoundSource*>(World->GetPlayerRover());
    if (Rover == nullptr)
    {
        StopLoop(VlNames::Sound::OrugasLento, 0.3f);
        StopLoop(VlNames::Sound::OrugasRapido, 0.3f);
        bRoverSeen = false;
    }
    else
    {
        // The mean of both absolute speeds, so turning on the spot, with tracks running in
        // opposite directions, is still heard.
        const float Speed = (std::fabs(Rover->GetLeftTrackSpeed()) + std::fabs(Rover->GetRightTrackSpeed())) * 0.5f;
        // Below 0.05 neither loop is wanted, and since None equals neither name, the loop below
        // fades out whichever is running.
        const FName Wanted = Speed < 0.05f ? NAME_None
                             : Speed < 0.4f ? VlNames::Sound::OrugasLento
                                            : VlNames::Sound::OrugasRapido;
        for (const FName Loop : {VlNames::Sound::OrugasLento, VlNames::Sound::OrugasRapido})
        {
            if (Loop == Wanted)
            {
                StartLoop(Loop, 0.0f, MechanicalLowPassHz, 0.0f);
                if (FVlAudioLayer* Layer = FindLayer(EVlAudioLayerKind::Loop, Loop))
                {
                    // Level follows speed between -12 and 0 dB: 0.2 gives a factor of 0.5, about
                    // -6 dB, and from 0.4 up it is full. It is written each frame because
                    // StartLoop ignores a loop that already runs.
                    Layer->VolumeDb = 20.0f * std::log10(std::clamp(2.5f * Speed, 0.25f, 1.0f));
                }
            }
            else if (FVlAudioLayer* Layer = FindLayer(EVlAudioLayerKind::Loop, Loop))
            {
                FadeOutLayer(*Layer, 4.0f);
            }
        }

        const bool bAcknowledging = Rover->IsAcknowledging();
        const EVlRevuMood Mood = Rover->GetMood();
        const float LookTravelDeg = Rover->GetLookTravelDeg();
        const bool bArmBusy = Rover->IsArmBusy();
        // The sounds below react to changes, which need a previous frame. On the first sight of
        // the rover the values are just stored.
        if (bRoverSeen)
        {
            int32_t Group = 0;
            if (bAcknowledging && !bRoverWasAcknowledging)
            {
                PlayRevuVoice(0);
            }
            else if (!bAcknowledging && Mood != LastRoverMood && IsRoverMoodVoiced(Mood, Group))
            {
                PlayRevuVoice(static_cast<uint8_t>(Group));
            }
            MastServoCooldown -= DeltaSeconds;
            // Checks for a positive frame time before dividing by it. Look movement above 4
            // degrees a second triggers the servo, at most once every 1.2 s, so one long turn does
            // not stack copies.
            if (DeltaSeconds > 0.0f && (LookTravelDeg - LastLookTravelDeg) / DeltaSeconds > 4.0f && MastServoCooldown <= 0.0f)
            {
                PlayCue("SFX_REVU_Servo_Mastil", 0.0f, MechanicalLowPassHz, 1.0f, 0.0f);
                MastServoCooldown = 1.2f;
            }
            if (bArmBusy && !bArmWasBusy)
            {
                PlayCue("SFX_REVU_Servo_Brazo", 0.0f, MechanicalLowPassHz, 1.0f, 0.0f);
                PlayCue("SFX_Regolito_Palear", 0.0f, MechanicalLowPassHz, 1.0f, 0.0f);
                // The pouring sound follows 3.2 s after the arm starts. Being delayed it cannot
                // carry a filter, so it is asked for without one.
                PlayCue("SFX_Regolito_Verter", 0.0f, 0.0f, 1.0f, 3.2f);
            }
        }
        bRoverWasAcknowledging = bAcknowledging;
        LastRoverMood = Mood;
        LastLookTravelDeg = LookTravelDeg;
        bArmWasBusy = bArmBusy;
        bRoverSeen = true;
    }

    // Searched for only while no valid antenna is held, which includes the frames after SyncLayers
    // has seen a map change.
    if (!CachedAntenna.IsValid())
    {
        CachedAntenna = World->FindBaseAntenna();
    }
    const IVlAntennaSoundSource* Antenna = dynamic_cast<const IVlAntennaSoundSource*>(CachedAntenna.Get());
    if (Antenna == nullptr)
    {
        return;
    }
    const float Hoist = Antenna->GetHoistFraction();
    const double AzimuthDeg = Antenna->GetAimAzimuthDeg();
    const double ElevationDeg = Antenna->GetAimElevationDeg();
    // Small thresholds hide numeric jitter. Without bAntennaSeen the first frame would compare the
    // real pose with the zeros of the reset and start the motor.
    const bool bMoved = bAntennaSeen && (std::fabs(Hoist - LastAntennaHoist) > 1e-4f ||
                                         std::fabs(AzimuthDeg - LastAntennaAzimuthDeg) > 0.001 ||
                                         std::fabs(ElevationDeg - LastAntennaElevationDeg) > 0.001);
    if (bMoved)
    {
        StartLoop(VlNames::Sound::AntenaMotor, 0.0f, MechanicalLowPassHz, 0.0f);
        bMotorRunning = true;
        MotorStillTime = 0.0f;
    }
    else if (bMotorRunning)
    {
        MotorStillTime += DeltaSeconds;
        // The motor must rest for more than 0.2 s before its stop sound plays, so brief pauses
        // during aiming do not chop the loop into pieces.
        if (MotorStillTime > 0.2f)
        {
            StopLoop(VlNames::Sound::AntenaMotor, 0.1f);
            PlayCue("SFX_Antena_Motor_Fin", 0.0f, MechanicalLowPassHz, 1.0f, 0.0f);
            bMotorRunning = false;
        }
    }
    LastAntennaHoist = Hoist;
    LastAntennaAzimuthDeg = AzimuthDeg;
    LastAntennaElevationDeg = ElevationDeg;
    bAntennaSeen = true;
}

// ----- Event handlers

void UVlAudioSubsystem::HandleChapterStarted(FName ChapterId)
{
    CurrentChapter = ChapterId;
    // Negative times mean unknown and make UpdateWaitMusic search the log again.
    MessageSentAt = -1.0;
    MessageArrivesAt = -1.0;
    bSignalLocked = false;
    NextGustAt = AudioTime + 15.0;
    const bool bCap12 = ChapterId == VlNames::Chapter::Cap12;
    const FName OtherAmbience = bCap12 ? VlNames::Sound::AmbHabitatZumbido : VlNames::Sound::AmbMarteCalma;
    // The ambience of the chapter being entered is started by UpdateAmbience on the next frame, so
    // the two overlap for the one-second fade.
    if (FVlAudioLayer* Layer = FindLayer(EVlAudioLayerKind::Loop, OtherAmbience))
    {
        FadeOutLayer(*Layer, 1.0f);
    }
    if (bCap12)
    {
        SetMusicState(EVlMusicState::Exploracion);
    }
    else if (ChapterId == VlNames::Chapter::Cap24)
    {
        SetMusicState(EVlMusicState::Laboratorio);
    }
}

void UVlAudioSubsystem::HandleBeatStarted(FName ChapterId, FName BeatId)
{
    // An empty chapter name keeps the current chapter, which decides ambience, reverb and the
    // rover watch.
    if (!ChapterId.IsNone())
    {
        CurrentChapter = ChapterId;
    }
    CurrentBeat = BeatId;
    const FName Loop = VlStorySounds::GetBeatLoop(BeatId);
    // A loop shared by consecutive beats runs on without a break.
    if (Loop != CurrentBeatLoop)
    {
        // The empty name must not reach StopLoop, because FindLayer takes it as a wildcard and
        // would stop some unrelated loop.
        if (!CurrentBeatLoop.IsNone())
        {
            StopLoop(CurrentBeatLoop, 1.0f);
        }
        if (!Loop.IsNone())
        {
            StartLoop(Loop, 0.0f, 0.0f, 0.0f);
        }
        CurrentBeatLoop = Loop;
    }
    // A beat without a music state of its own leaves the music as it is.
    if (const std::optional<EVlMusicState> State = VlMusic::GetBeatMusicState(BeatId))
    {
        SetMusicState(*State);
    }
}

void UVlAudioSubsystem::HandleCue(FName CueType, FName Param)
{
    if (const std::optional<EVlMusicState> State = VlMusic::GetCueMusicState(CueType, Param))
    {
        SetMusicState(*State);
        return;
    }
    // Other cue types are not for this class and pass silently; only a music cue that maps to no
    // state is worth a warning.
    if (CueType == FName("Music"))
    {
        UE_LOG(LogVantorell, Warning, "Audio: senal de musica sin estado: %s", Param.ToString().c_str());
    }
}

void UVlAudioSubsystem::HandleLineStarted(const FVlDialogueLine& Line)
{
    // Sets a flag only; UpdateDucks moves the music level on the following frames.
    bLinePlaying = true;
}

void UVlAudioSubsystem::HandleLineFinished(const FVlDialogueLine& Line)
{
    bLinePlaying = false;
}

void UVlAudioSubsystem::HandleMessageSent(const FVlCommsMessage& Message)
{
    if (Message.Direction == EVlMessageDirection::MarteATierra)
    {
        PlayCue("SFX_Radio_InicioTransmision", 0.0f, 0.0f, 1.0f, 0.0f);
        // Queued directly with their offsets, so the sent tone follows the opening sound after 0.3
        // s and the closing sound after 2 s.
        ScheduledCues.push_back({AudioTime + 0.3, "SFX_Mensaje_Enviado", 0.0f});
        ScheduledCues.push_back({AudioTime + 2.0, "SFX_Radio_FinTransmision", 0.0f});
    }
    if (Message.Tag == VlNames::Message::AquiBaseRedaved)
    {
        // Storing the times here spares UpdateWaitMusic the search through the log.
        MessageSentAt = Message.SentAt;
        MessageArrivesAt = Message.ArrivesAt;
        SetMusicState(EVlMusicState::Espera1);
    }
}

void UVlAudioSubsystem::HandleMessageArrived(const FVlCommsMessage& Message)
{
    PlayCue("SFX_Mensaje_Recibido", 0.0f, 0.0f, 1.0f, 0.0f);
    if (Message.Tag == VlNames::Message::AquiBaseRedaved)
    {
        SetMusicState(EVlMusicState::Respuesta);
    }
}

void UVlAudioSubsystem::HandleWarning(EVlResource Resource, EVlWarningLevel Level, const FText& Message)
{
    // Milder levels make no sound. The alarms are timed loops, so a repeated warning lengthens the
    // alarm instead of doubling it.
    if (Level != EVlWarningLevel::Critico && Level != EVlWarningLevel::Agotado)
    {
        return;
    }
    if (Resource == EVlResource::Dosis)
    {
        StartLoop("SFX_Alarma_Radiacion_Loop", 0.0f, 0.0f, 2.0f);
    }
    else
    {
        StartLoop("SFX_Alarma_Maestra_Loop", 0.0f, 0.0f, 3.2f);
    }
}

void UVlAudioSubsystem::HandleDose(EVlCrew Crew, double Threshold_mSv, double Total_mSv)
{
    StartLoop("SFX_Alarma_Radiacion_Loop", 0.0f, 0.0f, 2.0f);
    // UpdateTension reads this deadline and treats the next 60 s as danger, well beyond the 2 s
    // alarm.
    RadiationAlarmUntil = AudioTime + RadiationDangerSeconds;
    const UVlResourceSubsystem* Resources = FindService<UVlResourceSubsystem>();
    const double Rate_mSvPerDay = Resources != nullptr ? Resources->GetDoseRate_mSvPerDay(Crew) : 0.0;
    NextClickAt = AudioTime;
    ClicksUntil = AudioTime + 10.0;
    // Clicks per second grow with the dose rate: 2 mSv a day gives 6, and the floor of 0.5 keeps
    // some clicks when the rate is tiny or unknown. They last 10 s, the first one being due at
    // once.
    ClickRate = std::max(3.0 * Rate_mSvPerDay, 0.5);
}

void UVlAudioSubsystem::HandleChallengeResult(const FVlChallengeResult& Result)
{
    PlayStinger(Result.bCorrect ? FName("STG_RetoSuperado") : FName("STG_Fallo"));
}

void UVlAudioSubsystem::HandleHelp(const FText& HelpText, bool bFromEarth)
{
    PlayUiSoundKind(4);
}

void UVlAudioSubsystem::HandleStepCompleted(const FVlMissionStep& Step)
{
    PlayStinger("STG_PasoCompletado");
}

void UVlAudioSubsystem::HandleSolRestarted(int32_t Sol, const FText& Hint)
{
    PlayStinger("STG_Fallo");
}

void UVlAudioSubsystem::HandleSettingsChanged(const FVlSettings& Settings)
{
    if (!IsSoundOutputAvailable())
    {
        return;
    }
    // Reaches running layers only; one-shots already playing keep the volume they were spawned
    // with.
    for (const FVlAudioLayer& Layer : Layers)
    {
        if (UAudioComponent* Component = Layer.Component.Get())
        {
            Component->SetVolumeMultiplier(ComputeLayerVolume(Layer));
        }
    }
}

void UVlAudioSubsystem::HandleVariableChanged(FName Name, const std::string& Value)
{
    // Only the value "1" counts as a flag being set, so clearing a flag or storing any other value
    // plays nothing.
    if (!VlString::EqualsIgnoreCase(Value, "1"))
    {
        return;
    }
    const FName Cue = VlStorySounds::GetFlagCue(Name);
    if (!Cue.IsNone())
    {
        PlayCue(Cue, 0.0f, 0.0f, 1.0f, 0.0f);
    }
}
