#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace tw {

class XMLNode;
using XMLNodePtr = std::shared_ptr<XMLNode>;

// One node of a small XML tree that the writers build before serialising it: an element with
// a name, attributes and children, or a run of character data. Names are written as given
// (prefixes included, "w:t"); the tree does no namespace processing. Text and attribute values
// are stored unescaped; XMLDocument escapes them and drops characters XML cannot carry.
class XMLNode {
public:
    enum class Kind { Element, Text };

    static XMLNodePtr element(const QString& name);
    static XMLNodePtr text(const QString& characters);

    Kind kind() const { return m_kind; }
    bool isElement() const { return m_kind == Kind::Element; }
    bool isText() const { return m_kind == Kind::Text; }

    // Element name; empty for a text node.
    const QString& name() const { return m_name; }
    // Character data of a text node; empty for an element.
    const QString& characters() const { return m_characters; }

    // Attributes in the order they are written. Setting an existing name replaces its value in
    // place.
    const QList<QPair<QString, QString>>& attributes() const { return m_attributes; }
    void setAttribute(const QString& name, const QString& value);
    // The value of `name`, or a null string when the element has no such attribute.
    QString attribute(const QString& name) const;
    bool hasAttribute(const QString& name) const;

    const QList<XMLNodePtr>& children() const { return m_children; }
    void addChild(const XMLNodePtr& child);
    // Appends a text node.
    void addText(const QString& characters);
    // Appends a new element named `name` and returns it.
    XMLNodePtr addElement(const QString& name);
    // The child elements named `name`, in order.
    QList<XMLNodePtr> elementsNamed(const QString& name) const;
    // The concatenated character data of every text node below this one, in document order.
    QString stringValue() const;

private:
    XMLNode(Kind kind, const QString& nameOrCharacters);

    Kind m_kind;
    QString m_name;
    QString m_characters;
    QList<QPair<QString, QString>> m_attributes;
    QList<XMLNodePtr> m_children;
};

} // namespace tw
