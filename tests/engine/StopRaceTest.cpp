// Every wait of a worker (a sleep, a sound, a dialog) ends on a stop request through a stop
// callback; a window closed mid-melody requests the stop just as such a wait may be ending by itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void spinFor(std::chrono::microseconds duration)
{
    const auto until = Clock::now() + duration;
    while (Clock::now() < until) {
    }
}

TEST(StopRequests, ThatMeetAWaitEndingByItselfLeaveNoThreadWaiting)
{
    constexpr int kRounds = 300;
    constexpr auto kBound = std::chrono::seconds(20);
    for (int round = 0; round < kRounds; ++round) {
        // Shared, so that a waiter left hanging never outlives what it uses.
        struct Round {
            std::stop_source stop;
            std::atomic<bool> waiting{false};
            std::atomic<bool> done{false};
        };
        auto state = std::make_shared<Round>();
        const auto timeout = std::chrono::microseconds(50 + round % 100);
        std::thread waiter([state, timeout] {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            state->waiting = true;
            wake.wait_for(lock, state->stop.get_token(), timeout, [] { return false; });
            state->done = true;
        });
        while (!state->waiting)
            std::this_thread::yield();
        // Around the moment the wait times out, from either side.
        spinFor(std::chrono::microseconds(40 + (round * 7) % 120));
        state->stop.request_stop();
        const auto giveUpAt = Clock::now() + kBound;
        while (!state->done && Clock::now() < giveUpAt)
            std::this_thread::yield();
        if (!state->done) {
            waiter.detach();
            FAIL() << "round " << round << ": the waiting thread had not returned 20 s after the stop request";
        }
        waiter.join();
    }
}

}  // namespace
