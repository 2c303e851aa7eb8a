#include "platform/sound/DeviceKeeper.h"
#include "platform/sound/SilentVoice.h"

#include "tests/sound/Eventually.h"
#include "tests/sound/SteppingClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace {

using std::chrono::milliseconds;

// Openings of a device that comes and goes, counted, on a clock the test steps. An opening can be
// held, as a sound server that does not answer holds it.
struct FlakyDevice {
    std::atomic<int> openings = 0;
    std::atomic<bool> present = false;
    std::atomic<bool> holdOpenings = false;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    SteppingClock clock;

    // Shared with the keeper's thread, which is left running when an opening never returns.
    static std::unique_ptr<DeviceKeeper> keeperOf(const std::shared_ptr<FlakyDevice>& device)
    {
        return std::make_unique<DeviceKeeper>(
            [device](std::function<void()>) -> std::unique_ptr<Voice> {
                ++device->openings;
                if (device->holdOpenings)
                    device->released.wait();
                if (!device->present)
                    return nullptr;
                return std::make_unique<SilentVoice>(device->clock);
            },
            device->clock);
    }
};

class DeviceKeeperTest : public testing::Test {
protected:
    ~DeviceKeeperTest() override
    {
        if (device->holdOpenings)
            device->release.set_value();
    }

    std::shared_ptr<FlakyDevice> device = std::make_shared<FlakyDevice>();
    SteppingClock& clock = device->clock;
};

// After a loss the device is tried once a second until it is back, and not more often.
TEST_F(DeviceKeeperTest, ALostDeviceIsTriedAgainEverySecondUntilItIsBack)
{
    const auto keeper = FlakyDevice::keeperOf(device);
    keeper->reportLost();
    ASSERT_TRUE(eventually([&] { return device->openings == 1; }));
    for (int retry = 2; retry <= 4; ++retry) {
        SCOPED_TRACE(retry);
        clock.advance(milliseconds(999));
        ASSERT_TRUE(clock.settlesInto(1));
        EXPECT_EQ(device->openings, retry - 1) << "999 ms after the last try";
        if (retry == 4)
            device->present = true;
        clock.advance(milliseconds(1));
        ASSERT_TRUE(eventually([&] { return device->openings == retry; }));
    }
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_NE(keeper->take(milliseconds(40)), nullptr) << "back at the fourth try";
    clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_EQ(device->openings, 4) << "no more tries once it is back";
}

// A first opening that fails is tried again only when a sound asks, and not within a second.
TEST_F(DeviceKeeperTest, AFailedFirstOpeningIsTriedAgainOnRequestOnceASecondHasPassed)
{
    const auto keeper = FlakyDevice::keeperOf(device);
    keeper->request();
    ASSERT_TRUE(eventually([&] { return device->openings == 1; }));
    clock.advance(std::chrono::seconds(3));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_EQ(device->openings, 1) << "nobody asked";

    keeper->request();
    ASSERT_TRUE(eventually([&] { return device->openings == 2; }));
    clock.advance(milliseconds(999));
    keeper->request();
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_EQ(device->openings, 2) << "asked again 999 ms after the last try";
    clock.advance(milliseconds(1));
    ASSERT_TRUE(eventually([&] { return device->openings == 3; }));
}

// A sound waits 40 ms for an opening in flight, counted from the opening's start, then plays silently.
TEST_F(DeviceKeeperTest, ATakeWaitsFortyMillisecondsForAnOpeningInFlight)
{
    device->holdOpenings = true;
    const auto keeper = FlakyDevice::keeperOf(device);
    keeper->request();
    ASSERT_TRUE(eventually([&] { return device->openings == 1; }));
    clock.advance(milliseconds(10));
    auto taken = std::async(std::launch::async, [&] { return keeper->take(milliseconds(40)); });
    ASSERT_TRUE(clock.settlesInto(1));
    clock.advance(milliseconds(29));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_NE(taken.wait_for(milliseconds(0)), std::future_status::ready) << "39 ms after the opening began";
    clock.advance(milliseconds(1));
    ASSERT_EQ(taken.wait_for(kGenerousWait), std::future_status::ready);
    EXPECT_EQ(taken.get(), nullptr);
    device->release.set_value();
    device->holdOpenings = false;
}

// Closing never waits on a stuck sound server for long: 200 ms for an opening in flight.
TEST_F(DeviceKeeperTest, FinishingLeavesAnOpeningThatHangsAfterAFifthOfASecond)
{
    device->holdOpenings = true;
    auto keeper = FlakyDevice::keeperOf(device);
    keeper->request();
    ASSERT_TRUE(eventually([&] { return device->openings == 1; }));
    auto finished = std::async(std::launch::async, [&] { keeper.reset(); });
    ASSERT_TRUE(clock.settlesInto(1));
    clock.advance(milliseconds(199));
    ASSERT_TRUE(clock.settlesInto(1));
    EXPECT_NE(finished.wait_for(milliseconds(0)), std::future_status::ready);
    clock.advance(milliseconds(1));
    ASSERT_EQ(finished.wait_for(kGenerousWait), std::future_status::ready);
    EXPECT_TRUE(DeviceKeeper::callsLeftRunning());
    device->release.set_value();
    device->holdOpenings = false;
    ASSERT_TRUE(eventually([] { return !DeviceKeeper::callsLeftRunning(); }));
}

}  // namespace
