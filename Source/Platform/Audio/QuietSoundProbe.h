#pragma once

// Keeps the sound libraries' own diagnostics off the terminal while the output device is probed
// and sends them to the log instead (LogAudio, Verbose), so a machine without a sound card prints
// only the game's own line about it.
//
//   {
//       FQuietSoundProbe Quiet;
//       Device = alcOpenDevice(nullptr);   // ALSA's and OpenAL Soft's complaints are held back
//   }                                      // and logged here
//
// ALSA's errors are caught by a handler local to the probing thread and only while a probe lives,
// so what ALSA says later (from OpenAL's mixer thread) goes where it always went. OpenAL Soft reads its log settings once, at its first
// call: unless the user set ALSOFT_LOGLEVEL or ALSOFT_LOGFILE, the first probe points that log at
// a temporary file, removed from its folder once the library holds it open and read back after
// each probe and when the output closes. Game thread only; a probe costs a flush of the C streams
// and one small read.

#include <cstdarg>

class FQuietSoundProbe
{
public:
    FQuietSoundProbe();
    ~FQuietSoundProbe();
    FQuietSoundProbe(const FQuietSoundProbe&) = delete;
    FQuietSoundProbe& operator=(const FQuietSoundProbe&) = delete;

    // Logs what OpenAL Soft has written to its log since the last read (nothing when the user
    // chose where that log goes).
    static void ReadLibraryLog();

private:
    void (*PreviousAlsaHandler)(const char*, int, const char*, int, const char*, va_list) = nullptr;
};
