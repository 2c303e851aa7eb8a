#include "StartupAssets.h"

#include "platform/sound/SoundPlayer.h"
#include "platform/sound/WaveFile.h"
#include "resources/AssetNames.h"

#include <QFile>
#include <QImage>

#include <span>
#include <string>

namespace {

constexpr std::chrono::microseconds kNominalToneLength{200'000};
constexpr std::chrono::microseconds kNominalBuzzerLength{2'397'000};

// Naming the format spares the first picture the loading of every image plugin.
constexpr char kPictureFormat[] = "BMP";

QImage loadPicture(const QString& path, QStringList& problems)
{
    QImage image(path, kPictureFormat);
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
    auto sound = parseWave(std::as_bytes(std::span(bytes.constData(), size_t(bytes.size()))), &error);
    if (!sound)
        problems << QStringLiteral("sound %1 is damaged: %2").arg(path, QString::fromStdString(error));
    return sound;
}

}  // namespace

AssetPaths AssetPaths::compiledIn()
{
    AssetPaths paths{assets::kBoardBitmap, assets::kLitLampBitmap, assets::kLampMaskBitmap,
                     assets::kScratchBitmap, {}, assets::kBuzzerWave};
    for (Tone tone = 0; tone < kToneCount; ++tone)
        paths.tones[tone] = waveResourcePath(tone);
    return paths;
}

BoardPictures loadBoardPictures(const AssetPaths& paths, QStringList& problems)
{
    BoardPictures pictures;
    pictures.board = loadPicture(paths.board, problems);
    pictures.litLamp = loadPicture(paths.litLamp, problems);
    pictures.lampMask = loadPicture(paths.lampMask, problems);
    pictures.scratch = loadPicture(paths.scratch, problems);
    return pictures;
}

void loadSounds(SoundPlayer& sound, const AssetPaths& paths, QStringList& problems)
{
    for (Tone tone = 0; tone < kToneCount; ++tone)
        sound.load(static_cast<SoundId>(tone), loadSound(paths.tones[tone], problems), kNominalToneLength);
    sound.load(SoundId::Buzzer, loadSound(paths.buzzer, problems), kNominalBuzzerLength);
}
