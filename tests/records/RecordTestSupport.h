#pragma once

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryFile>
#include <QVariant>

#include <unistd.h>

#include <cstdio>

namespace recordTest {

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

}  // namespace recordTest
