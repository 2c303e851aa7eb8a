#include "StartupAssets.h"

#include "platform/sound/SoundPlayer.h"
#include "platform/sound/WaveFile.h"
#include "platform/system/MappedPages.h"
#include "resources/AssetNames.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

namespace {

constexpr std::chrono::microseconds kNominalToneLength{200'000};
constexpr std::chrono::microseconds kNominalBuzzerLength{2'397'000};

constexpr char kPictureFormat[] = "BMP";

// Every compiled-in resource of the assets, the pictures of every ratio too: nothing for the files
// of a test's.
template <typename Use>
void forEachCompiledInAsset(const AssetPaths& paths, Use use)
{
    QStringList all{paths.scratch, paths.buzzer, assets::kWindowIcon, assets::kSmallIcon, assets::kLargeIcon};
    for (int ratio = 1; ratio <= assets::kLargestBitmapRatio; ++ratio)
        all << bitmapAtRatio(paths.board, ratio) << bitmapAtRatio(paths.litLamp, ratio)
            << bitmapAtRatio(paths.lampMask, ratio);
    for (const QString& tone : paths.tones)
        all << tone;
    for (const QString& path : all) {
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            use(resource.data(), size_t(resource.size()));
    }
}

QImage loadPicture(const QString& path, int ratio, QStringList& problems)
{
    QImageReader reader(path, kPictureFormat);
    // Only the BMP reader: guessing would load and try every image plugin.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        problems << QStringLiteral("picture %1 is missing or damaged").arg(path);
        return {};
    }
    // Drawn in the display's own format, like the window itself; the decoded
    // image goes as soon as it is converted.
    image = std::move(image).convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

std::optional<PcmSound> loadSound(const QString& path, QStringList& problems)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("sound %1 is missing").arg(path);
        return std::nullopt;
    }
    // Parsed where the bytes lie, when they can be mapped (a compiled-in resource is), not copied first.
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray read = mapped ? QByteArray() : file.readAll();
    const auto bytes = mapped ? std::as_bytes(std::span(mapped, size_t(size)))
                              : std::as_bytes(std::span(read.constData(), size_t(read.size())));
    std::string error;
    auto sound = parseWave(bytes, &error);
    if (!sound)
        problems << QStringLiteral("sound %1 is damaged: %2").arg(path, QString::fromStdString(error));
    return sound;
}

// Reads the sound at `path` whenever the player needs its samples; what is wrong with it goes
// to `problems` at the first reading, which the player makes as the sound is loaded.
SoundPlayer::SoundReader soundReader(const AssetPaths& paths, const QString& path, QStringList& problems)
{
    return [paths, path, problems = &problems]() mutable {
        QStringList found;
        auto sound = loadSound(path, found);
        // Every asset's, not its own alone: reading it maps its neighbours' pages too.
        releaseAssetBytes(paths);
        if (problems)
            *problems << found;
        problems = nullptr;
        return sound;
    };
}

// The pictures for a screen of the given whole ratio: the largest there are up to it, all three
// from the same size, so that the lamps stay over the board's own.
int pictureRatio(const AssetPaths& paths, int screenRatio)
{
    for (int ratio = std::clamp(screenRatio, 1, assets::kLargestBitmapRatio); ratio > 1; --ratio) {
        const bool all = QFile::exists(bitmapAtRatio(paths.board, ratio)) &&
                         QFile::exists(bitmapAtRatio(paths.litLamp, ratio)) &&
                         QFile::exists(bitmapAtRatio(paths.lampMask, ratio));
        if (all)
            return ratio;
    }
    return 1;
}

LoadedPictures loadBoardPictures(const AssetPaths& paths, int screenRatio)
{
    LoadedPictures loaded;
    BoardPictures& pictures = loaded.pictures;
    const int ratio = pictureRatio(paths, screenRatio);
    pictures.ratio = ratio;
    pictures.chosenFor = screenRatio;
    pictures.board = loadPicture(bitmapAtRatio(paths.board, ratio), ratio, loaded.problems);
    pictures.litLamp = loadPicture(bitmapAtRatio(paths.litLamp, ratio), ratio, loaded.problems);
    pictures.lampMask = loadPicture(bitmapAtRatio(paths.lampMask, ratio), ratio, loaded.problems);
    // Only a work area, at one size: the lamps are composed in a larger one when it is too small.
    pictures.scratch = loadPicture(paths.scratch, 1, loaded.problems);
    // Read on the user-interface thread when the window comes to a screen of another ratio;
    // what is missing then goes to standard error, as at start-up.
    pictures.atRatio = [paths](int otherRatio) {
        LoadedPictures other = loadBoardPictures(paths, otherRatio);
        for (const QString& problem : other.problems)
            std::fprintf(stderr, "vindrel: %s\n", qPrintable(problem));
        return std::move(other.pictures);
    };
    releaseAssetBytes(paths);
    return loaded;
}

}  // namespace

void readAssetBytesWhenTouched(const AssetPaths& paths)
{
    forEachCompiledInAsset(paths, mappedPages::readWhenTouched);
}

void releaseAssetBytes(const AssetPaths& paths)
{
    forEachCompiledInAsset(paths, mappedPages::release);
}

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
    // The window opens on the primary screen: its pictures are the ones read ahead. Asked
    // here, on the user-interface thread, as screens may only be; a program without a GUI
    // application (a test's) has no screens and gets the 1x pictures.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    const QScreen* screen = gui ? QGuiApplication::primaryScreen() : nullptr;
    const int screenRatio = screen ? screenRatioFor(screen->devicePixelRatio()) : 1;
    return std::async(std::launch::async, loadBoardPictures, paths, screenRatio);
}

void loadSounds(SoundPlayer& sound, const AssetPaths& paths, QStringList& problems)
{
    for (Tone tone = 0; tone < kToneCount; ++tone)
        sound.load(static_cast<SoundId>(tone), soundReader(paths, paths.tones[tone], problems), kNominalToneLength);
    sound.load(SoundId::Buzzer, soundReader(paths, paths.buzzer, problems), kNominalBuzzerLength);
}
