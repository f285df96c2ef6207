#pragma once

// FVlFrameWriter: turns frames into PNG files on worker threads, so the game thread that films
// does not wait for the encoder. The game thread hands over a frame (its path and pixels) and goes
// on; a worker encodes it with the fast effort, writes it through a temporary file and a rename,
// and reports the outcome through the callback given at construction, on that worker's thread.
//
// Life: the workers start with the first frame. At most QueueCapacity frames wait for a worker;
// Write blocks while the queue is full, so memory stays bounded however slow the disk is. Flush and
// the destructor wait until every frame handed over has been written or has failed: none is
// dropped, and no worker outlives the writer.
//
//   FVlFrameWriter Writer([](const std::string& Path, bool bWritten) { ... any thread ... });
//   Writer.Write(Path, std::move(Image));   // game thread; returns once the frame is queued
//   Writer.Flush();
//
// Costs: a queued 1280×720 frame holds 3.7 MB; encoding it takes a worker some 30–40 ms.

#include "Platform/Render/Image.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FVlFrameWriter
{
public:
    // Gets the path and whether the file is on disk; runs on a worker thread.
    using FOnDone = std::function<void(const std::string& Path, bool bWritten)>;

    // Two workers keep up with the fastest filming (a frame in under 35 ms) and leave the
    // rasteriser its cores; four queued frames absorb a slow disk moment.
    static constexpr int32_t DefaultWorkers = 2;
    static constexpr int32_t DefaultQueueCapacity = 4;

    // Seconds the workers spent in each stage, summed over the frames done.
    struct FStageSeconds
    {
        double Encode = 0.0;
        double Write = 0.0;
        uint64_t Frames = 0;
    };

    explicit FVlFrameWriter(FOnDone OnDone, int32_t Workers = DefaultWorkers, int32_t QueueCapacity = DefaultQueueCapacity);
    ~FVlFrameWriter();
    FVlFrameWriter(const FVlFrameWriter&) = delete;
    FVlFrameWriter& operator=(const FVlFrameWriter&) = delete;

    // Queues the frame; blocks while QueueCapacity frames are already waiting.
    void Write(std::string Path, FVlImage Image);
    // Returns once every frame handed over is done.
    void Flush();
    // Frames handed over and not yet done (waiting or being written).
    int32_t GetUnfinished() const;
    FStageSeconds GetStageSeconds() const;

private:
    struct FJob
    {
        std::string Path;
        FVlImage Image;
    };

    void StartWorkers();
    void Work();

    FOnDone OnDone;
    const int32_t WorkerCount;
    const size_t QueueCapacity;
    mutable std::mutex Mutex;
    std::condition_variable JobQueued;
    std::condition_variable RoomOrDone;
    std::deque<FJob> Queue;
    int32_t Unfinished = 0;
    bool bStopping = false;
    FStageSeconds Stages;
    std::vector<std::thread> Workers;
};
