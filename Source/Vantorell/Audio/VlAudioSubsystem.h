#pragma once

// The audio director: music, ambience, effects, the rover's voice and the interface sounds.
//
// It follows the other services' events (story, messages, resources, lessons, guide, save,
// settings) and calls of the display (PlayUiSound, PlayMenuMusic), and advances its own timeline
// once a frame on the core ticker: AudioTime is the sum of the real frame times, so the mission
// clock's pause and time scale never slow its fades or musical timing. What plays is a list of
// layers, each a sound logically running from a start time with a fade gain; sound components
// are made for them only while sound output is available (a game world with an audio device,
// outside automated checks), so without output the mix still evolves the same way and can be
// inspected. One-shot cues go straight to the output and are not tracked. Nothing here is saved.
//
// The world reaches it through SetWorld (the map's IVlAudioWorld); the rover and the base antenna
// through that world's IVlRoverSoundSource and IVlAntennaSoundSource.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/RandomStream.h"
#include "Platform/Core/Text.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Audio/VlAudioLayer.h"
#include "Vantorell/Audio/VlMusicState.h"
#include "Vantorell/Audio/VlRevuMood.h"
#include "Vantorell/Core/VlTypes.h"

#include <string>
#include <unordered_map>
#include <vector>

class UAudioComponent;
class UReverbEffect;
class UVlAudioWorldView;
class UWorld;
class USoundBase;
struct FVlChallengeResult;
struct FVlCommsMessage;
struct FVlDialogueLine;
struct FVlMissionStep;
struct FVlSettings;

class UVlAudioSubsystem : public UGameInstanceSubsystem
{
    VL_OBJECT_BODY(UVlAudioSubsystem, UGameInstanceSubsystem)
public:
    UVlAudioSubsystem();
    ~UVlAudioSubsystem() override;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // ----- Entry points of other parts of the game

    // The director of the context object's game instance, or null.
    static UVlAudioSubsystem* GetAudioSubsystem(const UObject* WorldContextObject);
    // Interface sound 0..7 ("UI_Foco" .. "UI_Contador_Tic"); nothing without a director.
    static void PlayUiSound(const UObject* WorldContextObject, uint8_t Kind);
    // Resets the mix and starts the title music; the main menu calls it once when it starts.
    void PlayMenuMusic();

    // The loaded map's world (an object implementing IVlAudioWorld), or null between maps.
    // Components are remade for the new world at their layers' current positions.
    void SetWorld(UObject* World);
    // The map's UWorld, seen through a UVlAudioWorldView the director owns; the game mode calls
    // it at begin-play.
    void SetGameWorld(UWorld* World);
    // The world the director plays in (a live one), or null.
    UObject* GetGameWorld() const;

    // ----- Playing

    // Plays one variant of the cue (never the one played last) as a one-shot; with a delay it is
    // scheduled instead (then without filter and at pitch 1). False when the cue names nothing.
    bool PlayCue(FName Cue, float VolumeDb = 0.0f, float LowPassHz = 0.0f, float Pitch = 1.0f, float DelaySeconds = 0.0f);
    // PlayCue, and the music ducks by 3 dB for 1.5 s.
    void PlayStinger(FName Cue);
    void PlayUiSoundKind(uint8_t Kind);
    // Rover voice group 0..8.
    void PlayRevuVoice(uint8_t Group);
    // A Loop layer of the cue; when one runs, only a longer positive duration extends it. A
    // positive duration ends it with a 0.3 s fade.
    void StartLoop(FName Cue, float VolumeDb = 0.0f, float LowPassHz = 0.0f, float DurationSeconds = 0.0f);
    // Fades the cue's loop out (at once with FadeSeconds <= 0).
    void StopLoop(FName Cue, float FadeSeconds);
    // Requests a music state; quantised changes wait for the playing track's next boundary.
    void SetMusicState(EVlMusicState To);

    // One frame: AudioTime advances by DeltaSeconds, then music, ambience, world sounds, scheduled
    // cues, layer fades and ducks, and the components. The core ticker calls it.
    void TickAudio(float DeltaSeconds);

    // ----- Inspection

    // Whether sound components are made: outside automated checks, with a game world that has an
    // audio device.
    bool IsSoundOutputAvailable() const;
    // Music-bus layers that are not stopping, in list order.
    std::vector<FName> GetPlayingMusicCues() const;
    // Mixed volume of the cue's first non-stopping layer (else its first layer), else -1.
    float GetCueVolume(FName Cue) const;
    // Current music ducking in decibels (0 or negative).
    float GetDuckingDb() const;
    bool HasLoop(FName Cue) const;
    float ComputeLayerVolume(const FVlAudioLayer& Layer) const;
    float GetBusVolume(EVlAudioBus Bus) const;
    const std::vector<FVlAudioLayer>& GetLayers() const { return Layers; }

    double GetAudioTime() const { return AudioTime; }
    EVlMusicState GetMusicState() const { return MusicState; }
    bool IsTransitionPending() const { return bTransitionPending; }
    EVlMusicState GetPendingMusicState() const { return PendingMusicState; }
    bool IsRequestQueued() const { return bRequestQueued; }
    EVlMusicState GetQueuedMusicState() const { return QueuedMusicState; }
    const std::vector<EVlMusicState>& GetMusicHistory() const { return MusicHistory; }
    int32_t GetTensionHits() const { return TensionHits; }
    bool IsTensionActive() const { return bTensionActive; }
    FName GetCurrentChapter() const { return CurrentChapter; }
    FName GetCurrentBeat() const { return CurrentBeat; }
    const std::vector<FName>& GetRequestedCues() const { return RequestedCues; }
    const std::vector<FName>& GetMissingCues() const { return MissingCues; }
    const FRandomStream& GetRandom() const { return Random; }

    // ----- Catalogue bookkeeping

    // The cue's sound, loaded on first use (a missing asset is warned about once), or null.
    USoundBase* GetSoundAsset(FName Cue);
    // Records a request; true when the cue is a catalogue row (else warned once per name).
    bool NoteCueRequest(FName Cue);

    // ----- Event handlers (bound in Initialize)

    void HandleChapterStarted(FName ChapterId);
    void HandleBeatStarted(FName ChapterId, FName BeatId);
    void HandleCue(FName CueType, FName Param);
    void HandleLineStarted(const FVlDialogueLine& Line);
    void HandleLineFinished(const FVlDialogueLine& Line);
    void HandleMessageSent(const FVlCommsMessage& Message);
    void HandleMessageArrived(const FVlCommsMessage& Message);
    void HandleWarning(EVlResource Resource, EVlWarningLevel Level, const FText& Message);
    void HandleDose(EVlCrew Crew, double Threshold_mSv, double Total_mSv);
    void HandleChallengeResult(const FVlChallengeResult& Result);
    void HandleHelp(const FText& HelpText, bool bFromEarth);
    void HandleStepCompleted(const FVlMissionStep& Step);
    void HandleSolRestarted(int32_t Sol, const FText& Hint);
    void HandleSettingsChanged(const FVlSettings& Settings);
    void HandleVariableChanged(FName Name, const std::string& Value);

private:
    bool TickAudioAndContinue(float DeltaSeconds);
    FVlAudioLayer& AddLayer(FName Cue, EVlAudioLayerKind Kind, double StartedAt);
    FVlAudioLayer* FindLayer(EVlAudioLayerKind Kind, FName Cue = NAME_None);
    const FVlAudioLayer* FindLayer(EVlAudioLayerKind Kind, FName Cue = NAME_None) const;
    FVlAudioLayer* FindMainMusicLayer();
    FVlAudioLayer* FindTensionLayer();
    UAudioComponent* SpawnCueComponent(FName Cue, float Volume, float Pitch, float LowPassHz, float StartTime,
                                       bool bIsUISound);
    void StopAllLayers();
    void FadeOutLayer(FVlAudioLayer& Layer, float Rate);

    // Music
    void ApplyMusicState(EVlMusicState To, const FVlMusicTransition& Transition);
    void ProcessDueTransition();
    void UpdateWaitMusic();
    void UpdateTension();

    // World sounds
    void UpdateAmbience();
    void UpdateDosimeterClicks();
    void UpdateSignalTone(float DeltaSeconds);
    void UpdateRoverAndAntenna(float DeltaSeconds);
    void ResetRoverWatch();
    void ResetAntennaWatch();

    void UpdateLayers(float DeltaSeconds);
    void UpdateDucks(float DeltaSeconds);
    void SyncLayers();
    void UpdateHabitatReverb();

    double OxygenFraction() const;

    template <typename T>
    T* FindService() const
    {
        return UGameInstance::GetSubsystem<T>(GetGameInstance());
    }

    double AudioTime = 0.0;
    std::vector<FVlAudioLayer> Layers;
    std::vector<FVlScheduledCue> ScheduledCues;

    bool bLinePlaying = false;
    float DialogueDuck = 0.0f;
    double StingerDuckUntil = -1.0;
    float StingerDuck = 0.0f;

    FName CurrentChapter;
    FName CurrentBeat;
    FName CurrentBeatLoop;

    // The world the map handed over, and the one the components were made for.
    TWeakObjectPtr<UObject> GameWorld;
    TUniqueObjectPtr<UVlAudioWorldView> WorldView;
    TWeakObjectPtr<UObject> CachedWorld;
    bool bHabitatReverb = false;
    TUniqueObjectPtr<UReverbEffect> HabitatReverb;
    TWeakObjectPtr<UObject> CachedAntenna;

    // Music
    EVlMusicState MusicState = EVlMusicState::Silencio;
    bool bTransitionPending = false;
    EVlMusicState PendingMusicState = EVlMusicState::Silencio;
    FVlMusicTransition PendingTransition;
    double PendingStartAt = 0.0;
    bool bRequestQueued = false;
    EVlMusicState QueuedMusicState = EVlMusicState::Silencio;
    std::vector<EVlMusicState> MusicHistory;
    bool bTensionActive = false;
    bool bOxygenLow = false;
    double TensionFadeInAt = -1.0;
    double LastTensionHitAt = -1e9;
    int32_t TensionHits = 0;
    double RadiationAlarmUntil = -1.0;
    double MessageSentAt = -1.0;
    double MessageArrivesAt = -1.0;

    // World sounds
    double NextGustAt = 0.0;
    double ClicksUntil = -1.0;
    double ClickRate = 0.0;
    double NextClickAt = 0.0;
    float SignalBeepTimer = 0.0f;
    bool bSignalLocked = false;
    bool bRoverSeen = false;
    bool bRoverWasAcknowledging = false;
    EVlRevuMood LastRoverMood = EVlRevuMood::Atento;
    float LastLookTravelDeg = 0.0f;
    bool bArmWasBusy = false;
    float MastServoCooldown = 0.0f;
    float LastAntennaHoist = 0.0f;
    double LastAntennaAzimuthDeg = 0.0;
    double LastAntennaElevationDeg = 0.0;
    bool bAntennaSeen = false;
    bool bMotorRunning = false;
    float MotorStillTime = 0.0f;

    // Catalogue
    // Null entries are failed loads, kept so each missing asset is tried and warned about once.
    std::unordered_map<FName, TWeakObjectPtr<USoundBase>> SoundCache;
    std::unordered_map<FName, int32_t> LastVariant;
    FRandomStream Random;
    std::vector<FName> RequestedCues;
    std::vector<FName> MissingCues;

    FTSTicker::FDelegateHandle TickerHandle;
    FDelegateHandle VariableWatchHandle;
};
