#include "Platform/Input/InputRecorder.h"

#include "Platform/Core/StringUtil.h"

#include <algorithm>

namespace
{
FVector2D Clamped(const FVector2D& Value, double Low, double High)
{
    return FVector2D(std::clamp(Value.X, Low, High), std::clamp(Value.Y, Low, High));
}

bool IsNamedKey(const FKey& Key)
{
    return Key.IsValid() && EKeys::FindByName(Key.ToString()) == Key;
}

// Text cut into pieces a timeline holds, each ending on a whole character.
std::vector<std::string> TextPieces(const std::string& Text)
{
    std::vector<std::string> Pieces;
    size_t Start = 0;
    while (Start < Text.size())
    {
        size_t End = Start;
        size_t Next = Start;
        while (Next < Text.size())
        {
            VlString::NextCodePoint(Text, Next);
            if (Next - Start > VlInputScript::MaxTextBytes)
            {
                break;
            }
            End = Next;
        }
        Pieces.push_back(Text.substr(Start, End - Start));
        Start = End;
    }
    return Pieces;
}
} // namespace

void FVlInputRecorder::Add(FVlInputScriptEvent Event)
{
    if (bFull || Event.Frame > VlInputScript::MaxFrame || Script.Events.size() >= VlInputScript::MaxEvents)
    {
        bFull = true;
        ++Dropped;
        return;
    }
    Script.LastFrame = std::max(Script.LastFrame, Event.Frame);
    Script.Events.push_back(std::move(Event));
}

void FVlInputRecorder::AddPicture(uint64_t Frame, const std::string& Name)
{
    if (!VlInputScript::IsPictureName(Name))
    {
        ++Dropped;
        return;
    }
    FVlInputScriptEvent Event;
    Event.Frame = Frame;
    Event.Action = EVlInputScriptAction::Screenshot;
    Event.Text = Name;
    Add(std::move(Event));
}

void FVlInputRecorder::AddWindowSize(uint64_t Frame, int32_t Width, int32_t Height)
{
    Width = std::clamp(Width, 1, VlInputScript::MaxWindowSide);
    Height = std::clamp(Height, 1, VlInputScript::MaxWindowSide);
    if (Width == LastWidth && Height == LastHeight)
    {
        return;
    }
    LastWidth = Width;
    LastHeight = Height;
    FVlInputScriptEvent Event;
    Event.Frame = Frame;
    Event.Action = EVlInputScriptAction::WindowSize;
    Event.Value = FVector2D(Width, Height);
    Add(std::move(Event));
}

void FVlInputRecorder::AddFrame(uint64_t Frame, const std::vector<FVlInputEvent>& Events)
{
    for (const FVlInputEvent& Input : Events)
    {
        FVlInputScriptEvent Event;
        Event.Frame = Frame;
        switch (Input.Type)
        {
        case EVlInputEventType::KeyDown:
        case EVlInputEventType::KeyUp:
            if (!IsNamedKey(Input.Key) || Input.Key.IsAxis1D() || Input.Key.IsAxis2D())
            {
                ++Dropped;
                continue;
            }
            Event.Key = Input.Key;
            Event.Action = Input.Type == EVlInputEventType::KeyUp ? EVlInputScriptAction::Release
                           : Input.bIsRepeat                       ? EVlInputScriptAction::Repeat
                                                                   : EVlInputScriptAction::Press;
            break;
        case EVlInputEventType::Axis:
            if (Input.Key == EKeys::Mouse2D)
            {
                Event.Action = EVlInputScriptAction::MouseMove;
                Event.Value = Clamped(Input.Value, -VlInputScript::MaxMotion, VlInputScript::MaxMotion);
            }
            else if (Input.Key == EKeys::MouseWheelAxis)
            {
                Event.Action = EVlInputScriptAction::Wheel;
                Event.Value = FVector2D(std::clamp(Input.Value.X, -VlInputScript::MaxMotion, VlInputScript::MaxMotion), 0.0);
            }
            else if (IsNamedKey(Input.Key) && Input.Key.IsAxis2D())
            {
                Event.Action = EVlInputScriptAction::Axis;
                Event.Key = Input.Key;
                Event.Value = Clamped(Input.Value, -1.0, 1.0);
            }
            else if (IsNamedKey(Input.Key) && Input.Key.IsAxis1D())
            {
                Event.Action = EVlInputScriptAction::Axis;
                Event.Key = Input.Key;
                Event.Value = FVector2D(std::clamp(Input.Value.X, 0.0, 1.0), 0.0);
            }
            else
            {
                ++Dropped;
                continue;
            }
            break;
        case EVlInputEventType::CursorMove:
            Event.Action = EVlInputScriptAction::Cursor;
            Event.Value = Clamped(Input.Value, -VlInputScript::MaxMotion, VlInputScript::MaxMotion);
            break;
        case EVlInputEventType::Text:
            for (std::string& Piece : TextPieces(Input.Text))
            {
                FVlInputScriptEvent Typed;
                Typed.Frame = Frame;
                Typed.Action = EVlInputScriptAction::Text;
                Typed.Text = std::move(Piece);
                Add(std::move(Typed));
            }
            continue;
        case EVlInputEventType::FocusGained:
        case EVlInputEventType::FocusLost:
            Event.Action = EVlInputScriptAction::Focus;
            Event.bFocused = Input.Type == EVlInputEventType::FocusGained;
            break;
        case EVlInputEventType::WindowResized:
        case EVlInputEventType::QuitRequested:
            continue;
        }
        Add(std::move(Event));
    }
}
