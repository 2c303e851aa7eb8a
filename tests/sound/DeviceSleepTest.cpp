#include "platform/sound/DeviceSleep.h"

#include "tests/sound/Eventually.h"
#include "tests/sound/SteppingClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

using std::chrono::milliseconds;

// The device's two calls, counted, on a clock the test steps; a pause can be held inside the library
// until released, as a sound server that does not answer holds it, or refused a number of times, as a
// device that still plays refuses to sleep.
struct FakeDevice {
    std::atomic<int> pauses = 0;
    std::atomic<int> resumes = 0;
    std::atomic<bool> holdPauses = false;
    std::atomic<int> pausesToRefuse = 0;
    std::shared_future<void> release;
    SteppingClock clock;

    explicit FakeDevice(std::shared_future<void> released) : release(std::move(released)) {}

    // Shared with the sleep's thread, which may outlive the test's scope when a pause never returns.
    static std::unique_ptr<DeviceSleep> sleepOn(const std::shared_ptr<FakeDevice>& device)
    {
        return std::make_unique<DeviceSleep>(
            [device](DeviceSleep::PauseFor) {
                ++device->pauses;
                if (device->holdPauses)
                    device->release.wait();
                return --device->pausesToRefuse < 0;
            },
            [device] { ++device->resumes; }, device->clock);
    }
};

class DeviceSleepTest : public testing::Test {
protected:
    ~DeviceSleepTest() override { released.set_value(); }

    // Runs `call` on a thread of its own, for a call that waits on the clock the test steps.
    template <typename Call>
    static auto onItsOwn(Call call)
    {
        return std::async(std::launch::async, std::move(call));
    }

    std::promise<void> released;
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>(released.get_future().share());
    SteppingClock& clock = device->clock;
};

TEST_F(DeviceSleepTest, SleepsAtItsDeadlineAndNotBeforeAndTheNextWakeResumes)
{
    const auto sleep = FakeDevice::sleepOn(device);
    sleep->sleepAt(clock.now() + milliseconds(30));
    clock.advance(milliseconds(29));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_EQ(device->pauses, 0) << "29 ms of the 30";
    EXPECT_FALSE(sleep->asleep());

    clock.advance(milliseconds(1));
    ASSERT_TRUE(eventually([&] { return sleep->asleep(); }));
    EXPECT_EQ(device->pauses, 1);

    const DeviceSleep::Waking waking = sleep->wake();
    EXPECT_TRUE(waking.slept);
    EXPECT_TRUE(waking.running);
    EXPECT_EQ(device->resumes, 1);

    const DeviceSleep::Waking again = sleep->wake();
    EXPECT_FALSE(again.slept) << "no pause since the previous wake";
    EXPECT_EQ(device->resumes, 1);
}

TEST_F(DeviceSleepTest, ANewerDeadlineReplacesTheOneBefore)
{
    const auto sleep = FakeDevice::sleepOn(device);
    const struct {
        const char* name;
        milliseconds first, second;
    } rows[] = {
        {"moved earlier", milliseconds(300), milliseconds(100)},
        {"moved later", milliseconds(100), milliseconds(300)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(sleep->wake().running);
        const auto start = clock.now();
        sleep->sleepAt(start + row.first);
        ASSERT_TRUE(clock.settlesInto(1));
        sleep->sleepAt(start + row.second);
        const int pausesBefore = device->pauses;
        clock.advance(row.second - milliseconds(1));
        ASSERT_TRUE(clock.settlesInto(1));
        EXPECT_EQ(device->pauses, pausesBefore);
        clock.advance(milliseconds(1));
        ASSERT_TRUE(eventually([&] { return sleep->asleep(); }));
        clock.advance(milliseconds(300));
    }
}

// A device that still has something to play refuses to sleep; it is asked again a tenth of a second later.
TEST_F(DeviceSleepTest, APauseRefusedIsTriedAgainATenthOfASecondLater)
{
    device->pausesToRefuse = 1;
    const auto sleep = FakeDevice::sleepOn(device);
    sleep->sleepAt(clock.now());
    ASSERT_TRUE(eventually([&] { return device->pauses == 1; }));
    clock.advance(milliseconds(99));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_EQ(device->pauses, 1);
    EXPECT_FALSE(sleep->asleep());
    clock.advance(milliseconds(1));
    ASSERT_TRUE(eventually([&] { return sleep->asleep(); }));
    EXPECT_EQ(device->pauses, 2);
}

// The deadline passes just as the next sound wants the device: whichever comes first, the device
// ends up running, and every pause that began is answered by a resume.
TEST_F(DeviceSleepTest, AWakeRacingTheSleepAlwaysLeavesTheDeviceRunning)
{
    const auto sleep = FakeDevice::sleepOn(device);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        sleep->sleepAt(clock.now());
        if (round % 3 == 1)
            std::this_thread::yield();
        const int pausesBefore = device->pauses;
        auto waking = onItsOwn([&] { return sleep->wake(); });
        // A wake waits for a pause in flight, on the clock; it never needs the clock moved otherwise.
        while (waking.wait_for(milliseconds(1)) != std::future_status::ready)
            clock.advance(milliseconds(1));
        ASSERT_TRUE(eventually([&] { return !sleep->asleep() && device->pauses == device->resumes; }));
        if (device->pauses != pausesBefore) {
            ASSERT_TRUE(waking.get().slept) << "a pause began, so what the device held was not played";
        }
    }
}

TEST_F(DeviceSleepTest, AWakeDuringAPauseThatHangsWaitsFiftyMillisecondsOnceAndResumesOnceThePauseReturns)
{
    device->holdPauses = true;
    const auto sleep = FakeDevice::sleepOn(device);
    sleep->sleepAt(clock.now());
    ASSERT_TRUE(eventually([&] { return device->pauses == 1; }));

    auto waking = onItsOwn([&] { return sleep->wake(); });
    ASSERT_TRUE(clock.settlesInto(1));
    clock.advance(milliseconds(49));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_NE(waking.wait_for(milliseconds(0)), std::future_status::ready) << "49 ms of the 50";
    clock.advance(milliseconds(1));
    ASSERT_EQ(waking.wait_for(kGenerousWait), std::future_status::ready);
    const DeviceSleep::Waking first = waking.get();
    EXPECT_FALSE(first.running);
    EXPECT_TRUE(first.slept);

    // Already waited for once: the next sounds do not wait for it again.
    auto again = onItsOwn([&] {
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(sleep->wake().running);
    });
    ASSERT_EQ(again.wait_for(kGenerousWait), std::future_status::ready) << "a later wake waited for the clock";

    device->holdPauses = false;
    released.set_value();
    released = {};
    ASSERT_TRUE(eventually([&] { return device->resumes == 1; }));
    EXPECT_FALSE(sleep->asleep());
}

TEST_F(DeviceSleepTest, FinishingGivesUpOnAPauseThatNeverReturnsAfterTwoSeconds)
{
    device->holdPauses = true;
    auto sleep = FakeDevice::sleepOn(device);
    sleep->sleepAt(clock.now());
    ASSERT_TRUE(eventually([&] { return device->pauses == 1; }));
    auto finishing = onItsOwn([&] { return sleep->finish(); });
    ASSERT_TRUE(clock.settlesInto(1));
    clock.advance(milliseconds(1999));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_NE(finishing.wait_for(milliseconds(0)), std::future_status::ready);
    clock.advance(milliseconds(1));
    ASSERT_EQ(finishing.wait_for(kGenerousWait), std::future_status::ready);
    EXPECT_FALSE(finishing.get());
    sleep.reset();  // the destructor does not wait again
    EXPECT_EQ(device->resumes, 0);
}

TEST_F(DeviceSleepTest, ARestartPausesAndResumesARunningDevice)
{
    const auto sleep = FakeDevice::sleepOn(device);
    sleep->wake(DeviceSleep::Restart::Yes);
    EXPECT_TRUE(eventually([&] { return device->pauses == 1 && device->resumes == 1 && !sleep->asleep(); }));
    EXPECT_TRUE(sleep->finish());
}

}  // namespace
