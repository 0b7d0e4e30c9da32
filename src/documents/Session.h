#pragma once

#include <QDateTime>

#include <optional>

namespace tw {

// A stretch of work on a document: it starts when made and has an end once it is over. Sessions
// are shared by reference (std::shared_ptr) between a document's list and whoever shows them.
class Session {
public:
    Session()
        : startDate(QDateTime::currentDateTime())
    {
    }

    QDateTime startDate;
    std::optional<QDateTime> endDate; // none while the session goes on
};

} // namespace tw
