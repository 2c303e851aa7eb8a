/*
 * Records on a thread of its own and later finds the sounds in the recording. The thread appends
 * fixed-size fragments to one growing sample list and notes, for each, the read time and the index
 * of its first sample. spansSince() uses those notes to turn a sample index back into an arrival
 * time. Both sides take the mutex, so spans can be asked for while recording goes on.
 */
#include "MonitorRecorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>

namespace {

// 128 samples, 2.9 ms: each read says when its last sample arrived.
constexpr uint32_t kFragmentBytes = 256;
constexpr int kFragmentSamples = int(kFragmentBytes / sizeof(int16_t));
// Five milliseconds of digital silence separate two sounds: shorter than
// the 20 ms gap and than a lost period (11.6 ms), longer than the quiet ends
// of a tone that 16-bit output rounds to zero.
constexpr int64_t kMinDropoutSamples = MonitorRecorder::kRate * 5 / 1000;

pa_simple* asStream(void* stream)
{
    return static_cast<pa_simple*>(stream);
}

}  // namespace

std::unique_ptr<MonitorRecorder> MonitorRecorder::start(const std::string& server, const std::string& source,
                                                        std::string* why)
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attributes;
    // The value -1 leaves a field to the server's default; for recording, the fragment size is the
    // one that sets how finely data arrives.
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(-1);
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = kFragmentBytes;
    int error = 0;
    pa_simple* stream = pa_simple_new(server.c_str(), "vindrel-bench", PA_STREAM_RECORD, source.c_str(), "sink monitor",
                                      &spec, nullptr, &attributes, &error);
    if (!stream) {
        *why = std::string("cannot record the sink's monitor: ") + pa_strerror(error);
        return nullptr;
    }
    std::unique_ptr<MonitorRecorder> recorder(new MonitorRecorder);
    recorder->stream_ = stream;
    // The stream is stored before the thread starts, as record() reads it at once. The raw pointer
    // stays valid because the destructor joins the thread.
    recorder->thread_ = std::thread([r = recorder.get()] { r->record(); });
    return recorder;
}

MonitorRecorder::~MonitorRecorder()
{
    // The flag is seen only between reads, so the join waits for the read in progress. The stream
    // is freed after that, when the thread can no longer use it.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (stream_)
        pa_simple_free(asStream(stream_));
}

void MonitorRecorder::record()
{
    int16_t fragment[kFragmentSamples];
    while (!stop_) {
        int error = 0;
        if (pa_simple_read(asStream(stream_), fragment, sizeof fragment, &error) < 0)
            return;
        // Stamped before the lock is taken, so that waiting for spansSince() does not count as
        // arrival time.
        const BenchClock::time_point at = BenchClock::now();
        std::scoped_lock lock(mutex_);
        chunks_.push_back({at, int64_t(samples_.size())});
        samples_.insert(samples_.end(), fragment, fragment + kFragmentSamples);
    }
}

std::vector<MonitorRecorder::Span> MonitorRecorder::spansSince(BenchClock::time_point from) const
{
    std::scoped_lock lock(mutex_);
    // A sample's arrival: its chunk's read, less the samples that followed it in that chunk.
    auto arrival = [this](int64_t sample) {
        const auto chunk = std::upper_bound(chunks_.begin(), chunks_.end(), sample,
                                            [](int64_t s, const Chunk& c) { return s < c.firstSample; }) -
                           1;
        // In a chunk that starts at sample 256, sample 300 has 256 + 128 - 1 - 300 = 83 samples
        // after it, so it arrived 83 / 44100 s, or 1.88 ms, before the read returned.
        const int64_t after = chunk->firstSample + kFragmentSamples - 1 - sample;
        return chunk->readAt - std::chrono::nanoseconds(after * 1'000'000'000 / kRate);
    };
    std::vector<Span> spans;
    const auto firstChunk =
        std::find_if(chunks_.begin(), chunks_.end(), [&](const Chunk& c) { return c.readAt >= from; });
    if (firstChunk == chunks_.end())
        return spans;
    // Starts at the threshold, so that a sound on the very first sample opens a span.
    int64_t silence = kMinDropoutSamples;
    int64_t lastSound = -1;
    for (int64_t i = firstChunk->firstSample; i < int64_t(samples_.size()); ++i) {
        if (samples_[size_t(i)] == 0) {
            ++silence;
            continue;
        }
        if (silence >= kMinDropoutSamples || spans.empty())
            spans.push_back({arrival(i), i, 0});
        silence = 0;
        lastSound = i;
        // Short silences inside a span are counted: sound at 1000 to 1099 and again at 1200 to
        // 1299 makes one span of 300 samples.
        spans.back().samples = lastSound - spans.back().firstSample + 1;
    }
    return spans;
}
