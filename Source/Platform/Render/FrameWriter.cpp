#include "Platform/Render/FrameWriter.h"

#include "Platform/Render/PngFile.h"

#include <algorithm>
#include <chrono>

namespace
{
double SecondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}
} // namespace

FVlFrameWriter::FVlFrameWriter(FOnDone InOnDone, int32_t InWorkers, int32_t InQueueCapacity)
    : OnDone(std::move(InOnDone)), WorkerCount(std::max(InWorkers, 1)), QueueCapacity(static_cast<size_t>(std::max(InQueueCapacity, 1)))
{
}

FVlFrameWriter::~FVlFrameWriter()
{
    {
        std::unique_lock Lock(Mutex);
        RoomOrDone.wait(Lock, [this] { return Unfinished == 0; });
        bStopping = true;
    }
    JobQueued.notify_all();
    for (std::thread& Worker : Workers)
    {
        Worker.join();
    }
}

void FVlFrameWriter::StartWorkers()
{
    Workers.reserve(static_cast<size_t>(WorkerCount));
    for (int32_t Index = 0; Index < WorkerCount; ++Index)
    {
        Workers.emplace_back([this] { Work(); });
    }
}

void FVlFrameWriter::Write(std::string Path, FVlImage Image)
{
    // Only the thread that hands frames over starts workers, so no lock is needed for the list.
    if (Workers.empty())
    {
        StartWorkers();
    }
    {
        std::unique_lock Lock(Mutex);
        RoomOrDone.wait(Lock, [this] { return Queue.size() < QueueCapacity; });
        Queue.push_back({std::move(Path), std::move(Image)});
        ++Unfinished;
    }
    JobQueued.notify_one();
}

void FVlFrameWriter::Flush()
{
    std::unique_lock Lock(Mutex);
    RoomOrDone.wait(Lock, [this] { return Unfinished == 0; });
}

int32_t FVlFrameWriter::GetUnfinished() const
{
    std::lock_guard Lock(Mutex);
    return Unfinished;
}

FVlFrameWriter::FStageSeconds FVlFrameWriter::GetStageSeconds() const
{
    std::lock_guard Lock(Mutex);
    return Stages;
}

void FVlFrameWriter::Work()
{
    std::vector<uint8_t> Bytes;
    for (;;)
    {
        FJob Job;
        {
            std::unique_lock Lock(Mutex);
            JobQueued.wait(Lock, [this] { return bStopping || !Queue.empty(); });
            if (Queue.empty())
            {
                return;
            }
            Job = std::move(Queue.front());
            Queue.pop_front();
        }
        // A freed place lets a blocked Write go on while this frame is encoded.
        RoomOrDone.notify_all();

        const auto EncodeStart = std::chrono::steady_clock::now();
        const bool bEncoded = VlPng::Encode(Job.Image, VlPng::EPngEffort::Fast, Bytes);
        const double EncodeSeconds = SecondsSince(EncodeStart);
        const auto WriteStart = std::chrono::steady_clock::now();
        const bool bWritten = bEncoded && VlPng::WriteFile(Job.Path, Bytes);
        const double WriteSeconds = SecondsSince(WriteStart);
        // The times first, so whoever hears of the frame finds them counted; the frame counts as
        // done only after its outcome is told, so Flush never returns before a report.
        {
            std::lock_guard Lock(Mutex);
            Stages.Encode += EncodeSeconds;
            Stages.Write += WriteSeconds;
            ++Stages.Frames;
        }
        if (OnDone)
        {
            OnDone(Job.Path, bWritten);
        }
        {
            std::lock_guard Lock(Mutex);
            --Unfinished;
        }
        RoomOrDone.notify_all();
    }
}
