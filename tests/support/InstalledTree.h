#pragma once

#include <QString>

// The build, installed with `cmake --install` under a prefix of the test's own, as a user
// building from source or a package lays it out.
class TInstalledTree {
public:
    // Installs under `prefix` (any path, blanks included).
    explicit TInstalledTree(const QString& prefix);
    // Whether the installation succeeded; Log() holds what cmake said.
    bool Installed() const { return installed_; }
    const QString& Log() const { return log_; }
    // The prefix, ending with "/".
    const QString& Prefix() const { return prefix_; }
    QString Path(const QString& relative) const { return prefix_ + relative; }

private:
    QString prefix_;
    bool installed_ = false;
    QString log_;
};
