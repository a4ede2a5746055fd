#pragma once

#include "files/FileHost.h"
#include "platform/CommonDialog.h"
#include "shell/FrameMenuBar.h"

#include <QMainWindow>

class DocumentBar;
class QMdiArea;
class QMdiSubWindow;
class TextArea;
class frmNotePad;
class picToolbar;

enum ArrangeCode { ArrangeCascade = 0, ArrangeTile = 1, ArrangeIcons = 3 };

// The frame: the program's main window, parent of every document window.
class frmMDI : public QMainWindow, public FileHost {
    Q_OBJECT

  public:
    // Building the frame starts the editor: its Load runs at the end of construction.
    frmMDI();
    ~frmMDI() override;

    FrameMenus menus;
    // The menus every document window shows while it is active.
    DocumentBar* documentBar = nullptr;
    picToolbar* toolbar = nullptr;
    CommonDialog CMDialog1;
    QMdiArea* workspace = nullptr;

    // Open document windows, oldest first, from the document table.
    QList<frmNotePad*> documentWindows() const;
    // The document window the user works in: the active one, or while another window (the find
    // dialog) has the focus, the one that was active last.
    frmNotePad* activeDocument() const;
    void addDocument(frmNotePad* window);
    void activateDocument(frmNotePad* window);
    // A document window's close has been accepted and its slot freed: the menu bar moves to what
    // remains.
    void documentClosing();
    // The menus on screen: the active document's, or the frame's own when no document exists.
    QList<QMenu*> menusOnScreen() const;
    // The text area of the active document; nullptr while none is open.
    TextArea* activeText() const;

    void Arrange(ArrangeCode code);

    // Files a later start or the desktop handed over (none: the frame only comes forward), opened
    // as dropped files are. While a dialog, a prompt or the frame's close waits on the user they
    // wait, and open once it has ended.
    void takeHandedFiles(const QStringList& names, const QString& token);
    // The files named on the command line, opened the same way once the frame is up; the frame
    // comes forward as any new window does.
    void openFilesNamed(const QStringList& names);

    void Form_Load();
    void Form_Unload();
    // A signal ends the editor: every document's journal is made complete first.
    void Form_Signalled();
    void mnuFNew_Click();
    void mnuFOpen_Click();
    void mnuFExit_Click();
    void mnuRecentFile_Click(int index);
    void mnuOptions_Click();
    void mnuOToolbar_Click();
    void mnuAbout_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    CommonDialog& commonDialog() override { return CMDialog1; }
    Document* newDocument() override;
    Document* newBlankDocument() override;
    RecentFileItems frameRecentItems() override;
    void showRecentEntry(int index, const QString& path) override;
    void openCommandEnded() override;

    void connectToolbar();
    void updateMenuBar();
    void subWindowActivated(QMdiSubWindow* window);
    void tile();
    void arrangeIcons();
    void openHandedFiles();

    QStringList handedFiles;
    QString handedToken;
    bool handedWaiting = false;
    bool handedForward = false;
    bool handedRetrying = false;
};

// The one frame of the running program; nullptr before it is built.
frmMDI* mdiFrame();
