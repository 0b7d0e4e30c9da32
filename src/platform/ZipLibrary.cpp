// The libzip functions the program calls, defined here and passed on to libzip, which is
// loaded the first time one of them is called rather than by the loader at every start: libzip
// brings OpenSSL's libcrypto and two compressors with it, and most runs of the tools and many of
// the application never read or write a zip archive. Callers include <zip.h> and call libzip as
// usual; the definitions below, being the program's own, are the ones they reach.
//
// A function not listed here is not linked: add it below when code starts to call it.

#include <QtGlobal>

#include <dlfcn.h>
#include <zip.h>

namespace {

void* libzip()
{
    static void* const library = dlopen(TW_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    return library;
}

// Calls libzip's own `Declared` (looked up once) with `arguments`. libzip is a dependency of the
// program's package; without it no archive can be handled, which is fatal.
template <auto Declared, typename... Arguments> auto call(const char* name, Arguments... arguments)
{
    static const auto function = [name] {
        void* const library = libzip();
        void* const found = library ? dlsym(library, name) : nullptr;
        if (!found)
            qFatal("%s has no %s: %s", TW_LIBZIP_SONAME, name, dlerror());
        return reinterpret_cast<decltype(Declared)>(found);
    }();
    return function(arguments...);
}

} // namespace

extern "C" {

int zip_close(zip_t* archive)
{
    return call<&zip_close>("zip_close", archive);
}

zip_int64_t zip_dir_add(zip_t* archive, const char* name, zip_flags_t flags)
{
    return call<&zip_dir_add>("zip_dir_add", archive, name, flags);
}

void zip_discard(zip_t* archive)
{
    call<&zip_discard>("zip_discard", archive);
}

void zip_error_fini(zip_error_t* error)
{
    call<&zip_error_fini>("zip_error_fini", error);
}

void zip_error_init(zip_error_t* error)
{
    call<&zip_error_init>("zip_error_init", error);
}

const char* zip_error_strerror(zip_error_t* error)
{
    return call<&zip_error_strerror>("zip_error_strerror", error);
}

int zip_fclose(zip_file_t* file)
{
    return call<&zip_fclose>("zip_fclose", file);
}

zip_int64_t zip_file_add(zip_t* archive, const char* name, zip_source_t* source, zip_flags_t flags)
{
    return call<&zip_file_add>("zip_file_add", archive, name, source, flags);
}

int zip_file_get_external_attributes(
    zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t* system, zip_uint32_t* attributes)
{
    return call<&zip_file_get_external_attributes>(
        "zip_file_get_external_attributes", archive, index, flags, system, attributes);
}

int zip_file_set_external_attributes(
    zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t system, zip_uint32_t attributes)
{
    return call<&zip_file_set_external_attributes>(
        "zip_file_set_external_attributes", archive, index, flags, system, attributes);
}

int zip_file_set_mtime(zip_t* archive, zip_uint64_t index, time_t time, zip_flags_t flags)
{
    return call<&zip_file_set_mtime>("zip_file_set_mtime", archive, index, time, flags);
}

const char* zip_file_strerror(zip_file_t* file)
{
    return call<&zip_file_strerror>("zip_file_strerror", file);
}

zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags)
{
    return call<&zip_fopen_index>("zip_fopen_index", archive, index, flags);
}

zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length)
{
    return call<&zip_fread>("zip_fread", file, buffer, length);
}

zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags)
{
    return call<&zip_get_num_entries>("zip_get_num_entries", archive, flags);
}

zip_t* zip_open(const char* path, int flags, int* error)
{
    return call<&zip_open>("zip_open", path, flags, error);
}

zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error)
{
    return call<&zip_open_from_source>("zip_open_from_source", source, flags, error);
}

int zip_set_file_compression(zip_t* archive, zip_uint64_t index, zip_int32_t method, zip_uint32_t level)
{
    return call<&zip_set_file_compression>("zip_set_file_compression", archive, index, method, level);
}

zip_source_t* zip_source_buffer(zip_t* archive, const void* data, zip_uint64_t length, int freeData)
{
    return call<&zip_source_buffer>("zip_source_buffer", archive, data, length, freeData);
}

zip_source_t* zip_source_buffer_create(
    const void* data, zip_uint64_t length, int freeData, zip_error_t* error)
{
    return call<&zip_source_buffer_create>("zip_source_buffer_create", data, length, freeData, error);
}

int zip_source_close(zip_source_t* source)
{
    return call<&zip_source_close>("zip_source_close", source);
}

zip_error_t* zip_source_error(zip_source_t* source)
{
    return call<&zip_source_error>("zip_source_error", source);
}

void zip_source_free(zip_source_t* source)
{
    call<&zip_source_free>("zip_source_free", source);
}

void zip_source_keep(zip_source_t* source)
{
    call<&zip_source_keep>("zip_source_keep", source);
}

int zip_source_open(zip_source_t* source)
{
    return call<&zip_source_open>("zip_source_open", source);
}

zip_int64_t zip_source_read(zip_source_t* source, void* buffer, zip_uint64_t length)
{
    return call<&zip_source_read>("zip_source_read", source, buffer, length);
}

int zip_source_stat(zip_source_t* source, zip_stat_t* status)
{
    return call<&zip_source_stat>("zip_source_stat", source, status);
}

int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* status)
{
    return call<&zip_stat_index>("zip_stat_index", archive, index, flags, status);
}

void zip_stat_init(zip_stat_t* status)
{
    call<&zip_stat_init>("zip_stat_init", status);
}

const char* zip_strerror(zip_t* archive)
{
    return call<&zip_strerror>("zip_strerror", archive);
}

} // extern "C"
