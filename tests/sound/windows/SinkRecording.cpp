/*
 * Follows a growing file of 16-bit samples on a background thread, which appends them to samples_
 * and notes in pieces_ when each block came and where it ends. The const methods read these under
 * the same mutex, so they can be called while the recording goes on. Samples are only appended, so
 * an index stays valid.
 */
#include "SinkRecording.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

// The C library's stream reads nothing more once it has met the end of the file, even after
// clearerr: the file is read through its handle.
std::unique_ptr<SinkRecording> SinkRecording::open(const std::string& path, std::string* why)
{
    // The recorder still has the file open for writing; without FILE_SHARE_WRITE this open would
    // fail.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = "cannot read the sink's recording " + path + " (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    return std::unique_ptr<SinkRecording>(new SinkRecording(file));
}

// thread_ is declared last, so the members that read() uses are ready when it starts.
SinkRecording::SinkRecording(void* file) : file_(file), thread_([this](std::stop_token stop) { read(stop); }) {}

SinkRecording::~SinkRecording()
{
    thread_.request_stop();
    // The thread must be done with the handle before it is closed.
    thread_.join();
    CloseHandle(file_);
}

void SinkRecording::read(const std::stop_token& stop)
{
    std::vector<unsigned char> block(1 << 16);
    std::vector<unsigned char> partial;  // a sample cut in two by the writer
    while (!stop.stop_requested()) {
        DWORD got = 0;
        if (!ReadFile(file_, block.data(), DWORD(block.size()), &got, nullptr) || got == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Taken before the lock, so that a caller holding the mutex cannot make the stamp late.
        const Clock::time_point at = Clock::now();
        partial.insert(partial.end(), block.begin(), block.begin() + ptrdiff_t(got));
        const size_t whole = partial.size() / 2;
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < whole; ++i)
            samples_.push_back(int16_t(uint16_t(partial[2 * i] | (partial[2 * i + 1] << 8))));
        // An odd byte stays for the next block: 5 bytes give two samples and leave one.
        partial.erase(partial.begin(), partial.begin() + ptrdiff_t(2 * whole));
        if (whole > 0)
            pieces_.push_back({at, samples_.size()});
    }
}

std::vector<int16_t> SinkRecording::samples() const
{
    std::lock_guard lock(mutex_);
    return samples_;
}

size_t SinkRecording::sampleCount() const
{
    std::lock_guard lock(mutex_);
    return samples_.size();
}

bool SinkRecording::loudSince(size_t from, int level) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(samples_.begin() + ptrdiff_t(std::min(from, samples_.size())), samples_.end(),
                       [level](int16_t s) { return std::abs(int(s)) > level; });
}

SinkRecording::Clock::time_point SinkRecording::arrivalOf(size_t index) const
{
    std::lock_guard lock(mutex_);
    // Finds the first piece that ends beyond the index: with ends 441 and 882, index 441 is in the
    // second.
    const auto piece =
        std::upper_bound(pieces_.begin(), pieces_.end(), index, [](size_t i, const Piece& p) { return i < p.end; });
    if (piece == pieces_.end())
        return Clock::time_point::max();
    // In that second piece 440 samples follow index 441, so it arrived about 9.98 ms before the
    // stamp.
    const auto after = int64_t(piece->end - 1 - index);
    return piece->at - std::chrono::nanoseconds(after * 1'000'000'000 / kRate);
}

std::string windowsPath(const std::string& hostPath)
{
    if (hostPath.empty() || hostPath[0] != '/')
        return hostPath;
    // "/tmp/a" becomes "Z:\tmp\a".
    std::string path = "Z:" + hostPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}
