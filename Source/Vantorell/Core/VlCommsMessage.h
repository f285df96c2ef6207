#pragma once

// One message between the crew on Mars and mission control on Earth, as the communications service
// logs, saves and hands it to its listeners.

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Json/JsonRecord.h"
#include "Vantorell/Core/VlTypes.h"

#include <cstdint>

struct FVlCommsMessage
{
    int32_t Id = 0; // unique within the log
    EVlMessagePriority Priority = EVlMessagePriority::Personal;
    EVlMessageDirection Direction = EVlMessageDirection::MarteATierra;
    EVlMessageState State = EVlMessageState::EnCola;
    FName Sender; // speaker id of a crew member or of mission control
    FName Tag;    // the caller's key for the message
    FText Subject;
    FText Body;
    double SizeKbit = 8.0;
    // Mission seconds. SentAt is when the transmission ended (for a message from Earth, when it left
    // Earth); SentAt and ArrivesAt are -1 until the message is sent.
    double CreatedAt = 0.0;
    double SentAt = -1.0;
    double ArrivesAt = -1.0;
    double OneWayDelaySeconds = 0.0;

    VL_RECORD(FVlCommsMessage, Id, Priority, Direction, State, Sender, Tag, Subject, Body, SizeKbit, CreatedAt, SentAt,
              ArrivesAt, OneWayDelaySeconds)
};
