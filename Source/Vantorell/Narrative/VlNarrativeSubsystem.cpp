/*
 * Runs the story: it creates and ticks one chapter script at a time, plays dialogue lines one
 * after another and keeps the story's variables and decisions. Each tick advances the active line
 * before the script, so a line that ends in this frame already counts as heard when the beat is
 * ticked. Starting a chapter and applying a save both drop the lines and replace the script.
 * Listeners and beats may call back into these methods, so state is changed before an event goes
 * out, and a replaced script is destroyed only after the call that replaced it.
 */
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Platform/Core/Log.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Platform/Json/Json.h"
#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Narrative/VlChapterRegistry.h"

namespace
{
// The object at the root of a data file, or nothing when the file is missing or not an object.
std::optional<VlJson::FValue> ReadDataObject(const std::string& Path)
{
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        return std::nullopt;
    }
    return VlJson::ParseObject(Text);
}
} // namespace

void UVlNarrativeSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // Registration comes first because both StartChapter and the restoring of a save look their
    // script class up in the registry.
    VlChapterRegistry::RegisterGameChapters();
    LoadNarrativeData();
    TickerHandle =
        FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UVlNarrativeSubsystem::TickFromTicker));
}

void UVlNarrativeSubsystem::Deinitialize()
{
    FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
    TickerHandle.Reset();
    Script.reset();
}

bool UVlNarrativeSubsystem::TickFromTicker(float DeltaSeconds)
{
    Tick(DeltaSeconds);
    return true;
}

void UVlNarrativeSubsystem::Tick(float DeltaSeconds)
{
    // A listener or a beat may replace the script; the old one is freed once this returns.
    FObjectFrame::FDeferScope DeferDestruction;

    if (bHasActiveLine)
    {
        ActiveLineElapsedSeconds += DeltaSeconds;
        // A line ends on the first tick at or past its duration, and the surplus is not carried
        // over. With a duration of 2.0 and ticks of 0.3, the seventh tick reaches 2.1 and ends it;
        // the next line starts from zero.
        if (ActiveLineElapsedSeconds >= ActiveLine.DurationSeconds)
        {
            FinishActiveLine();
        }
    }
    else if (!QueuedLines.empty())
    {
        PlayNextQueuedLine();
    }

    // Read only now, because the line events above may have replaced the script. A finished script
    // stays in place, so it has to be skipped explicitly.
    UVlChapterScript* Running = Script.get();
    if (Running == nullptr || Running->IsFinished())
    {
        return;
    }
    // Comparing addresses afterwards is reliable because of the deferred destruction: the old
    // script still occupies its memory, so a new one cannot have been given the same address.
    const bool bJustFinished = Running->Tick(DeltaSeconds);
    // A beat may have started another chapter or loaded a save: that script's end is its own.
    if (!bJustFinished || Script.get() != Running)
    {
        return;
    }
    // Copied because a listener of OnChapterFinished may start the next chapter, which changes
    // State.ChapterId. A chapter played again raises the event again but is recorded once.
    const FName ChapterId = State.ChapterId;
    if (std::find(State.FinishedChapters.begin(), State.FinishedChapters.end(), ChapterId) ==
        State.FinishedChapters.end())
    {
        State.FinishedChapters.push_back(ChapterId);
    }
    UE_LOG(LogVantorell, Log, "Narrativa: %s terminado", ChapterId.ToString().c_str());
    OnChapterFinished.Broadcast(ChapterId);
}

// ----- Chapters

TUniqueObjectPtr<UVlChapterScript> UVlNarrativeSubsystem::CreateScript(const UClass* Class, FName ChapterId)
{
    // The static_cast below checks nothing at run time, so the class must be proven to derive from
    // UVlChapterScript here.
    if (Class == nullptr || !Class->IsChildOf(UVlChapterScript::StaticClass()) || !Class->CanCreateObject())
    {
        UE_LOG(LogVantorell, Error, "Narrativa: el guion registrado para '%s' no se puede crear.",
               ChapterId.ToString().c_str());
        return nullptr;
    }
    TUniqueObjectPtr<UObject> Created = UObject::CreateObject(Class, this);
    // Ownership passes from the general pointer to the typed one. A null object gives an empty
    // pointer, which both callers test.
    return TUniqueObjectPtr<UVlChapterScript>(static_cast<UVlChapterScript*>(Created.release()));
}

bool UVlNarrativeSubsystem::StartChapter(FName ChapterId)
{
    const UClass* Class = VlChapterRegistry::Find(ChapterId);
    if (Class == nullptr)
    {
        UE_LOG(LogVantorell, Error, "Narrativa: no hay guion registrado para '%s'.", ChapterId.ToString().c_str());
        return false;
    }
    // The script is created before anything is dropped, so a failure leaves the running chapter
    // and its lines as they were.
    TUniqueObjectPtr<UVlChapterScript> NewScript = CreateScript(Class, ChapterId);
    if (!NewScript)
    {
        return false;
    }

    // The caller may be a beat of the very script that is replaced below; destroying it at once
    // would pull the object out from under its own running code.
    FObjectFrame::FDeferScope DeferDestruction;
    // Lines, state and script are all switched before the first event, so listeners already see
    // the new chapter with no beat entered.
    const bool bCut = DropLines();
    State.ChapterId = ChapterId;
    State.BeatId = NAME_None;
    Script = std::move(NewScript);
    UVlChapterScript* Started = Script.get();

    if (bCut)
    {
        // DropLines leaves the contents of ActiveLine in place, so the cut line can still be
        // announced. Listeners get a copy because one of them may queue a line, which overwrites
        // the member while others are still reading.
        OnLineCut.Broadcast(FVlDialogueLine(ActiveLine));
    }
    OnChapterStarted.Broadcast(ChapterId);
    // A listener may have started yet another chapter; that one is already begun.
    if (Script.get() == Started)
    {
        Started->Begin(this, true);
    }
    return true;
}

FName UVlNarrativeSubsystem::GetCurrentBeatId() const
{
    // The script knows its beat best; the stored id answers when there is no script, for example
    // after loading a chapter that is not registered.
    return Script ? Script->GetCurrentBeatId() : State.BeatId;
}

bool UVlNarrativeSubsystem::IsChapterFinished(FName ChapterId) const
{
    return std::find(State.FinishedChapters.begin(), State.FinishedChapters.end(), ChapterId) !=
           State.FinishedChapters.end();
}

void UVlNarrativeSubsystem::NotifyBeatStarted(FName BeatId)
{
    State.BeatId = BeatId;
    // The story's road through a run, beat by beat, for the play-throughs and bug reports.
    UE_LOG(LogVantorell, Log, "Narrativa: %s entra en %s", State.ChapterId.ToString().c_str(), BeatId.ToString().c_str());
    OnBeatStarted.Broadcast(State.ChapterId, BeatId);
}

// ----- Dialogue lines

void UVlNarrativeSubsystem::EnqueueLine(const FVlDialogueLine& Line)
{
    FVlDialogueLine Queued = Line;
    // Written as a negation so that NaN, which fails every ordering comparison, also gets a
    // computed duration.
    if (!(Queued.DurationSeconds > 0.0f))
    {
        // Code points are counted, not bytes, so accented letters do not lengthen a line: "niño"
        // counts as 4. Short or empty texts are raised to MinLineSeconds.
        const float Characters = static_cast<float>(VlString::CodePointCount(Queued.Text.ToString()));
        Queued.DurationSeconds = std::max(Characters * LineSecondsPerCharacter, MinLineSeconds);
    }
    if (Queued.SpeakerName.IsEmpty())
    {
        Queued.SpeakerName = GetCharacterName(Queued.SpeakerId);
    }
    if (Queued.LineKey.IsNone())
    {
        // Chapter "c1", speaker "revu" and hash 42 give "c1_revu_42". The same speaker repeating
        // the same text in a chapter gets the same key, so such a line counts as heard once its
        // first playing has ended; give LineKey explicitly where that matters.
        Queued.LineKey = FName(VlString::Printf("%s_%s_%u", State.ChapterId.ToString().c_str(),
                                                Queued.SpeakerId.ToString().c_str(),
                                                VlString::StableHashIgnoreCase(Queued.Text.ToString())));
    }
    QueuedLines.push_back(std::move(Queued));
    // With nothing playing, the line starts inside this call, and OnLineStarted is raised before
    // the caller gets control back.
    if (!bHasActiveLine)
    {
        PlayNextQueuedLine();
    }
}

void UVlNarrativeSubsystem::SkipLine()
{
    if (!bHasActiveLine)
    {
        return;
    }
    // A skipped line takes the same path as one that ran out, so its key counts as heard and a
    // beat waiting for it can go on.
    FinishActiveLine();
}

void UVlNarrativeSubsystem::FinishActiveLine()
{
    // The flag is cleared and the key recorded before the event. A listener that queues a line
    // then starts the front of the queue at once, which keeps the order, and the call at the end
    // finds a line active and does nothing.
    bHasActiveLine = false;
    HeardLineKeys.insert(ActiveLine.LineKey);
    OnLineFinished.Broadcast(FVlDialogueLine(ActiveLine));
    PlayNextQueuedLine();
}

bool UVlNarrativeSubsystem::DropLines()
{
    // Dropped lines are not added to HeardLineKeys. The result tells the caller whether a line was
    // cut in the middle and has to be announced through OnLineCut.
    QueuedLines.clear();
    const bool bWasPlaying = bHasActiveLine;
    bHasActiveLine = false;
    return bWasPlaying;
}

void UVlNarrativeSubsystem::PlayNextQueuedLine()
{
    // A listener of OnLineFinished may already have started a line; starting another would cut it
    // unheard and leave its beat waiting for ever.
    if (bHasActiveLine || QueuedLines.empty())
    {
        return;
    }
    ActiveLine = std::move(QueuedLines.front());
    QueuedLines.erase(QueuedLines.begin());
    bHasActiveLine = true;
    ActiveLineElapsedSeconds = 0.0f;
    OnLineStarted.Broadcast(FVlDialogueLine(ActiveLine));
}

// ----- Presentation cues

void UVlNarrativeSubsystem::EmitCue(FName CueType, FName Param)
{
    OnPresentationCue.Broadcast(CueType, Param);
}

// ----- Story variables

void UVlNarrativeSubsystem::SetVariable(FName Name, const std::string& Value)
{
    const auto Found = State.Variables.find(Name);
    // Setting an equal value again raises no event. The comparison ignores case, so "Si" over a
    // stored "si" keeps the old spelling and stays silent. A name not yet stored is announced even
    // with an empty value.
    if (Found != State.Variables.end() && VlString::EqualsIgnoreCase(Found->second, Value))
    {
        return;
    }
    State.Variables.insert_or_assign(Name, Value);
    BroadcastVariableChange(Name, Value);
}

void UVlNarrativeSubsystem::BroadcastVariableChange(FName Name, const std::string& Value)
{
    // Copies: a listener may change the store while the events run.
    const std::string Announced = Value;
    // Listeners of OnVariableChanged run to the end before the native ones, so they hear of a flag
    // before the mission guide completes a step on it.
    OnVariableChanged.Broadcast(Name, Announced);
    OnVariableChangedNative.Broadcast(Name, Announced);
}

std::string UVlNarrativeSubsystem::GetVariable(FName Name, const std::string& Default) const
{
    const auto Found = State.Variables.find(Name);
    return Found != State.Variables.end() ? Found->second : Default;
}

void UVlNarrativeSubsystem::SetFlag(FName Flag)
{
    SetVariable(Flag, "1");
}

bool UVlNarrativeSubsystem::HasFlag(FName Flag) const
{
    const auto Found = State.Variables.find(Flag);
    // Only a missing entry, an empty text and "0" count as not set; a text such as "false" counts
    // as set.
    return Found != State.Variables.end() && !Found->second.empty() && Found->second != "0";
}

void UVlNarrativeSubsystem::ClearFlag(FName Flag)
{
    // Clearing a flag that was not stored raises no event. Otherwise the entry is gone before the
    // announcement, so a listener that reads it gets its own default.
    if (State.Variables.erase(Flag) == 0)
    {
        return;
    }
    BroadcastVariableChange(Flag, std::string());
}

void UVlNarrativeSubsystem::SetNumber(FName Name, double Value)
{
    SetVariable(Name, VlString::SanitizeFloat(Value));
}

double UVlNarrativeSubsystem::GetNumber(FName Name, double Default) const
{
    const auto Found = State.Variables.find(Name);
    // Variables share one text store, so the name may hold a decision or a free string. Such text
    // gives the default instead of the 0 that a plain conversion would make of it.
    if (Found == State.Variables.end() || !VlString::IsPlainDecimal(Found->second))
    {
        return Default;
    }
    return VlString::Atod(Found->second);
}

void UVlNarrativeSubsystem::RecordDecision(FName DecisionId, FName Choice)
{
    // Stored before the variable, because SetVariable raises events and a listener may ask
    // GetDecision. The choice is mirrored under the decision's own id, so it can also be read as a
    // variable.
    State.Decisions.insert_or_assign(DecisionId, Choice);
    SetVariable(DecisionId, Choice.ToString());
}

FName UVlNarrativeSubsystem::GetDecision(FName DecisionId) const
{
    const auto Found = State.Decisions.find(DecisionId);
    return Found != State.Decisions.end() ? Found->second : NAME_None;
}

// ----- Narrative data

bool UVlNarrativeSubsystem::LoadNarrativeData()
{
    const std::string Folder = FPaths::Combine(FPaths::ProjectContentDir(), "Datos", "Narrativa");

    bool bChaptersRead = false;
    if (const std::optional<VlJson::FValue> Root = ReadDataObject(FPaths::Combine(Folder, "capitulos.json")))
    {
        if (const VlJson::FValue* Chapters = VlJson::FindArray(*Root, "capitulos"))
        {
            // Set as soon as the array is found, even if it is empty. Unusable entries below are
            // skipped one by one and do not spoil the rest.
            bChaptersRead = true;
            for (const VlJson::FValue& Chapter : *Chapters)
            {
                std::string Id;
                if (!Chapter.is_object() || !VlJson::TryGetString(Chapter, "id", Id))
                {
                    continue;
                }
                const FName ChapterId(Id);
                ChapterTitles.insert_or_assign(ChapterId, FText::FromString(VlJson::GetStringOr(Chapter, "titulo")));
                // A chapter without scenes still gets an empty list. If an id occurs twice, the
                // later title replaces the earlier one, while the key lines of both are joined.
                std::vector<std::string>& KeyLines = ChapterKeyLines[ChapterId];
                const VlJson::FValue* Scenes = VlJson::FindArray(Chapter, "escenas");
                if (Scenes == nullptr)
                {
                    continue;
                }
                for (const VlJson::FValue& Scene : *Scenes)
                {
                    const VlJson::FValue* Lines = Scene.is_object() ? VlJson::FindArray(Scene, "lineas_clave") : nullptr;
                    if (Lines == nullptr)
                    {
                        continue;
                    }
                    for (const VlJson::FValue& Line : *Lines)
                    {
                        std::string Text;
                        if (Line.is_object() && VlJson::TryGetString(Line, "texto", Text))
                        {
                            KeyLines.push_back(std::move(Text));
                        }
                    }
                }
            }
        }
    }

    if (const std::optional<VlJson::FValue> Root = ReadDataObject(FPaths::Combine(Folder, "personajes.json")))
    {
        if (const VlJson::FValue* Characters = VlJson::FindArray(*Root, "personajes"))
        {
            for (const VlJson::FValue& Character : *Characters)
            {
                std::string Id;
                std::string Name;
                if (Character.is_object() && VlJson::TryGetString(Character, "id", Id) &&
                    VlJson::TryGetString(Character, "nombre", Name))
                {
                    CharacterNames.insert_or_assign(FName(Id), FText::FromString(std::move(Name)));
                }
            }
            // The characters alone are enough for success. The code after this block runs only
            // when they could not be read, and then the chapters decide; the warning appears when
            // both are absent.
            bNarrativeDataLoaded = true;
            return true;
        }
    }

    bNarrativeDataLoaded = bChaptersRead;
    if (!bChaptersRead)
    {
        UE_LOG(LogVantorell, Warning,
               "Narrativa: no se encontraron los JSON de Content/Datos/Narrativa; se usan los textos de los guiones.");
    }
    return bChaptersRead;
}

FText UVlNarrativeSubsystem::GetChapterTitle(FName ChapterId) const
{
    const auto Found = ChapterTitles.find(ChapterId);
    return Found != ChapterTitles.end() ? Found->second : FText::FromName(ChapterId);
}

FText UVlNarrativeSubsystem::GetCharacterName(FName CharacterId) const
{
    const auto Found = CharacterNames.find(CharacterId);
    return Found != CharacterNames.end() ? Found->second : FText::FromName(CharacterId);
}

FText UVlNarrativeSubsystem::FindKeyLine(FName ChapterId, const std::string& Fragment) const
{
    const auto Found = ChapterKeyLines.find(ChapterId);
    if (Found == ChapterKeyLines.end())
    {
        return FText();
    }
    for (const std::string& Line : Found->second)
    {
        // The first match in file order wins, scene by scene, so a fragment must be distinctive
        // enough to reach a later line. Empty text means nothing was found.
        if (VlString::ContainsIgnoreCase(Line, Fragment))
        {
            return FText::FromString(Line);
        }
    }
    return FText();
}

// ----- Saving

FName UVlNarrativeSubsystem::GetSaveId() const
{
    return FName(VlSaveSection::NarrativeId);
}

int32_t UVlNarrativeSubsystem::GetRestoreOrder() const
{
    return VlSaveSection::NarrativeOrder;
}

FVlNarrativeSaveState UVlNarrativeSubsystem::MakeSaveState() const
{
    // State.BeatId holds the last beat announced and is not reset when a script finishes, so the
    // copy takes the beat from the script itself. Without a script the stored id is kept, and
    // saving again does not lose it.
    FVlNarrativeSaveState Saved = State;
    if (Script)
    {
        Saved.BeatId = Script->GetCurrentBeatId();
    }
    return Saved;
}

std::string UVlNarrativeSubsystem::SaveSectionJson() const
{
    return VlRecord::ToJsonString(MakeSaveState());
}

std::any UVlNarrativeSubsystem::CaptureSolStart()
{
    return MakeSaveState();
}

bool UVlNarrativeSubsystem::RestoreSolStart(const std::any& SolStart)
{
    return VlSaveable::RestoreRecord(SolStart, *this, &UVlNarrativeSubsystem::ApplySaveState);
}

bool UVlNarrativeSubsystem::CanLoadSectionJson(const std::string& Json) const
{
    FVlNarrativeSaveState Loaded;
    return VlRecord::FromJsonString(Json, Loaded);
}

bool UVlNarrativeSubsystem::LoadSectionJson(const std::string& Json)
{
    return VlSaveable::LoadRecord(Json, *this, &UVlNarrativeSubsystem::ApplySaveState);
}

void UVlNarrativeSubsystem::ApplySaveState(FVlNarrativeSaveState&& Loaded)
{
    FObjectFrame::FDeferScope DeferDestruction;
    // The state comes first because RecreateSavedScript reads the chapter and beat from it. The
    // old script is dropped even if no new one can be made, so it cannot go on running against the
    // loaded story.
    State = std::move(Loaded);
    const bool bCut = DropLines();
    Script.reset();
    RecreateSavedScript();
    if (bCut)
    {
        OnLineCut.Broadcast(FVlDialogueLine(ActiveLine));
    }
}

void UVlNarrativeSubsystem::RecreateSavedScript()
{
    // With no chapter, or one that is not registered, the service stays without a script but keeps
    // the loaded variables, decisions and ids.
    const UClass* Class = State.ChapterId.IsNone() ? nullptr : VlChapterRegistry::Find(State.ChapterId);
    if (Class == nullptr)
    {
        return;
    }
    Script = CreateScript(Class, State.ChapterId);
    if (!Script)
    {
        return;
    }
    // Taken before Begin, because a beat announced through NotifyBeatStarted would overwrite
    // State.BeatId.
    const FName SavedBeat = State.BeatId;
    Script->Begin(this, false);
    // None is what a finished chapter saves, so no beat is entered for it here.
    if (!SavedBeat.IsNone())
    {
        Script->GoToBeat(SavedBeat);
    }
}

UVlNarrativeSubsystem* GetNarrativeSubsystem(const UGameInstance* GameInstance)
{
    return UGameInstance::GetSubsystem<UVlNarrativeSubsystem>(GameInstance);
}
