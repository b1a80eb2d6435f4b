// The hand-off onto the game thread from many threads at once. scripts/tsan runs this under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/MainQueue.h"
#include "platform/ViewUtil.h"

TEST(ScheduleFunction, TasksFromManyThreadsRunExactlyOnceOnTheGameThread) {
    MainQueue::Shared().Clear();
    constexpr int kThreads = 4;
    constexpr int kTasks = 1000;
    std::vector<int> runs(kThreads * kTasks, 0); // touched only on the game thread
    const std::thread::id gameThread = std::this_thread::get_id();
    std::atomic<int> offThread{0};
    std::atomic<int> started{0};

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            ++started;
            while (started.load() < kThreads) {
            }
            for (int i = 0; i < kTasks; ++i) {
                const size_t slot = static_cast<size_t>(t * kTasks + i);
                ViewUtil::scheduleFunction(
                    [&runs, &offThread, gameThread, slot] {
                        if (std::this_thread::get_id() != gameThread)
                            ++offThread;
                        ++runs[slot];
                    },
                    (i % 3) * (1.0f / 60.0f)); // some now, some one or two frames later
            }
        });
    }
    // The game thread keeps running frames while the others post.
    size_t ran = 0;
    for (long frames = 0; ran < runs.size() && frames < 10000000; ++frames) {
        ran += MainQueue::Shared().RunDue(1.0 / 60.0);
        if (ran < runs.size())
            std::this_thread::yield();
    }
    for (std::thread& p : posters)
        p.join();
    ran += MainQueue::Shared().RunDue(1.0);
    EXPECT_EQ(ran, runs.size());
    EXPECT_EQ(offThread.load(), 0);
    for (size_t i = 0; i < runs.size(); ++i)
        ASSERT_EQ(runs[i], 1) << "task " << i;
    EXPECT_EQ(MainQueue::Shared().Pending(), 0u);
}
