/*
 * Holds delayed tasks stamped with a due time on the queue's own clock, which only RunDue
 * advances. One mutex guards the list, the clock and the posting counter.
 */
#include "base/MainQueue.h"

#include <algorithm>
#include <utility>

void MainQueue::Post(Task task, double delaySeconds) {
    if (!task)
        return;
    if (!(delaySeconds > 0.0)) // NaN and negatives run on the next frame
        delaySeconds = 0.0;
    std::lock_guard<std::mutex> lock(mutex_);
    // At clock 2.0 a delay of 0.5 is due at 2.5; the counter settles ties between equal times.
    items_.push_back(Item{now_ + delaySeconds, next_order_++, std::move(task)});
}

std::size_t MainQueue::RunDue(double dtSeconds) {
    std::vector<Item> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (dtSeconds > 0.0)
            now_ += dtSeconds;
        // Waiting tasks move to the front, leaving the due ones as one tail to move out and erase.
        auto split =
            std::stable_partition(items_.begin(), items_.end(), [this](const Item& item) { return item.due > now_; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(items_.end()));
        items_.erase(split, items_.end());
    }
    // Run outside the lock: a task may post again.
    std::sort(due.begin(), due.end(),
              [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Item& item : due)
        item.task();
    return due.size();
}

void MainQueue::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.clear();
}

std::size_t MainQueue::Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
}

MainQueue& MainQueue::Shared() {
    static MainQueue queue;
    return queue;
}
