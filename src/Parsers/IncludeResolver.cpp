/*
 * Keeps one resolver for the whole process behind a mutex. Callers get a shared pointer of their
 * own, so a resolver still in use outlives its replacement.
 */
#include "Parsers/IncludeResolver.h"

#include <mutex>

namespace tw {

namespace {

std::mutex& installationMutex()
{
    // Built on first use, so no start-up order matters.
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const IncludeResolver>& installedResolver()
{
    static std::shared_ptr<const IncludeResolver> resolver;
    return resolver;
}

} // namespace

IncludeResolver::~IncludeResolver() = default;

void IncludeResolver::install(std::shared_ptr<const IncludeResolver> resolver)
{
    const std::lock_guard lock(installationMutex());
    installedResolver() = std::move(resolver);
}

std::shared_ptr<const IncludeResolver> IncludeResolver::installed()
{
    const std::lock_guard lock(installationMutex());
    return installedResolver();
}

} // namespace tw
