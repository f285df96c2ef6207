/*
 * Carries messages between Mars and Earth through one log, in which a message goes from queued to
 * in flight to delivered while its arrival time is checked against the mission clock. The link
 * mode, chosen in UpdateLink from conjunction, antenna and relay, decides whether SendNext may
 * transmit, at what rate and with how much delay. Deliveries are triggered both by callbacks
 * scheduled on the clock and by the clock's advance, and both end in DeliverArrived. Listeners may
 * change the log during a broadcast, so they receive copies. Loading and sol restore share
 * ApplySaveState, which rebuilds the callbacks that the saved state lacks.
 */
#include "Vantorell/Core/VlCommsSubsystem.h"

#include "Platform/Core/MathUtil.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSaveLimits.h"
#include "Vantorell/Core/VlSpaceWeatherSubsystem.h"
#include "Vantorell/Core/VlTypesLibrary.h"
#include "Vantorell/Sim/VlComms.h"
#include "Vantorell/Sim/VlMessageQueue.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_set>

namespace
{
// Messages due this close after a moment count as arrived by it.
constexpr double ArrivalToleranceSeconds = 0.000001;
constexpr double MinAntennaElevationDeg = -10.0;
constexpr double MaxAntennaElevationDeg = 90.0;

// Built on the first call rather than during static initialisation, so it does not depend on the
// order in which translation units set up their globals.
const FName& CommsSaveId()
{
    static const FName Id(VlSaveSection::CommsId);
    return Id;
}

bool IsInFlight(const FVlCommsMessage& Message)
{
    return Message.State == EVlMessageState::EnVuelo;
}

// Earliest arrival first; equal arrivals by id, so ties always come out in the same order.
bool ArrivesBefore(const FVlCommsMessage& A, const FVlCommsMessage& B)
{
    return A.ArrivesAt != B.ArrivesAt ? A.ArrivesAt < B.ArrivesAt : A.Id < B.Id;
}

bool HasSaneNumbers(const FVlCommsMessage& Message)
{
    using VlSaveLimits::IsFiniteAtLeast;
    using VlSaveLimits::IsMissionTime;
    return IsFiniteAtLeast(Message.SizeKbit, 0.0) && IsMissionTime(Message.CreatedAt) && IsMissionTime(Message.SentAt) &&
           IsMissionTime(Message.ArrivesAt) && IsFiniteAtLeast(Message.OneWayDelaySeconds, 0.0);
}

// Reads a section and checks it. Two messages with one id would shadow each other in every lookup
// (one of them could never be sent, and sending would never end), so such a section is refused; a
// next id not above the log's ids, which would hand out a taken id, is raised past them.
bool ReadCommsSection(const std::string& Json, FVlCommsSaveState& Out)
{
    // The azimuth's upper bound is the largest double below 360, so 360.0 itself is refused and
    // the range stays half open.
    if (!VlRecord::FromJsonString(Json, Out) ||
        !VlSaveLimits::IsWithin(Out.AntennaAzimuthDeg, 0.0, std::nextafter(360.0, 0.0)) ||
        !VlSaveLimits::IsWithin(Out.AntennaElevationDeg, MinAntennaElevationDeg, MaxAntennaElevationDeg) ||
        !VlSaveLimits::IsFiniteAtLeast(Out.TxPower_W, 0.0))
    {
        return false;
    }
    std::unordered_set<int32_t> Ids;
    int32_t Largest = 0;
    for (const FVlCommsMessage& Message : Out.Messages)
    {
        // INT32_MAX is refused because the next id is computed as the largest plus one, which
        // would overflow. The insert reports false for an id already seen.
        if (!HasSaneNumbers(Message) || Message.Id == INT32_MAX || !Ids.insert(Message.Id).second)
        {
            return false;
        }
        Largest = std::max(Largest, Message.Id);
    }
    // With ids 3 and 7 in the log, a saved next id of 5 becomes 8, while 12 stays 12. An empty log
    // gives at least 1.
    Out.NextId = std::max(Out.NextId, Largest + 1);
    return true;
}
} // namespace

void UVlCommsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    // Asking for the dependencies here gets the clock ready before its advance event is bound
    // below.
    Clock = Collection.InitializeDependency<UVlMissionClock>();
    SpaceWeather = Collection.InitializeDependency<UVlSpaceWeatherSubsystem>();
    State.TxPower_W = 100.0;
    if (UVlMissionClock* MissionClock = GetClock())
    {
        AdvanceListenerHandle = MissionClock->OnAdvance.AddUObject(this, &UVlCommsSubsystem::HandleAdvance);
    }
}

void UVlCommsSubsystem::Deinitialize()
{
    // Both routes by which the clock reaches this object are cut: the advance listener and the
    // scheduled deliveries.
    if (UVlMissionClock* MissionClock = GetClock())
    {
        MissionClock->OnAdvance.Remove(AdvanceListenerHandle);
    }
    AdvanceListenerHandle.Reset();
    CancelPendingDeliveries();
}

double UVlCommsSubsystem::GetLinkNoiseDb() const
{
    const UVlSpaceWeatherSubsystem* Weather = SpaceWeather.Get();
    return Weather != nullptr ? Weather->GetLinkNoiseDb() : 0.0;
}

double UVlCommsSubsystem::Now() const
{
    const UVlMissionClock* MissionClock = GetClock();
    return MissionClock ? MissionClock->GetMissionSeconds() : 0.0;
}

// New ids come only from here. The append may reallocate the log, so any pointer from FindMessage
// taken earlier must not be used afterwards.
int32_t UVlCommsSubsystem::AppendMessage(FVlCommsMessage&& Message)
{
    Message.Id = State.NextId++;
    State.Messages.push_back(std::move(Message));
    return State.Messages.back().Id;
}

// Linear search by id, null when absent. The pointer goes into the log's own storage and holds
// only until the log grows or is replaced.
FVlCommsMessage* UVlCommsSubsystem::FindMessage(int32_t Id)
{
    auto Found = std::find_if(State.Messages.begin(), State.Messages.end(),
                              [Id](const FVlCommsMessage& Message) { return Message.Id == Id; });
    return Found != State.Messages.end() ? &*Found : nullptr;
}

const FVlCommsMessage* UVlCommsSubsystem::FindMessage(int32_t Id) const
{
    // The cast only lets both overloads share one search; nothing is modified and the result is
    // const again.
    return const_cast<UVlCommsSubsystem*>(this)->FindMessage(Id);
}

// Only puts the message in the log; it waits there, with send and arrival times at -1, until
// SendNext picks it. A negative size counts as 0.
int32_t UVlCommsSubsystem::QueueMessage(EVlMessagePriority Priority, FName Sender, FName Tag, const FText& Subject,
                                        const FText& Body, double SizeKbit)
{
    FVlCommsMessage Message;
    Message.Priority = Priority;
    Message.Direction = EVlMessageDirection::MarteATierra;
    Message.State = EVlMessageState::EnCola;
    Message.Sender = Sender;
    Message.Tag = Tag;
    Message.Subject = Subject;
    Message.Body = Body;
    Message.SizeKbit = FMath::Max(0.0, SizeKbit);
    Message.CreatedAt = Now();
    const int32_t Id = AppendMessage(std::move(Message));
    // A copy: a listener may add messages, which moves the log.
    const FVlCommsMessage Queued = *FindMessage(Id);
    OnMessageQueued.Broadcast(Queued);
    return Id;
}

bool UVlCommsSubsystem::SendNext()
{
    // The link is brought up to date first, because the mode may date from the last clock advance.
    // This can broadcast a link change whose listeners alter the log, so the outbox is read
    // afterwards.
    UpdateLink();
    if (LinkMode != EVlLinkMode::Directo && LinkMode != EVlLinkMode::Rele)
    {
        return false;
    }
    const std::vector<FVlCommsMessage> Outbox = GetOutbox();
    if (Outbox.empty())
    {
        return false;
    }
    const double RateKbps = GetDataRateKbps();
    // Written as a negated comparison so that NaN is refused along with zero and negative rates;
    // the rate is a divisor below.
    if (!(RateKbps > 0.0))
    {
        return false;
    }
    // Not null: the id was just read from this same log, and nothing has been broadcast since.
    FVlCommsMessage* Message = FindMessage(Outbox.front().Id);
    const double NowSeconds = Now();

    // One transmitter: a message starts when the previous one has finished, never before now.
    Message->SentAt = FMath::Max(TransmitterBusyUntil, NowSeconds) + Message->SizeKbit / RateKbps;
    // At second 1000, with the transmitter busy until 1010, 8 kbit at 4 kbit/s end at 1012, and
    // the next message cannot start before then.
    TransmitterBusyUntil = Message->SentAt;
    const UVlMissionClock* MissionClock = GetClock();
    // The delay is that of the moment of this call, even when the transmission itself has to wait
    // for earlier messages. It is stored and not updated later.
    Message->OneWayDelaySeconds = MissionClock ? MissionClock->GetOneWayLightDelaySeconds() : 0.0;
    if (LinkMode == EVlLinkMode::Rele)
    {
        Message->OneWayDelaySeconds += VlComms::LightTimeSeconds(RelayGeometryNow().RangeKm);
    }
    // Leaving the queued state takes the message out of the outbox. This must precede the
    // broadcast, or a listener calling SendNext would send it a second time.
    Message->State = EVlMessageState::EnVuelo;
    Message->ArrivesAt = Message->SentAt + Message->OneWayDelaySeconds;

    const FVlCommsMessage Sent = *Message;
    // Scheduled before the broadcast, so that if a listener resets the log, the handle is already
    // among those to cancel.
    ScheduleDelivery(Sent);
    OnMessageSent.Broadcast(Sent);
    return true;
}

int32_t UVlCommsSubsystem::SendAll()
{
    // Bounded by the outbox it starts with, so the loop ends even if a listener of OnMessageSent
    // keeps queueing (what it queues beyond that waits for the next call).
    const size_t Queued = GetOutbox().size();
    // Counts successful sends and stops at the first refusal, for example when the link drops
    // midway; the rest stay queued.
    int32_t Sent = 0;
    while (static_cast<size_t>(Sent) < Queued && SendNext())
    {
        ++Sent;
    }
    return Sent;
}

// Needs no link and does not occupy the base transmitter. At second 1000, with 60 s of extra delay
// and 750 s of light time, the message leaves at 1060 and arrives at 1810. A negative extra delay
// counts as 0.
int32_t UVlCommsSubsystem::SendFromEarth(EVlMessagePriority Priority, FName Sender, FName Tag, const FText& Subject,
                                         const FText& Body, double ExtraDelaySeconds)
{
    const double NowSeconds = Now();
    const UVlMissionClock* MissionClock = GetClock();
    FVlCommsMessage Message;
    Message.Priority = Priority;
    Message.Direction = EVlMessageDirection::TierraAMarte;
    Message.Sender = Sender;
    Message.Tag = Tag;
    Message.Subject = Subject;
    Message.Body = Body;
    Message.CreatedAt = NowSeconds;
    Message.SentAt = NowSeconds + FMath::Max(0.0, ExtraDelaySeconds);
    Message.OneWayDelaySeconds = MissionClock ? MissionClock->GetOneWayLightDelaySeconds() : 0.0;
    Message.ArrivesAt = Message.SentAt + Message.OneWayDelaySeconds;
    Message.State = EVlMessageState::EnVuelo;
    const int32_t Id = AppendMessage(std::move(Message));

    const FVlCommsMessage Sent = *FindMessage(Id);
    ScheduleDelivery(Sent);
    OnMessageSent.Broadcast(Sent);
    return Id;
}

void UVlCommsSubsystem::ResetComms()
{
    // Done before the log is emptied: ids start again at 1, and callbacks for the old messages
    // have no place in the new log.
    CancelPendingDeliveries();
    // Transmitter power is the one setting that survives the reset; the antenna, relay flag and
    // next id return to their defaults.
    const double TxPowerW = State.TxPower_W;
    State = FVlCommsSaveState();
    State.TxPower_W = TxPowerW;
    TransmitterBusyUntil = 0.0;
    UpdateLink();
}

// Conjunction overrides everything, then a direct link is preferred to the relay. With the Earth
// below the horizon limit, an aimed antenna therefore still falls back to a visible relay.
void UVlCommsSubsystem::UpdateLink()
{
    const UVlMissionClock* MissionClock = GetClock();
    EVlLinkMode NewMode = EVlLinkMode::SinEnlace;
    if (MissionClock && MissionClock->IsConjunctionBlackout())
    {
        NewMode = EVlLinkMode::Conjuncion;
    }
    else if (State.bAntennaInstalled && IsEarthAboveHorizon() && IsPointingLocked())
    {
        NewMode = EVlLinkMode::Directo;
    }
    else if (IsRelayVisible())
    {
        NewMode = EVlLinkMode::Rele;
    }
    if (NewMode == LinkMode)
    {
        return;
    }
    const EVlLinkMode OldMode = LinkMode;
    // Stored before the broadcast, so listeners that ask for rate or delay get the new mode, and a
    // nested UpdateLink that finds the same mode returns at once.
    LinkMode = NewMode;
    OnLinkChanged.Broadcast(OldMode, NewMode);
}

void UVlCommsSubsystem::SetAntennaInstalled(bool bInstalled)
{
    State.bAntennaInstalled = bInstalled;
    UpdateLink();
}

void UVlCommsSubsystem::SetAntennaPointing(double AzimuthDeg, double ElevationDeg)
{
    // Both angles are brought into the ranges that ReadCommsSection accepts, so an elevation of 95
    // is kept as 90 and the saved section can be read back.
    State.AntennaAzimuthDeg = VlOrbit::WrapAzimuthDeg(AzimuthDeg);
    State.AntennaElevationDeg = FMath::Clamp(ElevationDeg, MinAntennaElevationDeg, MaxAntennaElevationDeg);
    UpdateLink();
}

void UVlCommsSubsystem::SetHighGainLocked(bool bLocked)
{
    State.bHighGainLocked = bLocked;
    UpdateLink();
}

void UVlCommsSubsystem::SetRelayAvailable(bool bAvailable)
{
    State.bRelayAvailable = bAvailable;
    UpdateLink();
}

// Rebuilt from the log on each call: the queue receives only id, priority rank and creation time,
// and its pop order becomes the sending order. The result holds copies, so changing them does not
// affect the log.
std::vector<FVlCommsMessage> UVlCommsSubsystem::GetOutbox() const
{
    FVlMessageQueue Queue;
    for (const FVlCommsMessage& Message : State.Messages)
    {
        if (Message.Direction == EVlMessageDirection::MarteATierra && Message.State == EVlMessageState::EnCola)
        {
            Queue.Push(FVlQueueItem{Message.Id, static_cast<uint8_t>(UVlTypesLibrary::PriorityRank(Message.Priority)),
                                    Message.CreatedAt, {}});
        }
    }
    std::vector<FVlCommsMessage> Outbox;
    Outbox.reserve(Queue.Items.size());
    FVlQueueItem Next;
    while (Queue.Pop(Next))
    {
        Outbox.push_back(*FindMessage(Next.Id));
    }
    return Outbox;
}

std::vector<FVlCommsMessage> UVlCommsSubsystem::GetInFlight() const
{
    std::vector<FVlCommsMessage> InFlight;
    std::copy_if(State.Messages.begin(), State.Messages.end(), std::back_inserter(InFlight), IsInFlight);
    std::sort(InFlight.begin(), InFlight.end(), ArrivesBefore);
    return InFlight;
}

bool UVlCommsSubsystem::GetMessage(int32_t Id, FVlCommsMessage& OutMessage) const
{
    const FVlCommsMessage* Message = FindMessage(Id);
    if (!Message)
    {
        return false;
    }
    OutMessage = *Message;
    return true;
}

// Gives -1 for an unknown id and for a message still queued or already delivered. One that is due
// but not yet delivered gives 0.
double UVlCommsSubsystem::GetSecondsUntilArrival(int32_t Id) const
{
    const FVlCommsMessage* Message = FindMessage(Id);
    if (!Message || !IsInFlight(*Message))
    {
        return -1.0;
    }
    return FMath::Max(0.0, Message->ArrivesAt - Now());
}

// One delivered message with the tag is enough, in either direction. While a message is in flight,
// neither this nor IsQueued counts it.
bool UVlCommsSubsystem::HasArrived(FName Tag) const
{
    return std::any_of(State.Messages.begin(), State.Messages.end(), [Tag](const FVlCommsMessage& Message) {
        return Message.Tag == Tag && Message.State == EVlMessageState::Entregado;
    });
}

bool UVlCommsSubsystem::IsQueued(FName Tag) const
{
    return std::any_of(State.Messages.begin(), State.Messages.end(), [Tag](const FVlCommsMessage& Message) {
        return Message.Tag == Tag && Message.State == EVlMessageState::EnCola;
    });
}

FVlSkyPosition UVlCommsSubsystem::GetAntennaPointing() const
{
    return FVlSkyPosition{State.AntennaAzimuthDeg, State.AntennaElevationDeg};
}

double UVlCommsSubsystem::GetPointingErrorDeg() const
{
    if (State.bHighGainLocked)
    {
        return 0.0;
    }
    const UVlMissionClock* MissionClock = GetClock();
    if (!MissionClock)
    {
        // The largest possible separation, so without a clock the antenna counts as pointing fully
        // away from the Earth.
        return 180.0;
    }
    const FVlSkyPosition Earth = MissionClock->GetEarthPosition();
    return UVlTypesLibrary::AngularSeparationDeg(State.AntennaAzimuthDeg, State.AntennaElevationDeg, Earth.AzimuthDeg,
                                                 Earth.ElevationDeg);
}

double UVlCommsSubsystem::GetBeamWidthDeg() const
{
    return VlComms::BeamWidthDeg(FrequencyGHz, BaseDishDiameterM);
}

bool UVlCommsSubsystem::IsEarthAboveHorizon() const
{
    const UVlMissionClock* MissionClock = GetClock();
    return MissionClock && MissionClock->GetEarthPosition().ElevationDeg > MinEarthElevationDeg;
}

bool UVlCommsSubsystem::IsPointingWithinMargin() const
{
    const double Margin = GetLinkMarginDb();
    return Margin > 0.0 && !VlComms::PointingLossExceeds(GetPointingErrorDeg(), GetBeamWidthDeg(), Margin);
}

// A locked antenna skips the margin test altogether, whereas a hand-pointed one must keep its
// pointing loss within a positive link margin.
bool UVlCommsSubsystem::IsPointingLocked() const
{
    return State.bAntennaInstalled && (State.bHighGainLocked || IsPointingWithinMargin());
}

FVlRelayGeometry UVlCommsSubsystem::RelayGeometryNow() const
{
    // Only the time within the current sol is passed on: after two and a half sols, the geometry
    // is that of half a sol.
    return VlComms::ComputeRelayGeometry(FMath::FMod(Now(), SecondsPerSol), SiteLatitudeDeg, RelayMinElevationDeg);
}

bool UVlCommsSubsystem::IsRelayVisible() const
{
    // The clock is tested explicitly because Now() returns 0 without one, which would otherwise
    // yield the geometry of second 0.
    return GetClock() && State.bRelayAvailable && RelayGeometryNow().bVisible;
}

double UVlCommsSubsystem::DirectRateKbps() const
{
    const UVlMissionClock* MissionClock = GetClock();
    FVlLinkBudgetInput Input;
    Input.TxPower_W = State.TxPower_W;
    Input.TxGain_dBi = VlComms::DishGainDbi(FrequencyGHz, BaseDishDiameterM, BaseDishEfficiency);
    Input.RxGain_dBi = VlComms::DishGainDbi(FrequencyGHz, EarthDishDiameterM, EarthDishEfficiency);
    Input.Distance_km = MissionClock ? MissionClock->GetEarthMarsDistanceKm() : FallbackDistanceKm;
    Input.Frequency_GHz = FrequencyGHz;
    Input.NoiseTemperature_K = NoiseTemperatureK;
    Input.PointingError_deg = GetPointingErrorDeg();
    Input.BeamWidth_deg = GetBeamWidthDeg();
    Input.ExtraLoss_dB = GetLinkNoiseDb();
    Input.Reserve_dB = ReserveDb;
    Input.Margin_dB = MarginDb;
    // Converts bit/s to kbit/s, so 2,000,000 becomes 2000. Space-weather noise has entered the
    // budget as extra loss.
    return FMath::Max(0.0, 0.001 * VlComms::ComputeLinkBudget(Input).DataRate_bps);
}

// Uses the mode stored by the last UpdateLink, not a fresh evaluation. The relay's rate is fixed,
// while the direct one is computed anew with the current pointing and noise.
double UVlCommsSubsystem::GetDataRateKbps() const
{
    switch (LinkMode)
    {
    case EVlLinkMode::Directo:
        return DirectRateKbps();
    case EVlLinkMode::Rele:
        return RelayRate_kbps;
    default:
        return 0.0;
    }
}

double UVlCommsSubsystem::GetOneWayDelaySeconds() const
{
    const UVlMissionClock* MissionClock = GetClock();
    if (!MissionClock)
    {
        return 0.0;
    }
    double DelaySeconds = MissionClock->GetOneWayLightDelaySeconds();
    if (LinkMode == EVlLinkMode::Rele)
    {
        DelaySeconds += VlComms::LightTimeSeconds(RelayGeometryNow().RangeKm);
    }
    return DelaySeconds;
}

double UVlCommsSubsystem::GetSignalQuality() const
{
    const double Margin = GetLinkMarginDb();
    if (!State.bAntennaInstalled || !(Margin > 0.0))
    {
        return 0.0;
    }
    // The share of the margin left after pointing loss: 1.5 dB lost out of 6 gives 0.75, and a
    // loss equal to or above the margin gives 0. The check above keeps the divisor positive.
    return FMath::Clamp(1.0 - VlComms::PointingLossDb(GetPointingErrorDeg(), GetBeamWidthDeg()) / Margin, 0.0, 1.0);
}

void UVlCommsSubsystem::ScheduleDelivery(const FVlCommsMessage& Message)
{
    UVlMissionClock* MissionClock = GetClock();
    if (!MissionClock)
    {
        return;
    }
    // The callback holds a weak pointer, so it does nothing if this object is gone by the time it
    // runs.
    TWeakObjectPtr<UVlCommsSubsystem> WeakThis(this);
    PendingDeliveryHandles.push_back(MissionClock->ScheduleCallbackAt(Message.ArrivesAt, [WeakThis]() {
        if (UVlCommsSubsystem* Comms = WeakThis.Get())
        {
            Comms->HandleDeliveryDue();
        }
    }));
}

void UVlCommsSubsystem::CancelPendingDeliveries()
{
    if (UVlMissionClock* MissionClock = GetClock())
    {
        for (const int32_t Handle : PendingDeliveryHandles)
        {
            MissionClock->CancelScheduled(Handle);
        }
    }
    PendingDeliveryHandles.clear();
}

void UVlCommsSubsystem::HandleDeliveryDue()
{
    DeliverArrived(Now());
}

// Collects copies of what is due, then looks each one up again before delivering it. A message
// already delivered through the other route is no longer in flight, so it is announced once.
void UVlCommsSubsystem::DeliverArrived(double AtSeconds)
{
    std::vector<FVlCommsMessage> Due;
    for (const FVlCommsMessage& Message : State.Messages)
    {
        if (IsInFlight(Message) && Message.ArrivesAt <= AtSeconds + ArrivalToleranceSeconds)
        {
            Due.push_back(Message);
        }
    }
    std::sort(Due.begin(), Due.end(), ArrivesBefore);
    for (const FVlCommsMessage& Arrival : Due)
    {
        // A listener of an earlier arrival may have reset or reloaded the log, after which the id can
        // name another message.
        FVlCommsMessage* Message = FindMessage(Arrival.Id);
        if (!Message || !IsInFlight(*Message) || Message->ArrivesAt != Arrival.ArrivesAt)
        {
            continue;
        }
        // Set before the broadcast, so a listener that triggers another delivery pass does not
        // announce this message again.
        Message->State = EVlMessageState::Entregado;
        const FVlCommsMessage Delivered = *Message;
        OnMessageArrived.Broadcast(Delivered);
    }
}

void UVlCommsSubsystem::HandleAdvance(double FromSeconds, double ToSeconds)
{
    // Delivers whatever the callbacks have not yet handled up to the end of the step, then
    // re-evaluates the link, since the Earth and the relay move with time.
    DeliverArrived(ToSeconds);
    UpdateLink();
}

FName UVlCommsSubsystem::GetSaveId() const
{
    return CommsSaveId();
}

std::string UVlCommsSubsystem::SaveSectionJson() const
{
    return VlRecord::ToJsonString(State);
}

// Parses and checks the whole section into a temporary, with the same reader as the real load, and
// leaves the live state untouched.
bool UVlCommsSubsystem::CanLoadSectionJson(const std::string& Json) const
{
    FVlCommsSaveState Loaded;
    return ReadCommsSection(Json, Loaded);
}

bool UVlCommsSubsystem::LoadSectionJson(const std::string& Json)
{
    FVlCommsSaveState Loaded;
    // The live state is replaced only after the entire section has passed, so a refused one
    // changes nothing.
    if (!ReadCommsSection(Json, Loaded))
    {
        return false;
    }
    ApplySaveState(std::move(Loaded));
    return true;
}

std::any UVlCommsSubsystem::CaptureSolStart()
{
    // The std::any holds a full copy of the state, so later changes to the log do not reach it.
    return State;
}

bool UVlCommsSubsystem::RestoreSolStart(const std::any& SolStart)
{
    return VlSaveable::RestoreRecord(SolStart, *this, &UVlCommsSubsystem::ApplySaveState);
}

// Old callbacks are cancelled before new ones are scheduled, because both share one handle list
// and the cancel empties it. The transmitter's busy time is not part of the record, so it restarts
// at 0 and the next message starts from the current time.
void UVlCommsSubsystem::ApplySaveState(FVlCommsSaveState&& Loaded)
{
    CancelPendingDeliveries();
    State = std::move(Loaded);
    TransmitterBusyUntil = 0.0;
    for (const FVlCommsMessage& Message : State.Messages)
    {
        if (IsInFlight(Message))
        {
            ScheduleDelivery(Message);
        }
    }
    // Comes last, once the loaded antenna and relay settings are in place; listeners hear of it
    // only if the mode differs from the one before the load.
    UpdateLink();
}
