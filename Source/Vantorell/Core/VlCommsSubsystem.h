#pragma once

// Messages between the crew on Mars and mission control on Earth.
//
// Keeps one log of every message (queued, in flight, delivered), decides the link with Earth from the
// clock, the base antenna and the relay orbiter, sends queued messages one after another at the
// link's data rate, delays each by the light time (plus the relay leg through the relay) and delivers
// it when mission time reaches its arrival. Deliveries ride on the clock: a scheduled callback at each
// arrival and an advance listener that delivers whatever a piece reached and follows the link.
//
// Needs the mission clock and the space-weather service (its link noise; none while it is missing). Game
// thread only.

#include "Platform/Core/Delegates.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Name.h"
#include "Platform/Core/Object.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlCommsMessage.h"
#include "Vantorell/Core/VlCommsSaveState.h"
#include "Vantorell/Core/VlSaveable.h"
#include "Vantorell/Core/VlTypes.h"
#include "Vantorell/Sim/VlRelay.h"
#include "Vantorell/Sim/VlSky.h"

#include <cstdint>
#include <string>
#include <vector>

class UVlMissionClock;
class UVlSpaceWeatherSubsystem;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVlOnCommsMessage, const FVlCommsMessage&, Message);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVlOnLinkChanged, EVlLinkMode, OldMode, EVlLinkMode, NewMode);

class UVlCommsSubsystem : public UGameInstanceSubsystem, public IVlSaveable
{
    VL_OBJECT_BODY(UVlCommsSubsystem, UGameInstanceSubsystem)
public:
    // The radio link: X band from the base's 1 m dish to a 34 m dish on Earth.
    static constexpr double FrequencyGHz = 8.4;
    static constexpr double BaseDishDiameterM = 1.0;
    static constexpr double BaseDishEfficiency = 0.6;
    static constexpr double EarthDishDiameterM = 34.0;
    static constexpr double EarthDishEfficiency = 0.69;
    static constexpr double NoiseTemperatureK = 25.0;
    static constexpr double ReserveDb = 2.0;
    static constexpr double MarginDb = 3.0;
    // Earth-Mars distance used when there is no clock.
    static constexpr double FallbackDistanceKm = 235000000.0;
    static constexpr double SiteLatitudeDeg = 54.1473;
    static constexpr double RelayMinElevationDeg = 0.0;
    static constexpr double SecondsPerSol = 88775.244;

    double RelayRate_kbps = 1024.0;
    // The Earth must stand strictly higher than this for a direct link.
    double MinEarthElevationDeg = 5.0;

    FVlOnCommsMessage OnMessageQueued;
    FVlOnCommsMessage OnMessageSent;
    FVlOnCommsMessage OnMessageArrived;
    FVlOnLinkChanged OnLinkChanged;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Appends a queued Mars-to-Earth message (not sent); returns its id.
    int32_t QueueMessage(EVlMessagePriority Priority, FName Sender, FName Tag, const FText& Subject, const FText& Body,
                         double SizeKbit);
    // Sends the first message of the outbox if the link allows it; false when nothing was sent.
    bool SendNext();
    // Sends until the link, the outbox or the rate stops it, at most as many messages as the outbox
    // held when called (so it ends even if sending queues more); returns how many were sent.
    int32_t SendAll();
    // A message from Earth, already in flight: it leaves Earth after ExtraDelaySeconds (how long the
    // team takes to answer) and travels the light time. Without a clock it has no delay and is never
    // delivered.
    int32_t SendFromEarth(EVlMessagePriority Priority, FName Sender, FName Tag, const FText& Subject, const FText& Body,
                          double ExtraDelaySeconds);
    // Back to the start state, keeping the transmitter power.
    void ResetComms();
    // Recomputes the link mode; raises OnLinkChanged when it changes.
    void UpdateLink();

    void SetAntennaInstalled(bool bInstalled);
    // Azimuth wrapped into [0, 360), elevation clamped to [-10, 90].
    void SetAntennaPointing(double AzimuthDeg, double ElevationDeg);
    void SetHighGainLocked(bool bLocked);
    void SetRelayAvailable(bool bAvailable);
    double GetTxPowerW() const { return State.TxPower_W; }

    // The stored mode, as the last UpdateLink left it.
    EVlLinkMode GetLinkMode() const { return LinkMode; }
    std::vector<FVlCommsMessage> GetLog() const { return State.Messages; }
    // Queued Mars-to-Earth messages in sending order: most urgent first, then the older, then the
    // lower id.
    std::vector<FVlCommsMessage> GetOutbox() const;
    // Messages in flight, both directions, earliest arrival first (equal arrivals by id).
    std::vector<FVlCommsMessage> GetInFlight() const;
    bool GetMessage(int32_t Id, FVlCommsMessage& OutMessage) const;
    // Seconds left for a message in flight (0 when already due); -1 for no such message or one not in
    // flight.
    double GetSecondsUntilArrival(int32_t Id) const;
    // Some message with this tag has been delivered.
    bool HasArrived(FName Tag) const;
    // Whether a message with that tag waits in the outbox (queued, not sent).
    bool IsQueued(FName Tag) const;

    bool IsAntennaInstalled() const { return State.bAntennaInstalled; }
    FVlSkyPosition GetAntennaPointing() const;
    // 0 with the high-gain lock, 180 without a clock, else the angle to the Earth.
    double GetPointingErrorDeg() const;
    double GetBeamWidthDeg() const;
    bool IsEarthAboveHorizon() const;
    // Antenna installed, and the high-gain lock or a pointing loss within a positive margin.
    bool IsPointingLocked() const;
    bool IsRelayVisible() const;
    // Link-budget rate when direct, the relay rate through the relay, else 0.
    double GetDataRateKbps() const;
    // Light time now, plus the relay leg when the stored mode is the relay.
    double GetOneWayDelaySeconds() const;
    // 0 to 1: how much of the link margin the pointing leaves.
    double GetSignalQuality() const;

    // IVlSaveable: section "comunicaciones", restored after the clock.
    FName GetSaveId() const override;
    int32_t GetRestoreOrder() const override { return VlSaveSection::CommsOrder; }
    std::string SaveSectionJson() const override;
    bool CanLoadSectionJson(const std::string& Json) const override;
    // Replaces the log and the antenna state and schedules every message in flight again (one already
    // due arrives at the next advance). Delivered messages are not announced again. False, with
    // nothing changed, when the text does not convert, two messages share an id, or a number is out
    // of its field's range (not finite, a negative size, delay or power, a time millions of years
    // from launch, a pointing outside [0, 360) x [-10, 90]); a next id not above every id of the log
    // is raised past them.
    bool LoadSectionJson(const std::string& Json) override;
    std::any CaptureSolStart() override;
    bool RestoreSolStart(const std::any& SolStart) override;

private:
    // Takes a checked state and schedules what is in flight again.
    void ApplySaveState(FVlCommsSaveState&& Loaded);
    UVlMissionClock* GetClock() const { return Clock.Get(); }
    double Now() const;
    // Space-weather noise on the link, dB; none while no space-weather service runs.
    double GetLinkNoiseDb() const;
    double GetLinkMarginDb() const { return MarginDb - GetLinkNoiseDb(); }
    FVlRelayGeometry RelayGeometryNow() const;
    double DirectRateKbps() const;
    bool IsPointingWithinMargin() const;

    int32_t AppendMessage(FVlCommsMessage&& Message);
    FVlCommsMessage* FindMessage(int32_t Id);
    const FVlCommsMessage* FindMessage(int32_t Id) const;
    void ScheduleDelivery(const FVlCommsMessage& Message);
    void CancelPendingDeliveries();
    void HandleDeliveryDue();
    void DeliverArrived(double AtSeconds);
    void HandleAdvance(double FromSeconds, double ToSeconds);

    FVlCommsSaveState State;
    EVlLinkMode LinkMode = EVlLinkMode::SinEnlace;
    // When the transmitter finishes the last message it was given; not saved.
    double TransmitterBusyUntil = 0.0;
    // Clock handles of the scheduled deliveries, fired or not.
    std::vector<int32_t> PendingDeliveryHandles;
    FDelegateHandle AdvanceListenerHandle;
    TWeakObjectPtr<UVlMissionClock> Clock;
    TWeakObjectPtr<UVlSpaceWeatherSubsystem> SpaceWeather;
};
