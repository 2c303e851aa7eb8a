/*
 * Runs the program named by VINDREL_ASSETGEN as a child process and judges it from outside, by its
 * exit and by what it leaves in a temporary directory. One test compares a full run with the
 * committed files. The other passes too few arguments and expects a non-zero exit code and an
 * untouched directory.
 */
#include "AssetReaders.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Each name is looked up both in the generated "assets" directory and through committedAsset, so a
// new output is compared only once it is listed here.
const std::string kGeneratedFiles[] = {
    "board.bmp",       "lamp-lit.bmp",     "lamp-mask.bmp", "scratch.bmp",    "board@2x.bmp",
    "lamp-lit@2x.bmp", "lamp-mask@2x.bmp", "BEEP1.wav",     "BEEP2.wav",      "BEEP3.wav",
    "BEEP4.wav",       "BZZZ.wav",         "vindrel.ico",   "vindrel-32.png", "vindrel-256.png",
};

// 300000 ms is five minutes for one run; past that waitForFinished returns false and the test
// fails instead of hanging.
constexpr int kGeneratorTimeoutMs = 300000;

TEST(AssetGenerator, ReproducesEveryCommittedFileByteForByte)
{
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    QProcess generator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    generator.setProcessEnvironment(environment);
    // Laid out as under resources/.
    const QString windowsIcon = output.filePath("vindrel.ico");
    generator.start(VINDREL_ASSETGEN, {output.filePath("assets"), windowsIcon});
    ASSERT_TRUE(generator.waitForFinished(kGeneratorTimeoutMs));
    // Checked before the exit code, which means nothing after a crash.
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    for (const std::string& name : kGeneratedFiles) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readBytes(output.filePath("assets/" + QString::fromStdString(name)).toStdString()) ==
                    readBytes(committedAsset(name)));
    }
    EXPECT_TRUE(readBytes(windowsIcon.toStdString()) == readBytes(committedWindowsIcon())) << "resources/vindrel.ico";
}

TEST(AssetGenerator, RefusesToRunWithoutBothOutputs)
{
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    // No arguments at all, then the asset directory without the icon path.
    const QStringList cases[] = {{}, {output.filePath("assets")}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess generator;
        generator.start(VINDREL_ASSETGEN, arguments);
        ASSERT_TRUE(generator.waitForFinished(kGeneratorTimeoutMs));
        EXPECT_NE(generator.exitCode(), 0);
        EXPECT_TRUE(QDir(output.path()).isEmpty()) << "nothing written";
    }
}

}  // namespace
