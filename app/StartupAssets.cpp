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

QImage loadPicture(const QString& path, QStringList& problems)
{
    QImage image(path);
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

BoardPictures loadBoardPictures(QStringList& problems)
{
    BoardPictures pictures;
    pictures.board = loadPicture(assets::kBoardBitmap, problems);
    pictures.litLamp = loadPicture(assets::kLitLampBitmap, problems);
    pictures.lampMask = loadPicture(assets::kLampMaskBitmap, problems);
    pictures.scratch = loadPicture(assets::kScratchBitmap, problems);
    return pictures;
}

void loadSounds(SoundPlayer& sound, QStringList& problems)
{
    for (Tone tone = 0; tone < kToneCount; ++tone) {
        sound.load(static_cast<SoundId>(tone), loadSound(waveResourcePath(tone), problems),
                   kNominalToneLength);
    }
    sound.load(SoundId::Buzzer, loadSound(assets::kBuzzerWave, problems),
               kNominalBuzzerLength);
}
