#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace tw {

class TouchBar;

// One item of a TouchBar: what it shows and what it does. There is no display: the
// application's logic builds items, reads them back and performs their actions, and tests do
// the same.
class TouchBarItem {
public:
    enum class Kind {
        Custom, // a control chosen by `view` below
        Popover, // opens `popoverTouchBar`
        Space, // the standard fixed and flexible spaces
        OtherItemsProxy, // stands for the items of the bars further along the chain
    };
    enum class View {
        None,
        Button,
        SegmentedControl,
        Label,
    };

    explicit TouchBarItem(QString identifier, Kind kind = Kind::Custom)
        : m_identifier(std::move(identifier))
        , m_kind(kind)
    {
    }

    QString identifier() const { return m_identifier; }
    Kind kind() const { return m_kind; }

    QString customizationLabel;
    View view = View::None;
    QString title; // button title or label text
    QString imageName; // named image resource of a button or a popover's collapsed look
    QStringList segmentLabels; // text segments
    QStringList segmentImageNames; // image segments
    int selectedSegment = -1;
    bool enabled = true;
    QColor bezelColor; // invalid: the standard look
    // The bar a popover item opens.
    std::shared_ptr<TouchBar> popoverTouchBar;
    // Runs when the user touches the item (for a segmented control, after selectedSegment
    // has changed). The item is passed as the sender.
    std::function<void(TouchBarItem& sender)> action;

    // What a touch does: for a segmented control, select `segment` first.
    void perform(int segment = -1);
    // Closes the popover of a popover item; counts the requests (there is nothing to close).
    void dismissPopover() { ++m_dismissCount; }
    int dismissCount() const { return m_dismissCount; }

    // Expires when the item is destroyed, so a holder of a plain pointer to it can tell.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    QString m_identifier;
    Kind m_kind;
    int m_dismissCount = 0;
    std::shared_ptr<const void> m_lifetime = std::make_shared<const int>(0);
};

// A bar of items identified by strings. Items are made on first request by the delegate (the
// application's item factory), except the standard spaces and the other-items proxy, which the
// bar makes itself; an identifier the delegate does not know gives no item.
class TouchBar {
public:
    using Delegate = std::function<std::unique_ptr<TouchBarItem>(TouchBar& bar, const QString& identifier)>;

    static QString fixedSpaceSmall();
    static QString fixedSpaceLarge();
    static QString flexibleSpace();
    static QString otherItemsProxy();

    QString customizationIdentifier;
    QStringList defaultItemIdentifiers;
    QStringList customizationAllowedItemIdentifiers;

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

    // The item for `identifier`, made once and kept by the bar; nullptr when nobody makes one.
    TouchBarItem* item(const QString& identifier);
    // The items of defaultItemIdentifiers that exist, in order.
    QList<TouchBarItem*> items();

private:
    Delegate m_delegate;
    std::map<QString, std::unique_ptr<TouchBarItem>> m_items;
};

} // namespace tw
