/*
 * Measures the silence between replayed tones in two processes. The parent writes a sound
 * configuration, starts the bench again as a child and reads tagged lines from its output. The
 * child plays a melody through the game, lets the device close, then compares the captured samples
 * with the tones compiled in. Lamp times come from the same replay, so both lists describe one
 * performance. A failure in the child reaches the parent as a tagged line as well.
 */
#include "WaveCaptureBench.h"

#include "ChildProcess.h"
#include "EventLoopWait.h"
#include "GameDriver.h"
#include "InProcessBench.h"
#include "Timeouts.h"
#include "ToneLengths.h"
#include "tests/support/SoundSpans.h"
#include "tests/support/WaveCapture.h"

#include "engine/Game.h"
#include "platform/sound/AlsoftConfig.h"
#include "platform/sound/SampleTime.h"

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

namespace {

// The tones have no silence inside; the gaps are 20 ms. A millisecond of
// silence separates two tones, and a float capture is silent at exactly zero.
constexpr int64_t kMinSilenceSamples = kSampleRate / 1000;
constexpr float kSilenceThreshold = 1e-6f;

// The mixer writes the file a period (11.6 ms) at a time and may lag the
// replay's clock; this long after the last lamp the last tone is all written.
constexpr auto kCaptureTail = 200ms;

// The tags begin the child's output lines, and the parent cuts a line at its first space, so a tag
// must not contain one.
constexpr char kAudioGapTag[] = "audio-gap-ms";
constexpr char kLampDarkTag[] = "lamp-dark-ms";
constexpr char kProblemTag[] = "problem";

// The same mixer settings as the game's own (it keeps out of the way of a
// configuration the user names), and the driver's output file.
std::string captureConfiguration(const std::string& capturePath)
{
    // `capturePath` goes in as it is, without quoting or escaping. It has to be the path the child
    // later reads.
    std::ostringstream text;
    text << "[general]\n"
         << "frequency = " << kSampleRate << "\n"
         << "period_size = " << AlsoftConfig::kPeriodSamples << "\n"
         << "periods = " << AlsoftConfig::kPeriods << "\n"
         << "sample-type = float32\n"
         << "[wave]\n"
         << "file = " << capturePath << "\n";
    return text.str();
}

// Prints one line, such as "audio-gap-ms 20.000 20.023". An empty list leaves the tag alone on the
// line.
void printValues(const char* tag, const std::vector<double>& values)
{
    std::printf("%s", tag);
    for (const double value : values)
        std::printf(" %.3f", value);
    std::printf("\n");
}

// The text has to be a single line, since the parent reads line by line. The 1 returned is passed
// on as the child's result.
int reportProblem(const std::string& problem)
{
    std::printf("%s %s\n", kProblemTag, problem.c_str());
    return 1;
}

// A negative tone stands for dark. With lamps lit at 0, dark at 420, lit at 440 and dark at 860
// ms, the one result is 20. The first change is skipped because no tone comes before it, and the
// last darkness has no lamp after it.
std::vector<double> lampDarkTimes(const std::vector<PlayerView::LampChange>& lamps)
{
    std::vector<double> dark;
    for (size_t i = 1; i + 1 < lamps.size(); ++i) {
        if (lamps[i].tone < 0 && lamps[i + 1].tone >= 0)
            dark.push_back(millisecondsBetween(lamps[i].paintedAt, lamps[i + 1].paintedAt));
    }
    return dark;
}

// The silence between consecutive tones of the last `melody.size()` sounds of
// the capture, less any silence the tones themselves begin or end with.
std::optional<std::vector<double>> audioGaps(const CapturedAudio& audio, const std::vector<Tone>& melody,
                                             const std::array<ToneSamples, kToneCount>& tones, std::string* problem)
{
    if (audio.sampleRate != tones[0].sampleRate) {
        *problem = "the capture runs at " + std::to_string(audio.sampleRate) + " Hz, not the tones' rate";
        return std::nullopt;
    }
    const std::vector<SoundSpan> spans = soundsIn(audio.samples, kSilenceThreshold, kMinSilenceSamples);
    // More sounds than the melody has are accepted, since the game may have sounded before the
    // replay; fewer cannot be matched.
    if (spans.size() < melody.size()) {
        *problem = "the capture holds " + std::to_string(spans.size()) + " sounds, fewer than the melody";
        return std::nullopt;
    }
    // Counts back from the end: with 12 sounds and a melody of 8, the melody starts at index 4.
    const size_t first = spans.size() - melody.size();
    std::vector<double> gaps;
    for (size_t i = 0; i < melody.size(); ++i) {
        const SoundSpan& span = spans[first + i];
        const ToneSamples& tone = tones[size_t(melody[i])];
        // The search cannot see silence at a tone's edges as part of it, so a tone of 1000 samples
        // with 3 silent at the start and 2 at the end should be found 995 long.
        const int64_t expected = tone.length - tone.leadingZeros - tone.trailingZeros;
        // A difference of even one sample ends the measurement, because the gaps beside such a
        // sound would be wrong by the same amount.
        if (span.last - span.first != expected) {
            *problem = "sound " + std::to_string(i) + " of the capture lasts " +
                       std::to_string(span.last - span.first) + " samples instead of " + std::to_string(expected);
            return std::nullopt;
        }
        // The last sound has no gap after it, but its length has been checked like the others. A
        // melody of n tones gives n - 1 gaps.
        if (i + 1 == melody.size())
            break;
        const ToneSamples& next = tones[size_t(melody[i + 1])];
        // Found silence also holds the quiet end of one tone and the quiet start of the next. At
        // 44100 Hz, 887 samples less 2 and 3 leave 882, which is 20 ms.
        const int64_t silence = spans[first + i + 1].first - span.last - tone.trailingZeros - next.leadingZeros;
        gaps.push_back(1000.0 * double(silence) / audio.sampleRate);
    }
    return gaps;
}

// Reads until the first thing that is not a number; an empty text gives an empty list.
std::vector<double> parseValues(const std::string& rest)
{
    std::vector<double> values;
    std::istringstream in(rest);
    double value = 0;
    while (in >> value)
        values.push_back(value);
    return values;
}

}  // namespace

int runWaveCaptureChild(const std::string& capturePath)
{
    // Read before anything is played, so that unreadable tones are reported without waiting for a
    // replay.
    const auto tones = readToneSamples();
    if (!tones)
        return reportProblem("the tones compiled into the game cannot be read");
    // These two outlive the driver in the block below, which must be destroyed before the capture
    // is read.
    std::vector<Tone> melody;
    std::vector<double> lampDark;
    {
        GameDriver driver;
        std::string problem;
        if (!driver.startGame1(&problem))
            return reportProblem(problem);
        const auto replay = driver.replayMelody(kPaceMelodyLength, &problem);
        if (!replay)
            return reportProblem(problem);
        // The melody belongs to the game, which goes with the driver, so it is copied out here.
        for (int i = 0; i < kPaceMelodyLength; ++i)
            melody.push_back(driver.game().tone(i));
        lampDark = lampDarkTimes(replay->lamps);
        runFor(kCaptureTail);
        // Closing the game closes the device, which completes the capture file.
    }
    std::string problem;
    const auto audio = readCapturedAudio(capturePath, &problem);
    if (!audio)
        return reportProblem(problem);
    const auto gaps = audioGaps(*audio, melody, *tones, &problem);
    if (!gaps)
        return reportProblem(problem);
    // Values are printed after the last check, so a failed run prints its problem and no figures.
    printValues(kAudioGapTag, *gaps);
    printValues(kLampDarkTag, lampDark);
    return 0;
}

GapFigures measureGaps(const std::string& benchProgram)
{
    GapFigures figures;
    // Holds the configuration and the capture, and removes both when it goes out of scope, so it
    // has to outlive the child's work.
    QTemporaryDir directory;
    if (!directory.isValid()) {
        figures.problems.push_back("no temporary directory for the capture");
        return figures;
    }
    const std::string capturePath = directory.filePath(QStringLiteral("capture.wav")).toStdString();
    const std::string configPath = directory.filePath(QStringLiteral("alsoft.conf")).toStdString();
    // The temporary stream closes at the end of this statement, so the whole configuration is on
    // disk before the child starts.
    std::ofstream(configPath) << captureConfiguration(capturePath);

    ChildProcess::Launch launch;
    launch.arguments = {benchProgram, kWaveCaptureChildOption, capturePath};
    launch.environment = {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", configPath}};
    launch.capture = ChildProcess::Capture::Stdout;
    std::string error;
    auto child = ChildProcess::start(launch, &error);
    if (!child) {
        figures.problems.push_back(error);
        return figures;
    }
    const BenchClock::time_point deadline = BenchClock::now() + timeouts::kWaveCaptureChild;
    while (const auto line = child->readLine(deadline)) {
        // Without a space in the line, the whole line is the tag. Lines with other tags match
        // nothing below and are passed over.
        const std::string tag = line->substr(0, line->find(' '));
        // The size test covers a tag without values, where taking the text from one past the end
        // would throw.
        const std::string rest = line->size() > tag.size() ? line->substr(tag.size() + 1) : std::string();
        if (tag == kAudioGapTag)
            figures.audioGapMs = parseValues(rest);
        else if (tag == kLampDarkTag)
            figures.lampDarkMs = parseValues(rest);
        else if (tag == kProblemTag)
            figures.problems.push_back("wave capture: " + rest);
    }
    if (!child->waitUntil(BenchClock::now() + timeouts::kChildEnd))
        figures.problems.push_back("the wave capture did not finish in time");
    return figures;
}
