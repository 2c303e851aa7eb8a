#pragma once

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryFile>
#include <QVariant>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace record_test {

inline QByteArray readRawFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeRawFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Puts a value under "Rekord" in the test's own settings file as Qt writes
// it, for what the game never stores: a result no better than the one
// before, a negative one, a name on its own.
inline bool storeByHand(const QString& path, const QString& name, const QVariant& value)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Rekord/") + name, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Root writes through any permission; a player is no root. For root, runs
// as the user "nobody" while it lives, with `directory` handed over to it.
// Real and effective ids both change, so access() judges as that user too.
class AsOrdinaryUser {
public:
    explicit AsOrdinaryUser(const QString& directory)
    {
        if (geteuid() != 0)
            return;
        const passwd* nobody = getpwnam("nobody");
        const uid_t uid = nobody ? nobody->pw_uid : kNobodyId;
        const gid_t gid = nobody ? nobody->pw_gid : kNobodyId;
        if (chown(QFile::encodeName(directory).constData(), uid, gid) != 0)
            return;
        // The saved ids stay root's, so the destructor can return to them.
        active_ = setresgid(gid, gid, 0) == 0 && setresuid(uid, uid, 0) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (active_ && setresuid(0, 0, 0) == 0)
            (void)setresgid(0, 0, 0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    // False for root when the change failed: the permission cases mean nothing then.
    bool ready() const { return active_ || geteuid() != 0; }

private:
    static constexpr uid_t kNobodyId = 65534;
    bool active_ = false;
};

// Collects what is written to standard error while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        if (file_.open()) {
            saved_ = dup(STDERR_FILENO);
            dup2(file_.handle(), STDERR_FILENO);
        }
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QByteArray text()
    {
        restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    QTemporaryFile file_;
    int saved_ = -1;
};

}  // namespace record_test
