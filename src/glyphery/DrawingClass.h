#pragma once

#include "glyphery/GlypheryExport.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <type_traits>
#include <utility>

namespace tw {

// The class object of a drawing class: how a caller reaches the class's routines by message
// name (selector) rather than by a C++ call, the way the application's controls do.
//
// A selector is the routine's message name with one colon per argument, for example
// "drawNavigatorWithFrame:color:". A message carries its arguments as QVariants in order, each
// holding exactly the type of the routine's parameter (QRectF, QColor, bool, double, QString
// ...); there are no defaults and no conversions. A message with an unknown selector, or with
// arguments of another number or type, draws nothing and reports false.
//
// Class objects are built once per class by its accessor and never change, so one may be used
// from any thread.
class GLYPHERY_EXPORT DrawingClass {
public:
    struct Method {
        QString selector;
        QList<QMetaType> parameterTypes;
        std::function<void(const QVariantList&)> invoke;
    };

    DrawingClass(QString name, const QList<Method>& methods);

    // A method entry for a static routine: the arguments are checked against the routine's
    // parameter types before it runs.
    template <typename... Args> static Method method(QString selector, void (*routine)(Args...))
    {
        return Method { std::move(selector), { QMetaType::fromType<std::decay_t<Args>>()... },
            [routine](const QVariantList& arguments) {
                invokeWith(routine, arguments, std::index_sequence_for<Args...>());
            } };
    }

    const QString& name() const { return m_name; }
    bool respondsToSelector(QStringView selector) const;
    // Selectors in the order the class declares them.
    QStringList selectors() const;
    bool perform(QStringView selector, const QVariantList& arguments) const;

private:
    template <typename... Args, std::size_t... I>
    static void invokeWith(void (*routine)(Args...), const QVariantList& arguments, std::index_sequence<I...>)
    {
        routine(arguments.at(I).value<std::decay_t<Args>>()...);
    }

    QString m_name;
    QList<Method> m_methods;
    QHash<QString, qsizetype> m_index;
};

} // namespace tw
