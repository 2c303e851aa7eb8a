/*
 * Reads the board's pictures on a thread of their own and the sounds on the caller's. A file that
 * cannot be read or parsed does not stop the loading: it adds a line to the problem list and
 * leaves a null picture or an empty sound in its place. The picture problems travel back inside
 * the future's result, so the two threads share no list.
 */
#include "StartupAssets.h"

#include "platform/sound/SoundPlayer.h"
#include "platform/sound/WaveFile.h"
#include "resources/AssetNames.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <span>
#include <string>

namespace {

constexpr std::chrono::microseconds kNominalToneLength{200'000};
constexpr std::chrono::microseconds kNominalBuzzerLength{2'397'000};

constexpr char kPictureFormat[] = "BMP";

QImage loadPicture(const QString& path, QStringList& problems)
{
    QImageReader reader(path, kPictureFormat);
    // Only the BMP reader: guessing would load and try every image plugin.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    // The null picture goes back to the caller, and the remaining pictures are still read.
    if (image.isNull()) {
        problems << QStringLiteral("picture %1 is missing or damaged").arg(path);
        return {};
    }
    // Drawn in the display's own format, like the window itself.
    return image.convertToFormat(QImage::Format_RGB32);
}

std::optional<PcmSound> loadSound(const QString& path, QStringList& problems)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("sound %1 is missing").arg(path);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    std::string error;
    // The span only points into the byte array, which therefore has to live until the parser
    // returns.
    auto sound = parseWave(std::as_bytes(std::span(bytes.constData(), size_t(bytes.size()))), &error);
    if (!sound)
        problems << QStringLiteral("sound %1 is damaged: %2").arg(path, QString::fromStdString(error));
    return sound;
}

LoadedPictures loadBoardPictures(const AssetPaths& paths)
{
    LoadedPictures loaded;
    BoardPictures& pictures = loaded.pictures;
    pictures.board = loadPicture(paths.board, loaded.problems);
    pictures.litLamp = loadPicture(paths.litLamp, loaded.problems);
    pictures.lampMask = loadPicture(paths.lampMask, loaded.problems);
    pictures.scratch = loadPicture(paths.scratch, loaded.problems);
    return loaded;
}

}  // namespace

AssetPaths AssetPaths::compiledIn()
{
    AssetPaths paths{assets::kBoardBitmap, assets::kLitLampBitmap, assets::kLampMaskBitmap, assets::kScratchBitmap, {},
                     assets::kBuzzerWave};
    // The braces above leave the tone paths empty; they are filled here by tone index.
    for (Tone tone = 0; tone < kToneCount; ++tone)
        paths.tones[tone] = waveResourcePath(tone);
    return paths;
}

std::future<LoadedPictures> startLoadingBoardPictures(const AssetPaths& paths)
{
    // The async policy starts the reading at once instead of at get(). The paths are copied for
    // the new thread, so the caller's need not outlive this call.
    return std::async(std::launch::async, loadBoardPictures, paths);
}

void loadSounds(SoundPlayer& sound, const AssetPaths& paths, QStringList& problems)
{
    // The cast needs the tone sounds to hold the values from 0 up in SoundId, in tone order.
    for (Tone tone = 0; tone < kToneCount; ++tone)
        sound.load(static_cast<SoundId>(tone), loadSound(paths.tones[tone], problems), kNominalToneLength);
    sound.load(SoundId::Buzzer, loadSound(paths.buzzer, problems), kNominalBuzzerLength);
}
