/*
 * Points XDG_CONFIG_HOME at a temporary directory, which is removed with its contents when the
 * object and its Place are destroyed.
 */
#include "ThrowAwaySettings.h"

#include <QTemporaryDir>

struct ThrowAwaySettings::Place {
    QTemporaryDir configHome;
};

ThrowAwaySettings::ThrowAwaySettings() : place_(std::make_unique<Place>())
{
    qputenv("XDG_CONFIG_HOME", place_->configHome.path().toLocal8Bit());
}

ThrowAwaySettings::~ThrowAwaySettings() = default;

bool ThrowAwaySettings::ready() const
{
    return place_->configHome.isValid();
}
