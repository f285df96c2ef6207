#pragma once

// UVlNarrativeSubsystem runs the story. It owns the story variables (flags, numbers, decision
// choices: one store of named strings shared by every chapter), the running chapter script and its
// current beat, the chapters already finished, and the dialogue lines, played one after another for
// a time taken from their text. It relays presentation cues from the scripts to the display and the
// audio director, reads chapter titles, key lines and character names from
// "Content/Datos/Narrativa", and saves its state as the section "narrativa".
//
// World actors, the display and the chapter-24 play logic set and read flags; the mission guide
// completes its steps from OnVariableChangedNative; the game mode starts chapters; the save service
// writes and reads the section. It needs no other service. Game thread only.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "Platform/Core/Delegates.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Core/Ticker.h"
#include "Vantorell/Core/VlSaveable.h"
#include "Vantorell/Narrative/VlChapterScript.h"
#include "Vantorell/Narrative/VlDialogueLine.h"
#include "Vantorell/Narrative/VlNarrativeSaveState.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnDialogueLine, const FVlDialogueLine&, Line);
// Value is empty when the variable was removed.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnVariableChanged, FName, Name, const std::string&, Value);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnChapterId, FName, ChapterId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnChapterBeat, FName, ChapterId, FName, BeatId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnPresentationCue, FName, CueType, FName, Param);
DECLARE_MULTICAST_DELEGATE_TwoParams(FVlOnVariableChangedNative, FName, const std::string&);

class UVlNarrativeSubsystem : public UGameInstanceSubsystem, public IVlSaveable
{
    VL_OBJECT_BODY(UVlNarrativeSubsystem, UGameInstanceSubsystem)
public:
    // One fifteenth of a second per character of a line, but never less than MinLineSeconds.
    static constexpr float LineSecondsPerCharacter = 0.06666667f;
    static constexpr float MinLineSeconds = 2.5f;

    FVlOnDialogueLine OnLineStarted;
    // The active line ended: its time was up or it was skipped.
    FVlOnDialogueLine OnLineFinished;
    // The active line was dropped unheard by a chapter start or a load (no OnLineFinished): whoever
    // followed it (the audio director's duck, subtitles) lets it go. The line is not counted heard.
    FVlOnDialogueLine OnLineCut;
    FVlOnVariableChanged OnVariableChanged;
    FVlOnChapterId OnChapterStarted;
    FVlOnChapterBeat OnBeatStarted;
    // Once per started script, when it passes its last beat.
    FVlOnChapterId OnChapterFinished;
    FVlOnPresentationCue OnPresentationCue;
    // Code only: raised right after OnVariableChanged, so the mission guide completes a step in the
    // same call that set its flag, before the next frame's beat test.
    FVlOnVariableChangedNative OnVariableChangedNative;

    // Reads the data files and starts the per-frame step.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Stops the per-frame step and drops the script.
    void Deinitialize() override;

    // The per-frame step: times the active line (the next queued one starts when it ends), then ticks
    // the script; raises OnChapterFinished when the script has just finished. Listeners run before
    // this returns.
    void Tick(float DeltaSeconds);

    // ----- Chapters

    // Creates the chapter's script from the registry, raises OnChapterStarted and starts the script
    // with its start state; the first beat is entered by the next Tick. Drops the queued and active
    // lines (OnLineCut, no OnLineFinished); keeps variables, decisions and finished chapters. False,
    // logged, with nothing changed, when the registry has no script class for the id.
    bool StartChapter(FName ChapterId);
    FName GetCurrentChapterId() const { return State.ChapterId; }
    // The script's current beat when a script exists, else the saved one.
    FName GetCurrentBeatId() const;
    UVlChapterScript* GetCurrentScript() const { return Script.get(); }
    bool IsChapterFinished(FName ChapterId) const;
    // Called by the script when it enters a beat: records the beat, raises OnBeatStarted.
    void NotifyBeatStarted(FName BeatId);

    // ----- Dialogue lines

    // Queues a copy of the line, filling in its duration, speaker name and key when they are empty;
    // it starts at once when no line is playing.
    void EnqueueLine(const FVlDialogueLine& Line);
    // Ends the active line now (heard, OnLineFinished) and starts the next; nothing when none plays.
    void SkipLine();
    FVlDialogueLine GetActiveLine() const { return ActiveLine; }
    bool HasActiveLine() const { return bHasActiveLine; }
    std::vector<FVlDialogueLine> GetQueuedLines() const { return QueuedLines; }
    float GetActiveLineElapsedSeconds() const { return ActiveLineElapsedSeconds; }
    // Keys of every line that has ended in this process; never cleared and not saved, so a line heard
    // once completes its beat at once when the beat comes again.
    bool HasHeardLine(FName LineKey) const { return HeardLineKeys.contains(LineKey); }
    const std::unordered_set<FName>& GetHeardLineKeys() const { return HeardLineKeys; }

    // ----- Presentation cues

    // Raises OnPresentationCue; nothing else.
    void EmitCue(FName CueType, FName Param);

    // ----- Story variables

    // Stores the value and raises OnVariableChanged then OnVariableChangedNative, unless the variable
    // already holds that value ignoring case (then the old text stays and nothing is raised).
    void SetVariable(FName Name, const std::string& Value);
    std::string GetVariable(FName Name, const std::string& Default = {}) const;
    bool HasVariable(FName Name) const { return State.Variables.contains(Name); }
    // A flag is a variable that is neither empty nor "0"; setting one stores "1".
    void SetFlag(FName Flag);
    bool HasFlag(FName Flag) const;
    // Removes the variable (any kind); raises both change events with an empty value when it existed.
    void ClearFlag(FName Flag);
    // Stores the number as "%f" text with trailing zeros cut down to one fractional digit ("3.0").
    void SetNumber(FName Name, double Value);
    // The value of a variable holding a plain decimal number, else Default.
    double GetNumber(FName Name, double Default = 0.0) const;
    // Records the choice (replacing an earlier one) and stores it as the variable DecisionId.
    void RecordDecision(FName DecisionId, FName Choice);
    // None when no choice was recorded.
    FName GetDecision(FName DecisionId) const;

    // ----- Narrative data

    // Reads "capitulos.json" and "personajes.json" from the content folder's "Datos/Narrativa",
    // adding to what is known. True when the chapters or the characters could be read.
    bool LoadNarrativeData();
    bool IsNarrativeDataLoaded() const { return bNarrativeDataLoaded; }
    // The title from the data, else the id as text.
    FText GetChapterTitle(FName ChapterId) const;
    // The display name from the data, else the id as text.
    FText GetCharacterName(FName CharacterId) const;
    // The chapter's first key line containing Fragment (ignoring case); empty when none does.
    FText FindKeyLine(FName ChapterId, const std::string& Fragment) const;

    // ----- IVlSaveable: section "narrativa", applied after the mission guide's

    FName GetSaveId() const override;
    int32_t GetRestoreOrder() const override;
    // The state, with the script's current beat (None when it has finished).
    std::string SaveSectionJson() const override;
    bool CanLoadSectionJson(const std::string& Json) const override;
    // Replaces the state, drops lines and script, and recreates the saved chapter's script (without
    // its start state) at the saved beat, which the next Tick enters again. Raises only OnLineCut,
    // when a line was playing. False, with nothing changed, when the text does not convert.
    bool LoadSectionJson(const std::string& Json) override;
    std::any CaptureSolStart() override;
    bool RestoreSolStart(const std::any& SolStart) override;

    const FVlNarrativeSaveState& GetState() const { return State; }

private:
    // The state with the script's current beat.
    FVlNarrativeSaveState MakeSaveState() const;
    // Takes a read state: drops the lines and recreates the saved chapter's script.
    void ApplySaveState(FVlNarrativeSaveState&& Loaded);
    bool TickFromTicker(float DeltaSeconds);
    // Starts the oldest queued line; nothing while a line plays or when the queue is empty.
    void PlayNextQueuedLine();
    // The active line has ended: heard, announced, next one started.
    void FinishActiveLine();
    // Empties the queue and drops the active line unheard; returns whether one was playing (the
    // caller raises OnLineCut with ActiveLine once its own state is in place).
    bool DropLines();
    // The saved chapter's script at the saved beat, without its start state; none when the chapter
    // is none or unknown.
    void RecreateSavedScript();
    // A new script of the class in this service, or null (logged) when the class makes none.
    TUniqueObjectPtr<UVlChapterScript> CreateScript(const UClass* Class, FName ChapterId);
    void BroadcastVariableChange(FName Name, const std::string& Value);

    FVlNarrativeSaveState State;
    TUniqueObjectPtr<UVlChapterScript> Script;
    std::vector<FVlDialogueLine> QueuedLines;
    FVlDialogueLine ActiveLine;
    bool bHasActiveLine = false;
    float ActiveLineElapsedSeconds = 0.0f;
    std::unordered_set<FName> HeardLineKeys;
    bool bNarrativeDataLoaded = false;
    std::map<FName, FText> ChapterTitles;
    std::map<FName, FText> CharacterNames;
    std::map<FName, std::vector<std::string>> ChapterKeyLines;
    FTSTicker::FDelegateHandle TickerHandle;
};

// The game instance's narrative service, or null when there is none (or no game instance).
UVlNarrativeSubsystem* GetNarrativeSubsystem(const UGameInstance* GameInstance);
