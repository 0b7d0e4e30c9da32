#pragma once

#include <QString>

// Helpers shared by every test executable.
namespace TestSupport {

// Absolute path of a fixture below tests/data.
QString dataPath(const QString& relative);

// Absolute path of a developer tool built under tools/.
QString toolPath(const QString& name);

// Root of the temporary home the test main created for this process; settings, caches and
// application data of the code under test all live below it.
QString temporaryHome();

} // namespace TestSupport
