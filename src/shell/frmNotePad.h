#pragma once

#include "files/Document.h"
#include "files/FileHost.h"
#include "shell/DocumentBar.h"

#include <QMdiSubWindow>

class DocumentJournal;
class TextArea;

// A document window: a text area bound to at most one file, in its slot of the document table.
class frmNotePad : public QMdiSubWindow, public Document {
    Q_OBJECT

  public:
    // The bar's items run their commands on the active window, and show its marks.
    explicit frmNotePad(DocumentBar& bar, QWidget* parent = nullptr);

    // The slot number, as decimal text; the first thing set on a new window.
    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    int slot() const;

    QString caption() const override { return windowTitle(); }
    void setCaption(const QString& caption) override { setWindowTitle(caption); }
    QString filePath() const override { return filePath_; }
    void setFilePath(const QString& path) override { filePath_ = path; }
    bool Changed() const override;
    void SetChanged(bool changed) override;
    TextArea* textArea() const override { return Text1; }
    QWidget* windowWidget() override { return this; }
    void activate() override;

    TextArea* Text1 = nullptr;
    // What rebuilds the text if the editor ends without asking; gone with a save or a close.
    DocumentJournal* journal = nullptr;
    // Its font ticks and the recent files as it was last given them; the bar shows them while it
    // is the active window.
    DocumentMarks marks;

    // Closes the window without its close prompt: a frame close has already asked.
    void unloadWithoutPrompt();

    // Handlers.
    void Form_Load();
    void Form_Resize();
    // True cancels the close.
    bool Form_QueryUnload();
    void Form_Unload();
    void Text1_Change();
    void Text1_GotFocus();

    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFClose_Click();
    void mnuFSave_Click();
    void mnuFSaveAs_Click();
    void mnuFExit_Click();
    void mnuRecentFile_Click(int index);
    void mnuECut_Click();
    void mnuECopy_Click();
    void mnuEPaste_Click();
    void mnuEDelete_Click();
    void mnuESelectAll_Click();
    void mnuETime_Click();
    void mnuSFind_Click();
    void mnuSFindNext_Click();
    void mnuOptions_Click();
    void mnuOToolbar_Click();
    void mnuFontName_Click(int index);
    void mnuFontSize_Click(int index);
    void mnuWCascade_Click();
    void mnuWTile_Click();
    void mnuWArrange_Click();
    void mnuAbout_Click();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void releaseMenuKeys(const QList<QKeySequence>& keys);
    // The bar shows this window's marks while it is the active one.
    void showMarks();

    DocumentBar& bar_;

    QString tag_;
    QString filePath_;
    bool promptDone_ = false;
};

// The New command: a blank document in the lowest free slot, captioned "Untitled:" and its number.
frmNotePad* CreateBlankDocument();

// Creates the document window of a claimed slot, its Tag set first, shown in the frame.
frmNotePad* createDocumentWindow(int slot);
