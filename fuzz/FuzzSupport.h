#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace tw {

// Shared set-up of the fuzz entry points. Each entry point calls FuzzSupport::initialize() first;
// the first call builds what the parsers expect of a running program, later calls return at once.
namespace FuzzSupport {

// Starts a QGuiApplication on the offscreen platform inside a temporary home: HOME and the XDG
// folders point into it, QStandardPaths runs in test mode and settings are isolated, so no input
// can touch the user's real folders. The home is removed when the process exits normally.
void initialize();

// The temporary home made by initialize(); empty before it.
QString temporaryHome();

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Stops the process the way a sanitizer does when a checked property of a parser fails, so the
// fuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what);

} // namespace FuzzSupport

} // namespace tw
