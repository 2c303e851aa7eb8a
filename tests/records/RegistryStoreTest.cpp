// The user's own record store on Windows: the registry key of the game, its value types, the
// defaults, and the key made by the first read. Runs only in a registry of its own (a private Wine
// prefix), since it deletes the game's key.
#include "records/RecordStore.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Parent of kRecordKey, so deleting this tree removes the stored records along with it.
const wchar_t kGameKey[] = L"Software\\Quarnsoft\\Vindrel";
const wchar_t kRecordKey[] = L"Software\\Quarnsoft\\Vindrel\\Rekord";

// A registry value as stored, with no conversion, so a test can check the type and the exact bytes
// separately.
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<uint8_t> bytes;
};

// Reads past RecordStore, straight from the registry. A missing key and a missing value both give
// nullopt, while a stored empty text still gives a value holding its terminating zero.
std::optional<RawValue> rawValue(const wchar_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    RawValue value;
    DWORD size = 0;
    // With no buffer this call only reports the type and the byte count; the second call then
    // fills a vector of that size.
    LONG status = RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.bytes.resize(size);
        status = RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// Creates the key when it is absent, as it is after SetUp. A failed ASSERT_EQ returns from this
// helper only, so the calling test carries on with the failure recorded.
void storeRaw(const wchar_t* name, DWORD type, const void* bytes, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Lowest byte first, as REG_DWORD is laid out on Windows: 12 gives 0C 00 00 00.
std::vector<uint8_t> dwordBytes(uint32_t value)
{
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// The added 1 takes in the terminating zero. With the two-byte wchar_t of Windows, "Pepa" gives 10
// bytes and an empty text gives 2.
std::vector<uint8_t> textBytes(const std::wstring& text)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(text.c_str());
    return {begin, begin + (text.size() + 1) * sizeof(wchar_t)};
}

class RegistryStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The check must stay ahead of the deletion: GTEST_SKIP returns from SetUp at once, so
        // without the variable the key is left alone and the test body does not run.
        if (qEnvironmentVariable("VINDREL_PRIVATE_REGISTRY") != QLatin1String("1"))
            GTEST_SKIP() << "needs a registry of its own (the Windows suite's Wine prefix)";
        RegDeleteTreeW(HKEY_CURRENT_USER, kGameKey);
    }
};

TEST_F(RegistryStoreTest, SomeoneWhoNeverPlayedReadsTheDefaultsAndTheKeyThenExistsEmpty)
{
    RecordStore store;
    for (GameMode mode : {GameMode::Game1, GameMode::Game2}) {
        EXPECT_EQ(store.readBestTones(mode), 0);
        EXPECT_EQ(store.readHolderName(mode), QStringLiteral("Anonym"));
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    // Starting from 99 keeps a count that was never filled in from passing as the expected 0.
    DWORD values = 99;
    DWORD subkeys = 99;
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(values, 0u);
    EXPECT_EQ(subkeys, 0u);
}

TEST_F(RegistryStoreTest, ARecordIsADwordAndAZeroEndedTextUnderItsGamesNames)
{
    RecordStore store;
    ASSERT_EQ(store.writeRecord(GameMode::Game1, QStringLiteral("Jana Nováková"), 12).outcome(),
              RecordWriteOutcome::Written);

    const auto tones = rawValue(L"tonu 1");
    ASSERT_TRUE(tones);
    EXPECT_EQ(tones->type, DWORD(REG_DWORD));
    EXPECT_EQ(tones->bytes, dwordBytes(12));
    const auto name = rawValue(L"jmeno 1");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->type, DWORD(REG_SZ));
    EXPECT_EQ(name->bytes, textBytes(L"Jana Nov\u00e1kov\u00e1"));
    // The other game's values appear only with its own first record.
    EXPECT_FALSE(rawValue(L"tonu 2"));
    EXPECT_FALSE(rawValue(L"jmeno 2"));

    // An empty name is a name: it is stored as a lone terminating zero and reads back empty, not
    // as the default "Anonym".
    ASSERT_EQ(store.writeRecord(GameMode::Game2, QString(), 3).outcome(), RecordWriteOutcome::Written);
    EXPECT_EQ(rawValue(L"tonu 2")->bytes, dwordBytes(3));
    EXPECT_EQ(rawValue(L"jmeno 2")->bytes, textBytes(L""));
    EXPECT_EQ(RecordStore().readBestTones(GameMode::Game1), 12);
    EXPECT_EQ(RecordStore().readHolderName(GameMode::Game2), QString());
}

TEST_F(RegistryStoreTest, RegQueryShowsTheTypesOfARecord)
{
    ASSERT_EQ(RecordStore().writeRecord(GameMode::Game1, QStringLiteral("Pepa"), 12).outcome(),
              RecordWriteOutcome::Written);
    QProcess reg;
    reg.start(QStringLiteral("reg"), {QStringLiteral("query"), QStringLiteral("HKCU\\Software\\Quarnsoft\\Vindrel\\Rekord")});
    ASSERT_TRUE(reg.waitForFinished(60'000));
    // simplified() squeezes the runs of spaces between the columns to one, so the lines can be
    // matched whole. The number is listed in hexadecimal, 12 as 0xc.
    const QString listing = QString::fromLocal8Bit(reg.readAllStandardOutput()).simplified();
    EXPECT_TRUE(listing.contains(QStringLiteral("tonu 1 REG_DWORD 0xc"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("jmeno 1 REG_SZ Pepa"))) << listing.toStdString();
}

struct StoredCase {
    const char* what;
    DWORD type;
    std::vector<uint8_t> bytes;
    int bestTones;
};

TEST_F(RegistryStoreTest, StoredResultsReadAsSigned32BitNumbersAndAnythingElseAsDefaults)
{
    // The same 32 bits are read as signed, so 0xFFFFFFFF comes back as -1. The REG_BINARY row
    // expects the default 0, and as it stores no name it also covers a missing one.
    const StoredCase cases[] = {
        {"all bits set", REG_DWORD, dwordBytes(0xFFFFFFFFu), -1},
        {"the largest", REG_DWORD, dwordBytes(0x7FFFFFFFu), 2147483647},
        {"the smallest", REG_DWORD, dwordBytes(0x80000000u), -2147483647 - 1},
        {"bytes", REG_BINARY, {1, 2}, 0},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, so each row clears the key itself; otherwise the
        // last row would still find the name value of the row before.
        RegDeleteTreeW(HKEY_CURRENT_USER, kGameKey);
        storeRaw(L"tonu 1", c.type, c.bytes.data(), DWORD(c.bytes.size()));
        // A number where the name belongs is no name.
        if (c.type == REG_DWORD)
            storeRaw(L"jmeno 1", c.type, c.bytes.data(), DWORD(c.bytes.size()));
        EXPECT_EQ(RecordStore().readBestTones(GameMode::Game1), c.bestTones);
        EXPECT_EQ(RecordStore().readHolderName(GameMode::Game1), QStringLiteral("Anonym"));
    }
}

TEST_F(RegistryStoreTest, ARecordReplacesOnlyAWorseOne)
{
    // Only the number is stored, with no name, so a name appearing after the tie at 7 would show
    // that the refused record had been partly written. One tone more, 8, is enough to replace it.
    const auto seven = dwordBytes(7);
    storeRaw(L"tonu 1", REG_DWORD, seven.data(), 4);
    EXPECT_EQ(RecordStore().writeRecord(GameMode::Game1, QStringLiteral("Pepa"), 7).outcome(),
              RecordWriteOutcome::KeptBetter);
    EXPECT_FALSE(rawValue(L"jmeno 1"));
    EXPECT_EQ(RecordStore().writeRecord(GameMode::Game1, QStringLiteral("Pepa"), 8).outcome(),
              RecordWriteOutcome::Written);
    EXPECT_EQ(rawValue(L"tonu 1")->bytes, dwordBytes(8));
}

}  // namespace
