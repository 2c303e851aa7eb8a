#include "platform/sound/DeviceSleep.h"

#include "tests/sound/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

using Clock = DeviceSleep::Clock;
using std::chrono::milliseconds;

// The device's two calls, counted; a pause can be held inside the library until released, as a
// sound server that does not answer holds it.
struct FakeDevice {
    std::atomic<int> pauses = 0;
    std::atomic<int> resumes = 0;
    std::atomic<bool> holdPauses = false;
    std::shared_future<void> release;

    explicit FakeDevice(std::shared_future<void> released) : release(std::move(released)) {}

    // Shared with the sleep's thread, which may outlive the test's scope when a pause never returns.
    static std::unique_ptr<DeviceSleep> sleepOn(const std::shared_ptr<FakeDevice>& device)
    {
        return std::make_unique<DeviceSleep>(
            [device](DeviceSleep::PauseFor) {
                ++device->pauses;
                if (device->holdPauses)
                    device->release.wait();
                return true;
            },
            [device] { ++device->resumes; });
    }
};

class DeviceSleepTest : public testing::Test {
protected:
    ~DeviceSleepTest() override { released.set_value(); }

    std::promise<void> released;
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>(released.get_future().share());
};

TEST_F(DeviceSleepTest, SleepsAtItsDeadlineAndTheNextWakeResumes)
{
    const auto sleep = FakeDevice::sleepOn(device);
    sleep->sleepAt(Clock::now() + milliseconds(30));
    ASSERT_TRUE(eventually([&] { return sleep->asleep(); }));
    EXPECT_EQ(device->pauses, 1);

    const DeviceSleep::Waking waking = sleep->wake();
    EXPECT_TRUE(waking.slept);
    EXPECT_TRUE(eventually([&] { return !sleep->asleep() && device->resumes == 1; }));

    const DeviceSleep::Waking again = sleep->wake();
    EXPECT_FALSE(again.slept) << "no pause since the previous wake";
    EXPECT_EQ(device->resumes, 1);
}

// The deadline passes just as the next sound wants the device: whichever comes first, the device
// ends up running, and every pause that began is answered by a resume.
TEST_F(DeviceSleepTest, AWakeRacingTheSleepAlwaysLeavesTheDeviceRunning)
{
    const auto sleep = FakeDevice::sleepOn(device);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        sleep->sleepAt(Clock::now());
        if (round % 3 == 1)
            std::this_thread::yield();
        const int pausesBefore = device->pauses;
        const DeviceSleep::Waking waking = sleep->wake();
        // Within its patience on an idle machine; a busy one may take longer.
        ASSERT_TRUE(eventually([&] { return !sleep->asleep() && device->pauses == device->resumes; }));
        if (device->pauses != pausesBefore) {
            ASSERT_TRUE(waking.slept) << "a pause began, so what the device held was not played";
        }
    }
}

TEST_F(DeviceSleepTest, AWakeDuringAPauseThatHangsReturnsAndResumesOnceThePauseReturns)
{
    device->holdPauses = true;
    const auto sleep = FakeDevice::sleepOn(device);
    sleep->sleepAt(Clock::now());
    ASSERT_TRUE(eventually([&] { return device->pauses == 1; }));

    const auto called = Clock::now();
    const DeviceSleep::Waking waking = sleep->wake();
    EXPECT_LT(Clock::now() - called, milliseconds(50) + milliseconds(500));
    EXPECT_FALSE(waking.running);
    EXPECT_TRUE(waking.slept);

    // Already waited for once: the next sounds do not wait for it again (ten waits of 50 ms would
    // take half a second).
    const auto calledAgain = Clock::now();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(sleep->wake().running);
    EXPECT_LT(Clock::now() - calledAgain, milliseconds(250));

    device->holdPauses = false;
    released.set_value();
    released = {};
    ASSERT_TRUE(eventually([&] { return device->resumes == 1; }));
    EXPECT_FALSE(sleep->asleep());
}

TEST_F(DeviceSleepTest, FinishingGivesUpOnAPauseThatNeverReturns)
{
    device->holdPauses = true;
    auto sleep = FakeDevice::sleepOn(device);
    sleep->sleepAt(Clock::now());
    ASSERT_TRUE(eventually([&] { return device->pauses == 1; }));
    const auto called = Clock::now();
    EXPECT_FALSE(sleep->finish());
    EXPECT_GE(Clock::now() - called, std::chrono::seconds(2));
    EXPECT_LT(Clock::now() - called, kGenerousWait);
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
