/*
 * Compares the bytes Qt's resource system serves with the committed asset files, then checks the
 * tone naming functions and the decoded bitmap sizes against the same resources. The expected
 * names and sizes are written out here, so a renamed or replaced asset has to be changed in these
 * tables too.
 */
#include "AssetReaders.h"

#include "resources/AssetNames.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<std::uint8_t> resourceBytes(const QString& path)
{
    // A path that cannot be opened gives an empty vector, so a missing resource shows up as a
    // mismatch with the committed bytes.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

struct ResourceRow {
    QString path;
    std::string fileName;
};

// Linked in without any explicit initialisation call.
TEST(ResourceLibrary, ServesEveryAssetUnderItsResourcePath)
{
    const ResourceRow rows[] = {
        {assets::kBoardBitmap, "board.bmp"},
        {assets::kLitLampBitmap, "lamp-lit.bmp"},
        {assets::kLampMaskBitmap, "lamp-mask.bmp"},
        {assets::kScratchBitmap, "scratch.bmp"},
        {":/wave/BEEP1", "BEEP1.wav"},
        {":/wave/BEEP2", "BEEP2.wav"},
        {":/wave/BEEP3", "BEEP3.wav"},
        {":/wave/BEEP4", "BEEP4.wav"},
        {assets::kBuzzerWave, "BZZZ.wav"},
        {assets::kWindowIcon, "vindrel.ico"},
        {":/icon/32", "vindrel-32.png"},
        {assets::kLargeIcon, "vindrel-256.png"},
    };
    for (const ResourceRow& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing binary data; the trace names
        // the path.
        EXPECT_TRUE(resourceBytes(row.path) == readBytes(committedAsset(row.fileName)));
    }
}

TEST(ResourceLibrary, NamesEachToneSoundAfterItsOneBasedNumber)
{
    const char* const expected[] = {"BEEP1", "BEEP2", "BEEP3", "BEEP4"};
    // Tones count from 0 and names from 1: tone 0 is BEEP1, tone 3 is BEEP4.
    for (Tone tone = 0; tone < kToneCount; ++tone) {
        EXPECT_EQ(waveResourceName(tone), QString(expected[tone]));
        EXPECT_EQ(waveResourcePath(tone), QString(":/wave/") + expected[tone]);
        EXPECT_TRUE(QFile::exists(waveResourcePath(tone)));
    }
}

TEST(ResourceLibrary, BitmapsLoadInQtAtTheirSizes)
{
    const struct {
        const char* path;
        QSize size;
    } bitmaps[] = {
        {":/bitmap/135", {514, 512}},  // the board
        {":/bitmap/136", {32, 32}},    // the lit lamp
        {":/bitmap/137", {32, 32}},    // the lamp's mask
        {":/bitmap/138", {32, 32}},    // the scratch square
    };
    for (const auto& bitmap : bitmaps) {
        SCOPED_TRACE(bitmap.path);
        // An image that fails to load has size 0 by 0, so this catches decoding errors too.
        EXPECT_EQ(QImage(QString::fromLatin1(bitmap.path)).size(), bitmap.size);
    }
}

}  // namespace
