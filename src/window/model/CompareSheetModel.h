#pragma once

namespace tw {

// The choices of the compare sheet: an old and a new side, each taking either this file (the
// open document) or another file. Each side shows two choice buttons, exactly one of them on,
// and a load button that shows only while "another file" is chosen; the file-name fields stay
// hidden. Both sides start on this file.
//
// Loading the other file and the comparison itself do nothing yet: the load actions leave the
// state as it is and the sheet has no confirm action.
class CompareSheetModel {
public:
    enum class Source {
        thisFile,
        anotherFile,
    };

    // What one side shows.
    struct Side {
        bool thisFileOn = true;
        bool anotherFileOn = false;
        bool loadButtonHidden = true;
        bool filenameHidden = true;

        friend bool operator==(const Side&, const Side&) = default;
    };

    const Side& oldSide() const { return m_old; }
    const Side& newSide() const { return m_new; }

    void chooseOldThisFile() { choose(m_old, Source::thisFile); }
    void chooseOldAnotherFile() { choose(m_old, Source::anotherFile); }
    void chooseNewThisFile() { choose(m_new, Source::thisFile); }
    void chooseNewAnotherFile() { choose(m_new, Source::anotherFile); }
    // Loading another file is not offered yet: both leave every side as it is.
    void oldLoadFile() { }
    void newLoadFile() { }

    // The look of a side that has `source` chosen.
    static Side sideFor(Source source);

private:
    static void choose(Side& side, Source source) { side = sideFor(source); }

    Side m_old = sideFor(Source::thisFile);
    Side m_new = sideFor(Source::thisFile);
};

} // namespace tw
