#pragma once

// What the game mode asks of the shot runner of the capture tools: the actor class registered as
// "AVlRodaje" implements it, and the game mode spawns one and starts it when "VlRodaje=" is given.

#include <string>

class IVlShotRunner
{
public:
    virtual ~IVlShotRunner() = default;

    // Loads the shot list (a relative path is taken from the project folder) and starts shooting;
    // false when the file cannot be read or used.
    virtual bool StartFromFile(const std::string& ShotListPath) = 0;
};
