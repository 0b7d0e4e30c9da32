#pragma once

#include <functional>
#include <memory>

namespace tw {

// Large results (a parse of a whole document, a build's pages) take long to free, element by
// element. When the main thread drops the last reference to one, it is freed on a worker
// thread instead, so that the time does not fall between two keys of the writer.
class WorkerRelease {
public:
    WorkerRelease() = delete;

    // Runs `release` on a worker thread of the global pool when called on the main thread of a
    // running application; otherwise (another thread, no application, the application closing
    // down) runs it at once.
    static void run(std::function<void()> release);

    // Drops `object`'s reference as run() does.
    template <typename T> static void drop(std::shared_ptr<T> object)
    {
        if (object)
            run([object = std::move(object)]() mutable { object.reset(); });
    }

    // A shared pointer deleter that frees the object as run() does, wherever its last reference
    // is dropped.
    template <typename T> struct Deleter {
        void operator()(T* object) const
        {
            run([object] { delete object; });
        }
    };
};

} // namespace tw
