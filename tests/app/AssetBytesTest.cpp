// The compiled-in assets' bytes leave memory once they have been read, and read the same after.
#include "AppTestSupport.h"

#include "app/StartupAssets.h"
#include "resources/AssetNames.h"

#include <QFile>
#include <QResource>
#include <QSysInfo>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Pages {
    int inside = 0;  // wholly inside the bytes
    int inMemory = 0;
};

// The pages of a resource's bytes that this process has in memory, from Linux's page map; nothing
// where there is no page map to read.
std::optional<Pages> pagesOf(const QResource& resource)
{
    // Under Wine too the path opens, as the Linux process's own page map.
    if (QSysInfo::kernelType() != QLatin1String("linux"))
        return std::nullopt;
    constexpr std::uintptr_t kPage = 4096;
    // Read unbuffered: the page map answers reads of whole entries only.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> map(std::fopen("/proc/self/pagemap", "rb"), &std::fclose);
    if (!map || std::setvbuf(map.get(), nullptr, _IONBF, 0) != 0)
        return std::nullopt;
    const auto begin = std::uintptr_t(resource.data());
    Pages pages;
    for (std::uintptr_t page = (begin + kPage - 1) / kPage; page < (begin + resource.size()) / kPage; ++page) {
        std::uint64_t entry = 0;
        if (std::fseek(map.get(), long(page * sizeof entry), SEEK_SET) != 0 ||
            std::fread(&entry, sizeof entry, 1, map.get()) != 1)
            return std::nullopt;
        ++pages.inside;
        pages.inMemory += int(entry >> 63);
    }
    return pages;
}

TEST(AssetBytes, LeaveMemoryOnceReadAndReadTheSameAfter)
{
    const AssetPaths paths = AssetPaths::compiledIn();
    QStringList all{paths.board, paths.litLamp, paths.lampMask, paths.scratch, paths.buzzer, assets::kLargeIcon,
                    bitmapAtRatio(paths.board, 2)};
    for (const QString& tone : paths.tones)
        all << tone;
    std::vector<QByteArray> before;
    for (const QString& path : all) {
        before.push_back(bytesOf(path));
        ASSERT_FALSE(before.back().isEmpty()) << path.toStdString();
    }
    const QResource board(paths.board);
    const auto readIn = pagesOf(board);

    releaseAssetBytes(paths);

    if (readIn) {
        // The board's 265,270 bytes hold 63 or 64 whole pages, all read just now.
        EXPECT_GE(readIn->inside, 63);
        EXPECT_EQ(readIn->inMemory, readIn->inside);
        EXPECT_EQ(pagesOf(board).value().inMemory, 0);
    }
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(bytesOf(all[i]), before[i]) << all[i].toStdString();
}

}  // namespace
