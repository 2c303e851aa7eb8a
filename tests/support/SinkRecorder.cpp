/*
 * Records a sink's monitor source through PulseAudio's simple API on a background thread. start()
 * opens the stream and passes it to the constructor, which launches record(). That loop appends
 * blocks to samples_ and notes their time and first index in reads_, both under mutex_, which the
 * queries lock too. Reads are added in order of time and index, and the lookups rely on that.
 */
#include "SinkRecorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cstdlib>

struct SinkRecorder::Connection {
    pa_simple* stream = nullptr;
    ~Connection()
    {
        if (stream)
            pa_simple_free(stream);
    }
};

std::unique_ptr<SinkRecorder> SinkRecorder::start(const std::string& server, const std::string& monitor,
                                                  std::string* why, int readSamples)
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    // In bytes: 441 samples make fragments of 882 bytes, so data comes in steps of one read.
    attributes.fragsize = uint32_t(size_t(readSamples) * sizeof(int16_t));
    int error = 0;
    auto connection = std::make_unique<Connection>();
    connection->stream = pa_simple_new(server.c_str(), "vindrel tests", PA_STREAM_RECORD, monitor.c_str(),
                                       "sink monitor", &spec, nullptr, &attributes, &error);
    if (!connection->stream) {
        *why = std::string("cannot record ") + monitor + ": " + pa_strerror(error);
        return nullptr;
    }
    return std::unique_ptr<SinkRecorder>(new SinkRecorder(std::move(connection), readSamples));
}

// thread_ is the last member declared, so the others are ready when record() starts to use them.
SinkRecorder::SinkRecorder(std::unique_ptr<Connection> connection, int readSamples)
    : connection_(std::move(connection)), readSamples_(size_t(readSamples)),
      thread_([this](std::stop_token stop) { record(stop); })
{}

SinkRecorder::~SinkRecorder()
{
    // A stop is noticed between reads, so the join waits for the read in progress; the stream is
    // freed after that.
    thread_.request_stop();
    thread_.join();
}

void SinkRecorder::record(std::stop_token stop)
{
    std::vector<int16_t> block(readSamples_);
    while (!stop.stop_requested()) {
        int error = 0;
        // Blocks until the whole block is filled. An error ends the thread, and what was recorded
        // until then stays readable.
        if (pa_simple_read(connection_->stream, block.data(), block.size() * sizeof(int16_t), &error) < 0)
            return;
        // Taken before the lock, so a query holding the mutex does not make the read look later.
        const Clock::time_point at = Clock::now();
        std::lock_guard lock(mutex_);
        reads_.push_back({at, samples_.size()});
        samples_.insert(samples_.end(), block.begin(), block.end());
    }
}

std::vector<int16_t> SinkRecorder::samples() const
{
    std::lock_guard lock(mutex_);
    return samples_;
}

size_t SinkRecorder::sampleCount() const
{
    std::lock_guard lock(mutex_);
    return samples_.size();
}

bool SinkRecorder::loudSince(size_t from, int level) const
{
    // A `from` past the end is cut to the end, which gives an empty range and false.
    std::lock_guard lock(mutex_);
    return std::any_of(samples_.begin() + ptrdiff_t(std::min(from, samples_.size())), samples_.end(),
                       [level](int16_t s) { return std::abs(int(s)) > level; });
}

size_t SinkRecorder::firstSampleReadFrom(Clock::time_point at) const
{
    std::lock_guard lock(mutex_);
    const auto read = std::find_if(reads_.begin(), reads_.end(), [&](const Read& r) { return r.at >= at; });
    return read == reads_.end() ? samples_.size() : read->firstSample;
}

SinkRecorder::Clock::time_point SinkRecorder::arrivalOf(size_t index) const
{
    std::lock_guard lock(mutex_);
    // The first read starts at sample 0, so once there is one, the step back below stays within
    // reads_.
    if (reads_.empty())
        return {};
    // The last read that begins at or before `index`.
    const auto read = std::upper_bound(reads_.begin(), reads_.end(), index,
                                       [](size_t i, const Read& r) { return i < r.firstSample; }) -
                      1;
    // Samples of the read that follow `index`. With a read of 441 starting at 882, index 1000 has
    // 322 after it, so it arrived about 7.3 ms before the read's stamp.
    const auto after = int64_t(read->firstSample + readSamples_ - 1) - int64_t(index);
    return read->at - std::chrono::nanoseconds(after * 1'000'000'000 / kRate);
}
