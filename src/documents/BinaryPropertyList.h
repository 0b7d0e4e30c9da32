#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace tw {

// The binary property list format ("bplist00"), limited to what the documents store in it: a
// top-level dictionary whose keys are strings and whose values are byte arrays.
//
// Decoding treats the bytes as untrusted: every offset, count and reference is checked against
// the buffer, and anything other than a dictionary of strings to data is rejected as a whole.
class BinaryPropertyList {
public:
    BinaryPropertyList() = delete;

    static QByteArray encode(const QMap<QString, QByteArray>& dictionary);
    // None when `bytes` is not a well-formed binary property list holding exactly a dictionary
    // of strings to data.
    static std::optional<QMap<QString, QByteArray>> decode(const QByteArray& bytes);
};

} // namespace tw
