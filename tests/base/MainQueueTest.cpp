/*
 * Checks a queue of callbacks that other threads may fill while one caller drains it. Post stores
 * a task with an optional delay in seconds; RunDue moves the queue's clock on by the step it is
 * given, runs what has come due and returns how many ran. Due time decides the order, and posting
 * order breaks ties.
 */
#include "base/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

TEST(MainQueue, RunsByDueTimeThenPostingOrder) {
    MainQueue q;
    std::vector<int> ran;
    q.Post([&] { ran.push_back(3); }, 0.5);
    q.Post([&] { ran.push_back(1); });
    q.Post([&] { ran.push_back(2); });
    q.Post([&] { ran.push_back(4); }, 0.5);
    q.Post({}); // an empty task is dropped
    EXPECT_EQ(q.Pending(), 4u);

    EXPECT_EQ(q.RunDue(1.0 / 60.0), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // This step brings the clock to about 0.417, short of 0.5; the next takes it to about 0.517
    // and releases both delayed tasks.
    EXPECT_EQ(q.RunDue(0.4), 0u);
    EXPECT_EQ(q.RunDue(0.1), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(MainQueue, BadDelaysRunOnTheNextFrame) {
    MainQueue q;
    int ran = 0;
    q.Post([&] { ++ran; }, -3.0);
    q.Post([&] { ++ran; }, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(q.RunDue(0.0), 2u);
    EXPECT_EQ(ran, 2);
}

TEST(MainQueue, ATaskPostedWhileRunningWaitsForTheNextFrame) {
    MainQueue q;
    int ran = 0;
    std::function<void()> again = [&] {
        ++ran;
        q.Post(again);
    };
    q.Post(again);
    EXPECT_EQ(q.RunDue(0.0), 1u);
    EXPECT_EQ(q.RunDue(0.0), 1u);
    EXPECT_EQ(ran, 2);
    q.Clear();
    EXPECT_EQ(q.RunDue(1.0), 0u);
}

TEST(MainQueue, PostsFromManyThreadsRunExactlyOnce) {
    MainQueue q;
    constexpr int kThreads = 8, kEach = 2000;
    std::vector<std::atomic<int>> hits(kThreads * kEach);
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                q.Post([&hits, n = t * kEach + i] { hits[n].fetch_add(1); }, (i % 3) * 0.001);
        });
    std::size_t ran = 0;
    std::thread drainer([&] {
        while (!done.load())
            ran += q.RunDue(0.001);
    });
    for (auto& th : threads)
        th.join();
    done = true;
    drainer.join();
    // The longest delay is 0.002, so one second releases whatever the drainer left. The plain
    // counter is touched here only after the join, since the drainer adds to it without a lock.
    ran += q.RunDue(1.0);
    EXPECT_EQ(ran, static_cast<std::size_t>(kThreads * kEach));
    for (auto& h : hits)
        ASSERT_EQ(h.load(), 1);
}
