#pragma once

// IVlSaveable: a game-instance service whose state goes into a saved game as one section, a JSON
// text written and read with VlRecord::ToJsonString / VlRecord::FromJsonString on the service's
// state record. The save service gathers the implementers, applies their sections in ascending
// restore order, and alone deals with slots and files; a service knows nothing of them.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Json/JsonRecord.h"

class UObject;
class UGameInstance;

class IVlSaveable
{
public:
    virtual ~IVlSaveable() = default;

    // The object implementing the interface (every implementer is a service object).
    virtual UObject* GetSaveableObject() const;

    // The section id; constant for the life of the service.
    virtual FName GetSaveId() const = 0;

    // Sections are applied in ascending order of this.
    virtual int32_t GetRestoreOrder() const { return 100; }

    // The current state as one section text; never fails.
    virtual std::string SaveSectionJson() const = 0;

    // True when LoadSectionJson would take the text; changes nothing. The save service asks every
    // service of a saved game first and applies the sections only when all of them would load, so a
    // load is all or nothing.
    virtual bool CanLoadSectionJson(const std::string& Json) const = 0;

    // Replaces the state with the section's and returns true; when the text does not convert to
    // the service's record, or holds a value outside its field's range, returns false and leaves
    // the live state as it was, reporting nothing.
    virtual bool LoadSectionJson(const std::string& Json) = 0;

    // The sol-start state: a copy of the live state, taken at every new sol, that RestoreSolStart
    // puts back when the sol is replayed. It never leaves the process, so it is kept as the
    // service's own record instead of text; a service may leave out what cannot change between a
    // sol start and its replay. Leaves the state as it was. Default: the section text.
    virtual std::any CaptureSolStart();
    // Puts back a state CaptureSolStart gave; false, with nothing changed, for any other value.
    virtual bool RestoreSolStart(const std::any& SolStart);
};

// The name scripts know the interface by.
using UVlSaveable = IVlSaveable;

// Section ids and restore orders of the saved services; the orders are distinct, so the order of
// application is total.
namespace VlSaveSection
{
inline constexpr std::string_view ClockId = "reloj";
inline constexpr int32_t ClockOrder = 0;
inline constexpr std::string_view SpaceWeatherId = "clima_espacial";
inline constexpr int32_t SpaceWeatherOrder = 10;
inline constexpr std::string_view ResourcesId = "recursos";
inline constexpr int32_t ResourcesOrder = 20;
inline constexpr std::string_view CommsId = "comunicaciones";
inline constexpr int32_t CommsOrder = 30;
inline constexpr std::string_view EducationId = "educacion";
inline constexpr int32_t EducationOrder = 70;
inline constexpr std::string_view MissionId = "mision";
inline constexpr int32_t MissionOrder = 80;
inline constexpr std::string_view NarrativeId = "narrativa";
inline constexpr int32_t NarrativeOrder = 90;
inline constexpr std::string_view PlayerPlaceId = "lugar";
inline constexpr int32_t PlayerPlaceOrder = 95;
inline constexpr int32_t DefaultOrder = 100;
} // namespace VlSaveSection

namespace VlSaveable
{
// RestoreSolStart for a service whose sol-start state is a copy of its record: the service's Apply
// takes a copy of the record when SolStart holds one.
template <typename TService, typename TRecord>
bool RestoreRecord(const std::any& SolStart, TService& Service, void (TService::*Apply)(TRecord&&))
{
    const TRecord* Record = std::any_cast<TRecord>(&SolStart);
    if (Record == nullptr)
    {
        return false;
    }
    (Service.*Apply)(TRecord(*Record));
    return true;
}

// LoadSectionJson for a service whose section is its record as written: the service's Apply takes
// the record when the text converts.
template <typename TService, typename TRecord>
bool LoadRecord(const std::string& Json, TService& Service, void (TService::*Apply)(TRecord&&))
{
    TRecord Loaded;
    if (!VlRecord::FromJsonString(Json, Loaded))
    {
        return false;
    }
    (Service.*Apply)(std::move(Loaded));
    return true;
}

// Sorts by restore order, lowest first; equal orders keep their relative order.
void SortByRestoreOrder(std::vector<IVlSaveable*>& Saveables);

// The game instance's services that implement IVlSaveable, sorted by restore order.
std::vector<IVlSaveable*> GatherSaveables(const UGameInstance* GameInstance);
} // namespace VlSaveable
