#pragma once

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

// Helpers of the tests that run a folder of case files (a text, then what it must give) as one
// parameterised test.
namespace TestSupport {

// The base names of the "*.case" files in `folder` (below tests/data), sorted.
inline std::vector<std::string> caseFileNames(const QString& folder)
{
    const QDir dir(dataPath(folder));
    std::vector<std::string> names;
    for (const QString& name : dir.entryList({ QStringLiteral("*.case") }, QDir::Files, QDir::Name))
        names.push_back(QFileInfo(name).completeBaseName().toStdString());
    return names;
}

// A case file's base name as a test name: every character but letters and digits becomes "_".
inline std::string caseTestName(std::string name)
{
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// A case file's body (what follows its header lines) split at the line "%%%% expected": the text
// before it, whose final line feed belongs to the separator, and what follows it. None without
// the separator line.
struct CaseBody {
    QString input;
    QString expected;
};

inline std::optional<CaseBody> splitCaseBody(const QString& content)
{
    static const QString separator = QStringLiteral("%%%% expected\n");
    const qsizetype at = content.indexOf(u'\n' + separator);
    if (at < 0)
        return std::nullopt;
    return CaseBody { content.left(at), content.mid(at + 1 + separator.size()) };
}

} // namespace TestSupport
