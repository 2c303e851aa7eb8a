#pragma once

#include "OpenAlDriver.h"
#include "PulseDaemon.h"
#include "SinkRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

// A test of OpenAL Soft's pulse driver in this process against a private PulseAudio server whose sink
// is recorded. The driver is chosen once per process, so it runs only under ALSOFT_DRIVERS=pulse (as
// the CTest entries `entries` name) and skips where no server can be started. A server the test
// stopped is let go on at its end, so that it can be ended.
class PulseSinkTest : public testing::Test {
protected:
    explicit PulseSinkTest(std::string entries) : entries_(std::move(entries)) {}

    void SetUp() override
    {
        if (!openAlDriverIs("pulse"))
            GTEST_SKIP() << "runs as " << entries_ << " (ALSOFT_DRIVERS=pulse)";
        std::string why;
        daemon = PulseDaemon::start(&why);
        if (!daemon)
            GTEST_SKIP() << why;
        daemon->useInThisProcess();
        startRecording();
    }

    void TearDown() override
    {
        if (daemon)
            daemon->thaw();
    }

    // A new recording of the sink: the old one ends with its server.
    void startRecording()
    {
        std::string why;
        recorder = SinkRecorder::start(daemon->serverAddress(), PulseDaemon::monitorSourceName(), &why);
        ASSERT_NE(recorder, nullptr) << why;
    }

    std::unique_ptr<PulseDaemon> daemon;
    std::unique_ptr<SinkRecorder> recorder;

private:
    std::string entries_;
};
