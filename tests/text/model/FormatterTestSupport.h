#pragma once

#include "platform/AttributedString.h"
#include "platform/FontSpec.h"
#include "text/model/AttributedFormatterHost.h"
#include "text/model/FormatterHost.h"
#include "text/model/FountainTextFormatter.h"

#include <QColor>
#include <QCoreApplication>
#include <QString>

#include <type_traits>

// Small readers over an AttributedFormatterHost for the formatter tests.
namespace FormatterTestSupport {

// The editor's monospaced font: "x" is 7.2 points wide at 12 points.
inline tw::FontSpec screenplayFont()
{
    return tw::FontSpec(QStringLiteral("Ledgerline Mono"), 12);
}

// Position of the first occurrence of `needle` (after `from`), so cases read by their text.
inline qsizetype at(const tw::FormatterHost& host, const QString& needle, qsizetype from = 0)
{
    return host.string().indexOf(needle, from);
}

inline QColor colorAt(const tw::FormatterHost& host, qsizetype index)
{
    return host.attributeAt(tw::AttributedString::Attributes::ForegroundColorKey, index).value<QColor>();
}

inline QColor colorAttributeAt(const tw::FormatterHost& host, const QString& key, qsizetype index)
{
    return host.attributeAt(key, index).value<QColor>();
}

inline tw::FontSpec fontAt(const tw::FormatterHost& host, qsizetype index)
{
    return host.attributesAt(index).font().value_or(tw::FontSpec::defaultFont());
}

inline bool boldAt(const tw::FormatterHost& host, qsizetype index)
{
    return fontAt(host, index).isBold();
}

inline bool italicAt(const tw::FormatterHost& host, qsizetype index)
{
    return fontAt(host, index).isItalic();
}

inline int underlineAt(const tw::FormatterHost& host, qsizetype index)
{
    return host.attributesAt(index).underlineStyle();
}

inline int strikethroughAt(const tw::FormatterHost& host, qsizetype index)
{
    return host.attributesAt(index).strikethroughStyle();
}

// Runs the work the formatters deferred to the main queue.
inline void runDeferredWork()
{
    QCoreApplication::sendPostedEvents();
}

// A small deterministic generator for the randomised formatter tests, so a failure replays
// exactly.
class Dice {
public:
    explicit Dice(quint32 seed)
        : m_state(seed)
    {
    }
    int roll(int sides)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % quint32(sides));
    }

private:
    quint32 m_state;
};

// The colours, column width and names that the tests comparing two stylings give both
// formatters, so that every attribute is exercised.
template <typename Formatter> void configureForComparison(Formatter& formatter)
{
    formatter.setTextColor(Qt::black);
    formatter.setMarkupColor(Qt::gray);
    formatter.setMaxColumnWidth(480);
    if constexpr (std::is_same_v<Formatter, tw::FountainTextFormatter>) {
        formatter.setCharacterNameColorPairs({ { QStringLiteral("BOB"), QColor(Qt::cyan) } });
    } else {
        formatter.setLinkColor(Qt::blue);
    }
}

} // namespace FormatterTestSupport
