#pragma once

#include "platform/widgets/WebView.h"

namespace tw {

// A web view that interface layouts may name; it adds nothing to WebView.
class PassthroughWebView : public WebView {
    Q_OBJECT

public:
    using WebView::WebView;
};

} // namespace tw
