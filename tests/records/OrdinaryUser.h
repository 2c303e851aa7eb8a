#pragma once

#include <QFile>
#include <QString>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recordTest {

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

}  // namespace recordTest
