/*
 * Routes a message name to a drawing routine after checking its arguments. The constructor records
 * each entry's position in m_methods under its selector, so the list keeps declaration order for
 * selectors() while the hash serves lookups. perform() finds the entry, compares the number and
 * types of the arguments, and only then runs the stored callable.
 */
#include "glyphery/DrawingClass.h"

namespace tw {

DrawingClass::DrawingClass(QString name, const QList<Method>& methods)
    : m_name(std::move(name))
    , m_methods(methods)
{
    for (qsizetype i = 0; i < m_methods.size(); ++i) {
        // A selector names its arguments with one colon each; an entry that disagrees with its
        // routine could never be called correctly.
        Q_ASSERT(m_methods.at(i).selector.count(QLatin1Char(':')) == m_methods.at(i).parameterTypes.size());
        // Inserting a repeated selector replaces the earlier position, so the later entry would
        // answer.
        m_index.insert(m_methods.at(i).selector, i);
    }
}

bool DrawingClass::respondsToSelector(QStringView selector) const
{
    return m_index.contains(selector.toString());
}

QStringList DrawingClass::selectors() const
{
    QStringList result;
    for (const Method& entry : m_methods)
        result.append(entry.selector);
    return result;
}

bool DrawingClass::perform(QStringView selector, const QVariantList& arguments) const
{
    const auto found = m_index.constFind(selector.toString());
    if (found == m_index.constEnd())
        return false;
    const Method& entry = m_methods.at(found.value());
    if (arguments.size() != entry.parameterTypes.size())
        return false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Types must match exactly: an int sent for a double parameter is refused, not converted.
        if (arguments.at(i).metaType() != entry.parameterTypes.at(i))
            return false;
    }
    entry.invoke(arguments);
    // True means the routine ran, not that it drew: drawing may still need a current graphics
    // context.
    return true;
}

} // namespace tw
