/*
 * Turns the JSON answers of the DONKI space-weather service into FVlSpaceWeatherEvent records.
 * ParseResponse picks the parser for an event type; most parsers pass a small reader to ParseWith,
 * which walks the array, drops unusable elements singly and puts the times in order. ParseWsaEnlil
 * walks its answer itself, because one simulation can yield several arrivals at Mars. The field
 * helpers replace a missing or wrongly typed member with an empty or default value, so a reader
 * drops an element only for want of a start time. Parsers append to the caller's list and return
 * the number added.
 */
#include "Vantorell/Data/VlDonki.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Json/Json.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace
{
// Applies to the notes of CMEs and the bodies of notifications. It counts code points, not bytes,
// so a kept text can take up to 2400 bytes of UTF-8.
constexpr int32_t NoteMaxCodePoints = 600;

// A flare's end more than this after its start is a data error of the service, not a long flare.
const FTimespan MaxFlareDuration = FTimespan(1, 0, 0, 0);

// Reads one element into a record that holds the defaults; false drops the element.
using FElementReader = bool (*)(const VlJson::FValue& Element, FVlSpaceWeatherEvent& Event);

// The member's text when it is a JSON string; empty otherwise.
std::string StringField(const VlJson::FValue& Object, std::string_view Key)
{
    const VlJson::FValue* Member = VlJson::Find(Object, Key);
    return Member && Member->is_string() ? Member->get<std::string>() : std::string();
}

// The member's value when it is a JSON number; Default otherwise.
double NumberField(const VlJson::FValue& Object, std::string_view Key, double Default)
{
    const VlJson::FValue* Member = VlJson::Find(Object, Key);
    return Member && Member->is_number() ? Member->get<double>() : Default;
}

// The member when it is a JSON boolean; false otherwise.
bool BoolField(const VlJson::FValue& Object, std::string_view Key)
{
    const VlJson::FValue* Member = VlJson::Find(Object, Key);
    return Member && Member->is_boolean() && Member->get<bool>();
}

// A time member; false (Out untouched) when missing, not a string or not a valid time.
bool TimeField(const VlJson::FValue& Object, std::string_view Key, FDateTime& Out)
{
    const VlJson::FValue* Member = VlJson::Find(Object, Key);
    return Member && Member->is_string() && VlDonki::ParseTime(Member->get_ref<const std::string&>(), Out);
}

// "activityID" of every object of "linkedEvents", an empty string for an object without one.
void ReadLinkedEvents(const VlJson::FValue& Object, FVlSpaceWeatherEvent& Event)
{
    const VlJson::FValue* Linked = VlJson::FindArray(Object, "linkedEvents");
    if (!Linked)
    {
        return;
    }
    for (const VlJson::FValue& Link : *Linked)
    {
        if (Link.is_object())
        {
            Event.LinkedIds.push_back(StringField(Link, "activityID"));
        }
    }
}

// "displayName" of the first element of "instruments" when that is an object.
std::string FirstInstrument(const VlJson::FValue& Object)
{
    const VlJson::FValue* Instruments = VlJson::FindArray(Object, "instruments");
    if (!Instruments || Instruments->empty() || !Instruments->front().is_object())
    {
        return {};
    }
    return StringField(Instruments->front(), "displayName");
}

// Speed of the most accurate analysis, else of the first one that gives a speed.
double CmeSpeed(const VlJson::FValue& Object)
{
    const VlJson::FValue* Analyses = VlJson::FindArray(Object, "cmeAnalyses");
    if (!Analyses)
    {
        return 0.0;
    }
    double Speed = 0.0;
    for (const VlJson::FValue& Analysis : *Analyses)
    {
        if (!Analysis.is_object())
        {
            continue;
        }
        const double AnalysisSpeed = NumberField(Analysis, "speed", 0.0);
        const bool bMostAccurate = BoolField(Analysis, "isMostAccurate");
        // A speed of 0 means that none has been found yet. With analyses of 0, 500, 600 and a most
        // accurate 700, the value goes 0, 500, stays 500, then becomes 700 and the loop ends.
        if (Speed == 0.0 || bMostAccurate)
        {
            Speed = AnalysisSpeed;
        }
        if (bMostAccurate)
        {
            break;
        }
    }
    return Speed;
}

bool ReadFlr(const VlJson::FValue& Element, FVlSpaceWeatherEvent& Event)
{
    if (!TimeField(Element, "beginTime", Event.StartUtc))
    {
        return false;
    }
    Event.Kind = EVlSpaceWeatherKind::Fulguracion;
    Event.Id = StringField(Element, "flrID");
    // The results are ignored on purpose: a peak or end that cannot be read stays unset, and
    // ParseWith fills it in afterwards.
    TimeField(Element, "peakTime", Event.PeakUtc);
    TimeField(Element, "endTime", Event.EndUtc);
    if (Event.EndUtc - Event.StartUtc > MaxFlareDuration)
    {
        // Clearing the end makes ParseWith replace it with the peak. A flare said to last 48 hours
        // thus ends at its peak, while one of exactly 24 hours keeps its end.
        Event.EndUtc = FDateTime();
    }
    Event.ClassType = StringField(Element, "classType");
    Event.FlareFlux_WPerM2 = VlDonki::FlareFluxFromClass(Event.ClassType);
    Event.Location = StringField(Element, "sourceLocation");
    Event.Instrument = FirstInstrument(Element);
    Event.Link = StringField(Element, "link");
    ReadLinkedEvents(Element, Event);
    return true;
}

// Only the start is read from the element, so ParseWith sets peak and end to that same moment.
bool ReadCme(const VlJson::FValue& Element, FVlSpaceWeatherEvent& Event)
{
    if (!TimeField(Element, "startTime", Event.StartUtc))
    {
        return false;
    }
    Event.Kind = EVlSpaceWeatherKind::Eyeccion;
    Event.Id = StringField(Element, "activityID");
    Event.Location = StringField(Element, "sourceLocation");
    Event.Link = StringField(Element, "link");
    Event.Note = VlDonki::CutToCodePoints(StringField(Element, "note"), NoteMaxCodePoints);
    Event.Speed_KmPerS = CmeSpeed(Element);
    ReadLinkedEvents(Element, Event);
    return true;
}

bool ReadCmeAnalysis(const VlJson::FValue& Element, FVlSpaceWeatherEvent& Event)
{
    // The second time is tried only when the first is missing or unreadable. TimeField leaves
    // StartUtc untouched on failure, so the failed first attempt leaves nothing behind.
    if (!TimeField(Element, "time21_5", Event.StartUtc) &&
        !TimeField(Element, "associatedCMEstartTime", Event.StartUtc))
    {
        return false;
    }
    const std::string CmeId = StringField(Element, "associatedCMEID");
    Event.Kind = EVlSpaceWeatherKind::AnalisisEyeccion;
    // The CME's id alone would be shared by all its analyses; adding the time as text keeps
    // analyses with different times apart. Without a "time21_5" the id simply ends in "@".
    Event.Id = CmeId + "@" + StringField(Element, "time21_5");
    Event.Speed_KmPerS = NumberField(Element, "speed", 0.0);
    // ClassType holds the type of the analysis here, not a flare class, and FlareFlux_WPerM2 is
    // left at its default.
    Event.ClassType = StringField(Element, "type");
    Event.Link = StringField(Element, "link");
    // Ties the analysis to its CME through the same list that the other readers fill from
    // "linkedEvents".
    Event.LinkedIds.push_back(CmeId);
    return true;
}

// The answer is read for a single time, so the record marks the onset of the proton event; its end
// equals its start and says nothing about the duration.
bool ReadSep(const VlJson::FValue& Element, FVlSpaceWeatherEvent& Event)
{
    if (!TimeField(Element, "eventTime", Event.StartUtc))
    {
        return false;
    }
    Event.Kind = EVlSpaceWeatherKind::Protones;
    Event.Id = StringField(Element, "sepID");
    Event.Instrument = FirstInstrument(Element);
    Event.Link = StringField(Element, "link");
    ReadLinkedEvents(Element, Event);
    return true;
}

bool ReadIps(const VlJson::FValue& Element, FVlSpaceWeatherEvent& Event)
{
    if (!TimeField(Element, "eventTime", Event.StartUtc))
    {
        return false;
    }
    Event.Kind = EVlSpaceWeatherKind::Choque;
    Event.Id = StringField(Element, "activityID");
    Event.Location = StringField(Element, "location");
    Event.Instrument = FirstInstrument(Element);
    Event.Link = StringField(Element, "link");
    ReadLinkedEvents(Element, Event);
    return true;
}

bool ReadGst(const VlJson::FValue& Element, FVlSpaceWeatherEvent& Event)
{
    if (!TimeField(Element, "startTime", Event.StartUtc))
    {
        return false;
    }
    Event.Kind = EVlSpaceWeatherKind::TormentaGeomag;
    Event.Id = StringField(Element, "gstID");
    if (const VlJson::FValue* AllKp = VlJson::FindArray(Element, "allKpIndex"))
    {
        for (const VlJson::FValue& Kp : *AllKp)
        {
            if (Kp.is_object())
            {
                // The storm is rated by its strongest reading. A reading without a number counts
                // as 0 and so cannot lower a value already found.
                Event.KpIndex = std::max(Event.KpIndex, NumberField(Kp, "kpIndex", 0.0));
            }
        }
    }
    // A fixed text, not read from the element.
    Event.Location = "Earth";
    Event.Link = StringField(Element, "link");
    ReadLinkedEvents(Element, Event);
    return true;
}

bool ReadNotification(const VlJson::FValue& Element, FVlSpaceWeatherEvent& Event)
{
    if (!TimeField(Element, "messageIssueTime", Event.StartUtc))
    {
        return false;
    }
    Event.Kind = EVlSpaceWeatherKind::Notificacion;
    Event.Id = StringField(Element, "messageID");
    // ClassType carries the message type here, so the field must be interpreted together with
    // Kind.
    Event.ClassType = StringField(Element, "messageType");
    Event.Note = VlDonki::CutToCodePoints(StringField(Element, "messageBody"), NoteMaxCodePoints);
    Event.Link = StringField(Element, "messageURL");
    return true;
}

// The path shared by the parsers that make at most one event per element. Text that does not parse
// as an array returns 0, the same as an empty array, so the count alone does not tell a broken
// answer from a quiet period. Events already in OutEvents are kept.
int32_t ParseWith(std::string_view Json, FElementReader Reader, std::vector<FVlSpaceWeatherEvent>& OutEvents)
{
    const std::optional<VlJson::FValue> Answer = VlJson::ParseArray(Json);
    if (!Answer)
    {
        return 0;
    }
    int32_t Count = 0;
    for (const VlJson::FValue& Element : *Answer)
    {
        if (!Element.is_object())
        {
            continue;
        }
        // A new record for each element, so values a reader wrote before giving up cannot leak
        // into the next event.
        FVlSpaceWeatherEvent Event;
        if (!Reader(Element, Event))
        {
            continue;
        }
        // The peak must be settled before the end, which is compared with it; afterwards start <=
        // peak <= end holds for each event. Start 12:00, no peak and end 11:50 become 12:00 three
        // times; start 12:00, peak 12:10 and end 12:05 move the end to 12:10.
        if (Event.PeakUtc.GetTicks() == 0 || Event.PeakUtc < Event.StartUtc)
        {
            Event.PeakUtc = Event.StartUtc;
        }
        if (Event.EndUtc.GetTicks() == 0 || Event.EndUtc < Event.PeakUtc)
        {
            Event.EndUtc = Event.PeakUtc;
        }
        OutEvents.push_back(std::move(Event));
        ++Count;
    }
    return Count;
}

// Bytes of the well-formed UTF-8 sequence at the start of Text, or 1 for an ill-formed byte.
std::size_t SequenceLength(std::string_view Text)
{
    // Text must not be empty, since the lead byte is read without a check. CutToCodePoints calls
    // this only while bytes remain.
    const auto Byte = [&Text](std::size_t Index) { return static_cast<unsigned char>(Text[Index]); };
    const auto IsContinuation = [&](std::size_t Index) {
        // The size test comes first, so a sequence cut off by the end of the text is refused
        // without reading past it. The later direct reads of Byte(1) rely on this check having
        // passed.
        return Index < Text.size() && (Byte(Index) & 0xC0) == 0x80;
    };
    const unsigned char Lead = Byte(0);
    if (Lead < 0x80)
    {
        return 1;
    }
    // Starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII characters.
    if (Lead >= 0xC2 && Lead <= 0xDF)
    {
        return IsContinuation(1) ? 2 : 1;
    }
    if (Lead >= 0xE0 && Lead <= 0xEF)
    {
        if (!IsContinuation(1) || !IsContinuation(2))
        {
            return 1;
        }
        // After 0xE0, a second byte below 0xA0 would encode a value under U+0800, which fits in
        // two bytes. After 0xED, one above 0x9F would land in the surrogates from U+D800 to
        // U+DFFF, which UTF-8 does not allow.
        const bool bOverlong = Lead == 0xE0 && Byte(1) < 0xA0;
        const bool bSurrogate = Lead == 0xED && Byte(1) > 0x9F;
        return bOverlong || bSurrogate ? 1 : 3;
    }
    if (Lead >= 0xF0 && Lead <= 0xF4)
    {
        if (!IsContinuation(1) || !IsContinuation(2) || !IsContinuation(3))
        {
            return 1;
        }
        // After 0xF0, a second byte below 0x90 would encode a value under U+10000, which fits in
        // three bytes. After 0xF4, one above 0x8F would pass U+10FFFF, the last code point.
        const bool bOverlong = Lead == 0xF0 && Byte(1) < 0x90;
        const bool bBeyondUnicode = Lead == 0xF4 && Byte(1) > 0x8F;
        return bOverlong || bBeyondUnicode ? 1 : 4;
    }
    // Reached by stray continuation bytes and by leads that no valid sequence uses; stepping over
    // one byte lets the scan find the next good sequence.
    return 1;
}
} // namespace

namespace VlDonki
{
// Built on the first call and kept for the rest of the program, so the reference stays valid. The
// order is part of the contract with ParseResponse.
const std::vector<std::string>& DefaultEventTypes()
{
    static const std::vector<std::string> Types = {"FLR", "CME", "CMEAnalysis", "SEP",
                                                   "IPS", "GST", "notifications", "WSAEnlilSimulations"};
    return Types;
}

int32_t ParseResponse(std::string_view EventType, std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents)
{
    using FTypedReader = int32_t (*)(std::string_view, std::vector<FVlSpaceWeatherEvent>&);
    // In the order of DefaultEventTypes.
    static constexpr FTypedReader Readers[] = {ParseFlr, ParseCme, ParseCmeAnalysis,   ParseSep,
                                               ParseIps, ParseGst, ParseNotifications, ParseWsaEnlil};
    const std::vector<std::string>& Types = DefaultEventTypes();
    // The name's position selects the reader, so a type added to DefaultEventTypes needs its
    // reader at the same position in Readers; a longer list of names would index past the table.
    // An unknown type adds nothing and returns 0.
    for (std::size_t Index = 0; Index < Types.size(); ++Index)
    {
        if (VlString::EqualsIgnoreCase(EventType, Types[Index]))
        {
            return Readers[Index](Json, OutEvents);
        }
    }
    return 0;
}

int32_t ParseFlr(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents)
{
    return ParseWith(Json, ReadFlr, OutEvents);
}

int32_t ParseCme(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents)
{
    return ParseWith(Json, ReadCme, OutEvents);
}

int32_t ParseCmeAnalysis(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents)
{
    return ParseWith(Json, ReadCmeAnalysis, OutEvents);
}

int32_t ParseSep(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents)
{
    return ParseWith(Json, ReadSep, OutEvents);
}

int32_t ParseIps(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents)
{
    return ParseWith(Json, ReadIps, OutEvents);
}

int32_t ParseGst(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents)
{
    return ParseWith(Json, ReadGst, OutEvents);
}

int32_t ParseNotifications(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents)
{
    return ParseWith(Json, ReadNotification, OutEvents);
}

int32_t ParseWsaEnlil(std::string_view Json, std::vector<FVlSpaceWeatherEvent>& OutEvents)
{
    const std::optional<VlJson::FValue> Answer = VlJson::ParseArray(Json);
    if (!Answer)
    {
        return 0;
    }
    // Several simulations can forecast the same arrival; only the first one in the answer is kept.
    // The match is on the exact time, so forecasts a minute apart stay two events, and the set
    // covers this one answer only.
    std::unordered_set<int64_t> ArrivalTicks;
    int32_t Count = 0;
    for (const VlJson::FValue& Simulation : *Answer)
    {
        if (!Simulation.is_object())
        {
            continue;
        }
        const VlJson::FValue* Impacts = VlJson::FindArray(Simulation, "impactList");
        if (!Impacts)
        {
            continue;
        }
        // The highest speed among the CMEs fed into the simulation, shared by all its arrivals:
        // inputs of 600 and 900 give 900. It stays 0 when no input gives a speed.
        double Speed = 0.0;
        if (const VlJson::FValue* Inputs = VlJson::FindArray(Simulation, "cmeInputs"))
        {
            for (const VlJson::FValue& Input : *Inputs)
            {
                if (Input.is_object())
                {
                    Speed = std::max(Speed, NumberField(Input, "speed", 0.0));
                }
            }
        }
        for (const VlJson::FValue& Impact : *Impacts)
        {
            if (!Impact.is_object() || !VlString::EqualsIgnoreCase(StringField(Impact, "location"), "Mars"))
            {
                continue;
            }
            FDateTime Arrival;
            // The time is parsed before the insertion, so an unreadable arrival never enters the
            // set. insert reports false for a time already there.
            if (!TimeField(Impact, "arrivalTime", Arrival) || !ArrivalTicks.insert(Arrival.GetTicks()).second)
            {
                continue;
            }
            FVlSpaceWeatherEvent Event;
            Event.Kind = EVlSpaceWeatherKind::ImpactoMarte;
            Event.StartUtc = Arrival;
            Event.PeakUtc = Arrival;
            Event.EndUtc = Arrival;
            Event.Id = StringField(Simulation, "simulationID") + "->Mars";
            Event.Location = "Mars";
            Event.Speed_KmPerS = Speed;
            Event.bGlancingBlow = BoolField(Impact, "isGlancingBlow");
            Event.bMinorImpact = BoolField(Impact, "isMinorImpact");
            Event.Link = StringField(Simulation, "link");
            OutEvents.push_back(std::move(Event));
            ++Count;
        }
    }
    return Count;
}

// Reads a date, optionally followed by "T" and a time whose minutes and seconds may be missing; a
// date alone means midnight. OutUtc is written only on success, which TimeField and the fallback
// in ReadCmeAnalysis depend on.
bool ParseTime(std::string_view Text, FDateTime& OutUtc)
{
    std::string Trimmed = VlString::Trim(Text);
    if (!Trimmed.empty() && (Trimmed.back() == 'Z' || Trimmed.back() == 'z'))
    {
        Trimmed.pop_back();
    }
    const std::vector<std::string> Parts = VlString::Split(Trimmed, "T");
    if (Parts.empty())
    {
        return false;
    }
    const std::vector<std::string> Date = VlString::Split(Parts[0], "-");
    if (Date.size() != 3)
    {
        return false;
    }
    const int32_t Year = VlString::Atoi(Date[0]);
    const int32_t Month = VlString::Atoi(Date[1]);
    const int32_t Day = VlString::Atoi(Date[2]);
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;
    if (Parts.size() > 1)
    {
        const std::vector<std::string> Clock = VlString::Split(Parts[1], ":");
        Hour = Clock.size() > 0 ? VlString::Atoi(Clock[0]) : 0;
        Minute = Clock.size() > 1 ? VlString::Atoi(Clock[1]) : 0;
        if (Clock.size() > 2)
        {
            // Checked before truncating: a huge or negative text must not reach the integer cast.
            const double Seconds = VlString::Atod(Clock[2]);
            // Written as a negated range so that a NaN, which fails every comparison, is rejected
            // too.
            if (!(Seconds >= 0.0 && Seconds < 60.0))
            {
                return false;
            }
            // Fractions are cut off, not rounded: 59.9 becomes 59, so the value never reaches 60.
            Second = static_cast<int32_t>(Seconds);
        }
    }
    // The parts are checked together before the date is built, so an impossible one such as month
    // 13 returns false.
    if (!FDateTime::Validate(Year, Month, Day, Hour, Minute, Second, 0))
    {
        return false;
    }
    OutUtc = FDateTime(Year, Month, Day, Hour, Minute, Second);
    return true;
}

double FlareFluxFromClass(std::string_view ClassType)
{
    if (ClassType.empty())
    {
        return 0.0;
    }
    // Decades of the GOES X-ray classes.
    static constexpr std::pair<char, double> Decades[] = {
        {'A', 1e-8}, {'B', 1e-7}, {'C', 1e-6}, {'M', 1e-5}, {'X', 1e-4}};
    // Lower-case classes read like upper-case ones. The cast to unsigned char is needed because
    // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes.
    const char Letter = static_cast<char>(std::toupper(static_cast<unsigned char>(ClassType.front())));
    const auto Decade = std::find_if(std::begin(Decades), std::end(Decades),
                                     [Letter](const auto& Entry) { return Entry.first == Letter; });
    if (Decade == std::end(Decades))
    {
        return 0.0;
    }
    // The letter gives the decade and the number multiplies it: "M5.5" is 1e-5 * 5.5 = 5.5e-5
    // W/m². A letter alone, or a number that is zero or negative, gives the decade itself, so "X"
    // is 1e-4.
    const double Base = Decade->second;
    const double Factor = ClassType.size() > 1 ? VlString::Atod(ClassType.substr(1)) : 0.0;
    // A factor that overflows to infinity is as unreadable as a missing one.
    return Factor > 0.0 && std::isfinite(Factor) ? Base * Factor : Base;
}

std::string CutToCodePoints(std::string_view Text, int32_t MaxCodePoints)
{
    std::size_t Bytes = 0;
    // Advances by whole sequences, so the cut never splits a character: "añb" cut to 2 keeps 1 + 2
    // = 3 bytes. An ill-formed byte counts as one code point and is copied as it is. A limit of
    // zero or less gives an empty string.
    for (int32_t Count = 0; Count < MaxCodePoints && Bytes < Text.size(); ++Count)
    {
        Bytes += SequenceLength(Text.substr(Bytes));
    }
    return std::string(Text.substr(0, Bytes));
}
} // namespace VlDonki
