#pragma once

#include <QString>
#include <array>

class CommonDialog;
class Document;
class QAction;

// A menu bar's recent-file items: item 0 the separator, 1 to 4 the files.
using RecentFileItems = std::array<QAction*, 5>;

// What the file commands need of the frame they work in. The frame provides it and installs
// itself as it starts.
class FileHost {
  public:
    // The one open and save dialog.
    virtual CommonDialog& commonDialog() = 0;
    // Claims a slot and creates its document window there, its Tag set first, shown in the frame.
    virtual Document* newDocument() = 0;
    // The same as the New command makes it: captioned "Untitled:" and its slot's number.
    virtual Document* newBlankDocument() = 0;
    // The frame's own recent-file items: what the list shows now.
    virtual RecentFileItems frameRecentItems() = 0;
    // Entry index (1 to 4) of the list is the path: the frame's bar, the record of every open
    // document window and the document bar show it, the separator in front of the entries too.
    virtual void showRecentEntry(int index, const QString& path) = 0;
    // The Open command has reached its end with a file chosen within the size limit, whether or
    // not the file could be read (a dropped or named file counts as chosen). The frame brings
    // back the toolbar's edit buttons if the last close hid them.
    virtual void openCommandEnded() = 0;

  protected:
    ~FileHost() = default;
};

void setFileHost(FileHost* host);
// The installed host; nullptr before the frame is built and once it is gone.
FileHost* fileHost();
