#include "SinkRecorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Small reads keep the recording close to what the sink plays.
constexpr size_t kReadSamples = 441;

}  // namespace

struct SinkRecorder::Connection {
    pa_simple* stream = nullptr;
    ~Connection()
    {
        if (stream)
            pa_simple_free(stream);
    }
};

std::unique_ptr<SinkRecorder> SinkRecorder::start(const std::string& server, const std::string& monitor,
                                                  std::string* why)
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 1};
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.fragsize = uint32_t(kReadSamples * sizeof(int16_t));
    int error = 0;
    auto connection = std::make_unique<Connection>();
    connection->stream = pa_simple_new(server.c_str(), "vindrel tests", PA_STREAM_RECORD, monitor.c_str(),
                                       "sink monitor", &spec, nullptr, &attributes, &error);
    if (!connection->stream) {
        *why = std::string("cannot record ") + monitor + ": " + pa_strerror(error);
        return nullptr;
    }
    return std::unique_ptr<SinkRecorder>(new SinkRecorder(std::move(connection)));
}

SinkRecorder::SinkRecorder(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)), thread_([this](std::stop_token stop) { record(stop); })
{}

SinkRecorder::~SinkRecorder()
{
    thread_.request_stop();
    thread_.join();
}

void SinkRecorder::record(std::stop_token stop)
{
    std::vector<int16_t> block(kReadSamples);
    while (!stop.stop_requested()) {
        int error = 0;
        if (pa_simple_read(connection_->stream, block.data(), block.size() * sizeof(int16_t), &error) < 0)
            return;
        std::lock_guard lock(mutex_);
        samples_.insert(samples_.end(), block.begin(), block.end());
    }
}

std::vector<int16_t> SinkRecorder::samples() const
{
    std::lock_guard lock(mutex_);
    return samples_;
}

bool SinkRecorder::loudSince(size_t from, int level) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(samples_.begin() + ptrdiff_t(std::min(from, samples_.size())), samples_.end(),
                       [level](int16_t s) { return std::abs(int(s)) > level; });
}
