#pragma once

// The switches for on-screen messages. Nothing in this program draws debug messages over the
// picture, so both only record the choice: code that turns them off before filming frames (the
// capture tools) can do so, and tests can read what it chose.

// The global switch for screen messages; on at start.
extern bool GAreScreenMessagesEnabled;

// The engine-wide settings game code reaches through GEngine. Not an object of the object system:
// it lives for the whole program.
class UEngine
{
public:
    bool bEnableOnScreenDebugMessages = true;
};

// Never null.
extern UEngine* GEngine;
