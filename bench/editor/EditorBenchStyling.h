#pragma once

#include <memory>

namespace tw {
class TextEngine;
}

// The live styling the keystroke benchmark runs: the Fountain formatter attached to the engine
// as the editor attaches it.
class EditorBenchStyling {
public:
    virtual ~EditorBenchStyling() = default;
    // Attaches styling to `engine` and styles the whole text.
    static std::unique_ptr<EditorBenchStyling> attach(tw::TextEngine& engine);
};
