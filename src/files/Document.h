#pragma once

#include <QString>

class QWidget;
class TextArea;

// A document window as the file commands see it: its caption, the file it is bound to, its text
// and whether that has edits not yet written. The document window provides it.
class Document {
  public:
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;

    // The file's path exactly as it was chosen or opened (the caption shows it in upper case), so
    // that a save reaches that file on a file system that tells case apart. Empty while untitled.
    virtual QString filePath() const = 0;
    virtual void setFilePath(const QString& path) = 0;

    // The Changed flag of the document's slot.
    virtual bool Changed() const = 0;
    virtual void SetChanged(bool changed) = 0;

    virtual TextArea* textArea() const = 0;
    // The window itself, which shows the busy pointer while it is being saved.
    virtual QWidget* windowWidget() = 0;
    // Makes it the active document, in front of the others.
    virtual void activate() = 0;

    // The first eight characters of the caption are "Untitled": no file yet.
    bool isUntitled() const { return caption().left(8) == QLatin1String("Untitled"); }

  protected:
    ~Document() = default;
};
