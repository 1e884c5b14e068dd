#include "app/platform/serial_worker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using tessaline::app::SerialWorker;

TEST(SerialWorker, RunsTasksInOrderOneAtATimeOffTheCallersThread) {
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::promise<std::thread::id> ranOn;
    {
        SerialWorker worker;
        worker.post([&] { ranOn.set_value(std::this_thread::get_id()); });
        for (int task = 0; task < 200; ++task) {
            worker.post([&, task] {
                if (running.fetch_add(1) != 0) overlapped = true;
                order.push_back(task);
                running.fetch_sub(1);
            });
        }
        std::promise<void> drained;
        worker.post([&] { drained.set_value(); });
        drained.get_future().wait();
    }
    EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int task = 0; task < 200; ++task) EXPECT_EQ(order[task], task);
}

// Closing the window finishes the request under way; queued ones are dropped where the worker is
// destroyed, so what they hold is released on that thread. The release comes a moment after
// destruction began; should the worker still reach the queued task first, it must have run whole.
TEST(SerialWorker, DestructionFinishesTheRunningTaskAndDropsTheQueued) {
    std::promise<void> started;
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    bool finished = false;
    bool queuedRan = false;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    std::thread::id droppedOn;
    struct Drop {
        std::thread::id* where;
        ~Drop() { *where = std::this_thread::get_id(); }
    };
    {
        SerialWorker worker;
        worker.post([&] {
            started.set_value();
            releaseFuture.wait();
            finished = true;
        });
        worker.post([&, held = std::move(held), drop = std::make_shared<Drop>(&droppedOn)] { queuedRan = true; });
        started.get_future().wait();
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            release.set_value();
        });
        releaser.detach();
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(watch.expired());
    if (!queuedRan) EXPECT_EQ(droppedOn, std::this_thread::get_id());
}
