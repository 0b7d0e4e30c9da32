/*
 * Implements the tree that writers fill before serialising. Parents hold their children through
 * shared pointers, so a node can be attached first and filled later. Nodes know nothing of their
 * parent.
 */
#include "interchange/XMLNode.h"

namespace tw {

XMLNode::XMLNode(Kind kind, const QString& nameOrCharacters)
    : m_kind(kind)
{
    if (kind == Kind::Element)
        m_name = nameOrCharacters;
    else
        m_characters = nameOrCharacters;
}

XMLNodePtr XMLNode::element(const QString& name)
{
    // The constructor is private, which rules out std::make_shared, so the pointer is made from
    // new inside the class.
    return XMLNodePtr(new XMLNode(Kind::Element, name));
}

XMLNodePtr XMLNode::text(const QString& characters)
{
    return XMLNodePtr(new XMLNode(Kind::Text, characters));
}

void XMLNode::setAttribute(const QString& name, const QString& value)
{
    for (auto& attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.append({ name, value });
}

QString XMLNode::attribute(const QString& name) const
{
    for (const auto& attribute : m_attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    // An attribute set to an empty value also reads as empty; hasAttribute() tells the two cases
    // apart.
    return QString();
}

bool XMLNode::hasAttribute(const QString& name) const
{
    for (const auto& attribute : m_attributes) {
        if (attribute.first == name)
            return true;
    }
    return false;
}

void XMLNode::addChild(const XMLNodePtr& child)
{
    // Null is ignored, so the list holds no null pointers and tree walks can dereference each
    // child. Adding a node below itself would make those walks endless.
    if (child)
        m_children.append(child);
}

void XMLNode::addText(const QString& characters)
{
    m_children.append(text(characters));
}

XMLNodePtr XMLNode::addElement(const QString& name)
{
    XMLNodePtr child = element(name);
    m_children.append(child);
    return child;
}

QList<XMLNodePtr> XMLNode::elementsNamed(const QString& name) const
{
    QList<XMLNodePtr> found;
    // Looks at direct children only, not deeper descendants.
    for (const XMLNodePtr& child : m_children) {
        if (child->isElement() && child->name() == name)
            found.append(child);
    }
    return found;
}

QString XMLNode::stringValue() const
{
    if (isText())
        return m_characters;
    QString value;
    for (const XMLNodePtr& child : m_children)
        value += child->stringValue();
    return value;
}

} // namespace tw
