#include "Platform/Input/InputScript.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Input/ScriptedInput.h"
#include "Platform/Json/Json.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
using VlJson::FValue;

struct FActionName
{
    const char* Member;
    EVlInputScriptAction Action;
};

constexpr FActionName ActionNames[] = {
    {"tocar", EVlInputScriptAction::Tap},       {"pulsar", EVlInputScriptAction::Press},
    {"soltar", EVlInputScriptAction::Release},  {"repetir", EVlInputScriptAction::Repeat},
    {"eje", EVlInputScriptAction::Axis},        {"raton", EVlInputScriptAction::MouseMove},
    {"cursor", EVlInputScriptAction::Cursor},   {"rueda", EVlInputScriptAction::Wheel},
    {"texto", EVlInputScriptAction::Text},      {"foco", EVlInputScriptAction::Focus},
    {"captura", EVlInputScriptAction::Screenshot}, {"ventana", EVlInputScriptAction::WindowSize},
};

constexpr const char* FrameMember = "cuadro";
constexpr const char* AxisValueMember = "valor";

const FActionName* FindAction(std::string_view Member)
{
    for (const FActionName& Name : ActionNames)
    {
        if (VlString::EqualsIgnoreCase(Name.Member, Member))
        {
            return &Name;
        }
    }
    return nullptr;
}

const char* MemberOf(EVlInputScriptAction Action)
{
    for (const FActionName& Name : ActionNames)
    {
        if (Name.Action == Action)
        {
            return Name.Member;
        }
    }
    return "";
}

FValue Pair(const FVector2D& Value)
{
    return FValue::array({Value.X, Value.Y});
}

FValue ActionValue(const FVlInputScriptEvent& Event)
{
    switch (Event.Action)
    {
    case EVlInputScriptAction::Tap:
    case EVlInputScriptAction::Press:
    case EVlInputScriptAction::Release:
    case EVlInputScriptAction::Repeat:
    case EVlInputScriptAction::Axis:
        return Event.Key.ToString();
    case EVlInputScriptAction::MouseMove:
    case EVlInputScriptAction::Cursor:
        return Pair(Event.Value);
    case EVlInputScriptAction::Wheel:
        return Event.Value.X;
    case EVlInputScriptAction::Text:
    case EVlInputScriptAction::Screenshot:
        return Event.Text;
    case EVlInputScriptAction::Focus:
        return Event.bFocused;
    case EVlInputScriptAction::WindowSize:
        return FValue::array({static_cast<int64_t>(Event.Value.X), static_cast<int64_t>(Event.Value.Y)});
    }
    return nullptr;
}

FValue EventValue(const FVlInputScriptEvent& Event)
{
    FValue Object = FValue::object();
    Object[FrameMember] = Event.Frame;
    Object[MemberOf(Event.Action)] = ActionValue(Event);
    if (Event.Action == EVlInputScriptAction::Axis)
    {
        Object[AxisValueMember] = Event.Key.IsAxis2D() ? Pair(Event.Value) : FValue(Event.Value.X);
    }
    return Object;
}

// A JSON number (not a text holding one) that is finite.
std::optional<double> StrictNumber(const FValue& Value)
{
    if (!Value.is_number())
    {
        return std::nullopt;
    }
    const double Number = Value.get<double>();
    return std::isfinite(Number) ? std::optional<double>(Number) : std::nullopt;
}

std::optional<FVector2D> StrictPair(const FValue& Value, double Limit)
{
    if (!Value.is_array() || Value.size() != 2)
    {
        return std::nullopt;
    }
    const std::optional<double> X = StrictNumber(Value[0]);
    const std::optional<double> Y = StrictNumber(Value[1]);
    if (!X || !Y || std::abs(*X) > Limit || std::abs(*Y) > Limit)
    {
        return std::nullopt;
    }
    return FVector2D(*X, *Y);
}

bool IsTrigger(const FKey& Key)
{
    return Key == EKeys::Gamepad_LeftTriggerAxis || Key == EKeys::Gamepad_RightTriggerAxis ||
           Key == EKeys::Gamepad_LeftTrigger || Key == EKeys::Gamepad_RightTrigger;
}

// Reads one event's action into Event; the reason it cannot, else empty.
std::string ReadAction(const FValue& Object, const FActionName& Name, const FValue& Value, FVlInputScriptEvent& Event)
{
    Event.Action = Name.Action;
    switch (Name.Action)
    {
    case EVlInputScriptAction::Tap:
    case EVlInputScriptAction::Press:
    case EVlInputScriptAction::Release:
    case EVlInputScriptAction::Repeat:
    case EVlInputScriptAction::Axis:
    {
        if (!Value.is_string())
        {
            return VlString::Printf("\"%s\" no es el nombre de una tecla", Name.Member);
        }
        Event.Key = EKeys::FindByName(Value.get<std::string>());
        if (!Event.Key.IsValid())
        {
            return VlString::Printf("tecla desconocida \"%s\"", Value.get<std::string>().c_str());
        }
        const bool bAxisKey = Event.Key.IsAxis1D() || Event.Key.IsAxis2D();
        if (Name.Action != EVlInputScriptAction::Axis)
        {
            return bAxisKey ? VlString::Printf("%s es un eje, no una tecla", Event.Key.ToString().c_str()) : std::string();
        }
        if (Event.Key == EKeys::Mouse2D || Event.Key == EKeys::MouseWheelAxis || (!bAxisKey && !IsTrigger(Event.Key)))
        {
            return VlString::Printf("%s no es un mando ni un gatillo (el raton va en \"raton\" y \"rueda\")",
                                    Event.Key.ToString().c_str());
        }
        const FValue* Position = VlJson::Find(Object, AxisValueMember);
        if (Position == nullptr)
        {
            return "falta \"valor\"";
        }
        if (Event.Key.IsAxis2D())
        {
            const std::optional<FVector2D> Pair = StrictPair(*Position, 1.0);
            if (!Pair)
            {
                return "\"valor\" de un mando son dos numeros entre -1 y 1";
            }
            Event.Value = *Pair;
            return {};
        }
        const std::optional<double> Travel = StrictNumber(*Position);
        if (!Travel || *Travel < 0.0 || *Travel > 1.0)
        {
            return "\"valor\" de un gatillo es un numero entre 0 y 1";
        }
        Event.Value = FVector2D(*Travel, 0.0);
        return {};
    }
    case EVlInputScriptAction::MouseMove:
    case EVlInputScriptAction::Cursor:
    {
        const std::optional<FVector2D> Pair = StrictPair(Value, VlInputScript::MaxMotion);
        if (!Pair)
        {
            return VlString::Printf("\"%s\" son dos numeros de a lo sumo %.0f pixeles", Name.Member,
                                    VlInputScript::MaxMotion);
        }
        Event.Value = *Pair;
        return {};
    }
    case EVlInputScriptAction::Wheel:
    {
        const std::optional<double> Notches = StrictNumber(Value);
        if (!Notches || std::abs(*Notches) > VlInputScript::MaxMotion)
        {
            return "\"rueda\" es un numero de muescas";
        }
        Event.Value = FVector2D(*Notches, 0.0);
        return {};
    }
    case EVlInputScriptAction::Text:
        if (!Value.is_string() || Value.get_ref<const std::string&>().empty() ||
            Value.get_ref<const std::string&>().size() > VlInputScript::MaxTextBytes)
        {
            return VlString::Printf("\"texto\" es un texto de 1 a %zu bytes", VlInputScript::MaxTextBytes);
        }
        Event.Text = Value.get<std::string>();
        return {};
    case EVlInputScriptAction::Focus:
        if (!Value.is_boolean())
        {
            return "\"foco\" es true o false";
        }
        Event.bFocused = Value.get<bool>();
        return {};
    case EVlInputScriptAction::Screenshot:
        if (!Value.is_string() || !VlInputScript::IsPictureName(Value.get_ref<const std::string&>()))
        {
            return VlString::Printf("\"captura\" es un nombre de 1 a %zu letras, cifras, \"_\" o \"-\"",
                                    VlInputScript::MaxPictureNameBytes);
        }
        Event.Text = Value.get<std::string>();
        return {};
    case EVlInputScriptAction::WindowSize:
    {
        const std::optional<FVector2D> Size = StrictPair(Value, VlInputScript::MaxWindowSide);
        if (!Size || Size->X < 1.0 || Size->Y < 1.0 || std::floor(Size->X) != Size->X || std::floor(Size->Y) != Size->Y)
        {
            return VlString::Printf("\"ventana\" son dos numeros enteros de 1 a %d pixeles", VlInputScript::MaxWindowSide);
        }
        Event.Value = *Size;
        return {};
    }
    }
    return "accion desconocida";
}

// Reads one element of "eventos"; the reason it cannot, else empty.
std::string ReadEvent(const FValue& Object, FVlInputScriptEvent& Event)
{
    if (!Object.is_object())
    {
        return "no es un objeto";
    }
    const FValue* Frame = nullptr;
    const FActionName* Action = nullptr;
    const FValue* ActionValue = nullptr;
    bool bHasAxisValue = false;
    for (const auto& [Member, Value] : Object.items())
    {
        if (VlString::EqualsIgnoreCase(Member, FrameMember))
        {
            Frame = &Value;
        }
        else if (VlString::EqualsIgnoreCase(Member, AxisValueMember))
        {
            bHasAxisValue = true;
        }
        else if (const FActionName* Found = FindAction(Member))
        {
            if (Action != nullptr)
            {
                return VlString::Printf("dos acciones en un evento (\"%s\" y \"%s\")", Action->Member, Found->Member);
            }
            Action = Found;
            ActionValue = &Value;
        }
        else
        {
            return VlString::Printf("\"%s\" no es parte de un evento", Member.c_str());
        }
    }
    const std::optional<double> FrameNumber = Frame != nullptr ? StrictNumber(*Frame) : std::nullopt;
    if (!FrameNumber || *FrameNumber < 0.0 || *FrameNumber > static_cast<double>(VlInputScript::MaxFrame) ||
        std::floor(*FrameNumber) != *FrameNumber)
    {
        return VlString::Printf("\"cuadro\" es un numero entero de 0 a %llu",
                                static_cast<unsigned long long>(VlInputScript::MaxFrame));
    }
    Event.Frame = static_cast<uint64_t>(*FrameNumber);
    if (Action == nullptr)
    {
        return "no dice que hacer (tocar, pulsar, soltar, repetir, eje, raton, cursor, rueda, texto, foco, captura o "
               "ventana)";
    }
    if (bHasAxisValue && Action->Action != EVlInputScriptAction::Axis)
    {
        return "\"valor\" solo acompana a \"eje\"";
    }
    return ReadAction(Object, *Action, *ActionValue, Event);
}
} // namespace

bool VlInputScript::IsPictureName(std::string_view Name)
{
    return !Name.empty() && Name.size() <= MaxPictureNameBytes && std::all_of(Name.begin(), Name.end(), [](char C) {
               return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-';
           });
}

FVlInputScriptRead VlInputScript::Read(std::string_view Text)
{
    FVlInputScriptRead Result;
    const std::optional<FValue> Root = VlJson::ParseObject(Text);
    if (!Root)
    {
        Result.Error = "no es un objeto JSON valido";
        return Result;
    }
    const FValue* Events = nullptr;
    for (const auto& [Member, Value] : Root->items())
    {
        if (VlString::EqualsIgnoreCase(Member, "eventos") && Value.is_array())
        {
            Events = &Value;
        }
        else if (VlString::EqualsIgnoreCase(Member, "semilla"))
        {
            const std::optional<double> Seed = StrictNumber(Value);
            if (!Seed || *Seed < 0.0 || *Seed > 4294967295.0 || std::floor(*Seed) != *Seed)
            {
                Result.Error = "\"semilla\" es un numero entero de 0 a 4294967295";
                return Result;
            }
            Result.Script.Seed = static_cast<uint32_t>(*Seed);
        }
        else if (!VlString::EqualsIgnoreCase(Member, "descripcion"))
        {
            Result.Error = VlString::Printf("\"%s\" no es parte de un guion de entrada", Member.c_str());
            return Result;
        }
    }
    if (Events == nullptr)
    {
        Result.Error = "falta la lista \"eventos\"";
        return Result;
    }
    if (Events->size() > MaxEvents)
    {
        Result.Error = VlString::Printf("mas de %zu eventos", MaxEvents);
        return Result;
    }
    FVlInputScript& Script = Result.Script;
    Script.Events.reserve(Events->size());
    for (size_t Index = 0; Index < Events->size(); ++Index)
    {
        FVlInputScriptEvent Event;
        if (std::string Reason = ReadEvent((*Events)[Index], Event); !Reason.empty())
        {
            Result.Error = VlString::Printf("evento %zu: %s", Index + 1, Reason.c_str());
            Result.Script = {};
            return Result;
        }
        const uint64_t Last = Event.Action == EVlInputScriptAction::Tap ? Event.Frame + 1 : Event.Frame;
        Script.LastFrame = std::max(Script.LastFrame, Last);
        Script.Events.push_back(std::move(Event));
    }
    std::stable_sort(Script.Events.begin(), Script.Events.end(),
                     [](const FVlInputScriptEvent& A, const FVlInputScriptEvent& B) { return A.Frame < B.Frame; });
    return Result;
}

FVlInputScriptText::FVlInputScriptText(std::string_view Description, uint32_t Seed)
{
    Head = "{";
    if (!Description.empty())
    {
        Head += "\"descripcion\": " + VlJson::Write(FValue(std::string(Description))) + ",\n ";
    }
    Head += VlString::Printf("\"semilla\": %u,\n \"eventos\": [", static_cast<unsigned>(Seed));
}

void FVlInputScriptText::Append(const FVlInputScriptEvent& Event)
{
    Body += EventCount == 0 ? "\n  " : ",\n  ";
    Body += VlJson::Write(EventValue(Event));
    ++EventCount;
}

std::string FVlInputScriptText::Text() const
{
    const char* Tail = EventCount == 0 ? "]}\n" : "\n ]}\n";
    std::string Whole;
    Whole.reserve(Head.size() + Body.size() + 6);
    Whole.append(Head).append(Body).append(Tail);
    return Whole;
}

std::string VlInputScript::Write(const FVlInputScript& Script, std::string_view Description)
{
    FVlInputScriptText Text(Description, Script.Seed);
    for (const FVlInputScriptEvent& Event : Script.Events)
    {
        Text.Append(Event);
    }
    return Text.Text();
}

void VlInputScript::Play(const FVlInputScript& Script, FVlScriptedInput& Driver, uint64_t FirstFrame,
                         std::function<void(const std::string& Name)> OnScreenshot,
                         std::function<void(int32_t Width, int32_t Height)> OnWindowSize)
{
    for (const FVlInputScriptEvent& Event : Script.Events)
    {
        const uint64_t Frame = FirstFrame + Event.Frame;
        switch (Event.Action)
        {
        case EVlInputScriptAction::Tap:
            Driver.At(Frame, [Key = Event.Key](FVlScriptedInput& S) { S.PressKey(Key); });
            Driver.At(Frame + 1, [Key = Event.Key](FVlScriptedInput& S) { S.ReleaseKey(Key); });
            break;
        case EVlInputScriptAction::Press:
            Driver.At(Frame, [Key = Event.Key](FVlScriptedInput& S) { S.PressKey(Key); });
            break;
        case EVlInputScriptAction::Release:
            Driver.At(Frame, [Key = Event.Key](FVlScriptedInput& S) { S.ReleaseKey(Key); });
            break;
        case EVlInputScriptAction::Repeat:
            Driver.At(Frame, [Key = Event.Key](FVlScriptedInput& S) { S.RepeatKey(Key); });
            break;
        case EVlInputScriptAction::Axis:
            Driver.At(Frame, [Key = Event.Key, Value = Event.Value](FVlScriptedInput& S) { S.SetAxis(Key, Value); });
            break;
        case EVlInputScriptAction::MouseMove:
            Driver.At(Frame, [Value = Event.Value](FVlScriptedInput& S) { S.MoveMouse(Value.X, Value.Y); });
            break;
        case EVlInputScriptAction::Cursor:
            Driver.At(Frame, [Value = Event.Value](FVlScriptedInput& S) { S.MoveCursor(Value.X, Value.Y); });
            break;
        case EVlInputScriptAction::Wheel:
            Driver.At(Frame, [Value = Event.Value](FVlScriptedInput& S) { S.ScrollWheel(Value.X); });
            break;
        case EVlInputScriptAction::Text:
            Driver.At(Frame, [Text = Event.Text](FVlScriptedInput& S) { S.TypeText(Text); });
            break;
        case EVlInputScriptAction::Focus:
            Driver.At(Frame, [bFocused = Event.bFocused](FVlScriptedInput& S) { S.SetFocus(bFocused); });
            break;
        case EVlInputScriptAction::Screenshot:
            if (OnScreenshot)
            {
                Driver.At(Frame, [OnScreenshot, Name = Event.Text](FVlScriptedInput&) { OnScreenshot(Name); });
            }
            break;
        case EVlInputScriptAction::WindowSize:
            if (OnWindowSize)
            {
                Driver.At(Frame, [OnWindowSize, Size = Event.Value](FVlScriptedInput&) {
                    OnWindowSize(static_cast<int32_t>(Size.X), static_cast<int32_t>(Size.Y));
                });
            }
            break;
        }
    }
}
