#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Work handed to the game thread: any thread may post a callable with a delay; the one thread that
// runs frames calls RunDue once per frame and runs what has come due, oldest first. Results of the
// HTTP worker, the simulated store and other background work reach the game only through here.
class MainQueue {
  public:
    using Task = std::function<void()>;

    // Any thread. The delay counts from the next RunDue; an empty task is dropped.
    void Post(Task task, double delaySeconds = 0.0);

    // Game thread only. Advances the queue's clock by `dtSeconds` and runs every task that is due,
    // in order of due time, then of posting. A task posted while running runs on a later call, so
    // a task that re-posts itself cannot starve the frame. Returns how many ran.
    std::size_t RunDue(double dtSeconds);

    // Drops every task not yet run (the process is shutting down).
    void Clear();

    std::size_t Pending() const;

    // The process's queue, the one the platform's scheduling helper posts to and the engine's frame
    // loop drains.
    static MainQueue& Shared();

  private:
    struct Item {
        double due;
        uint64_t order;
        Task task;
    };
    mutable std::mutex mutex_;
    std::vector<Item> items_;
    double now_ = 0.0;
    uint64_t next_order_ = 0;
};
