#include "files/RecentFiles.h"

#include "files/OpenFile.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "platform/Settings.h"
#include "shell/DocumentTable.h"
#include "shell/MenuItems.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

#include <QAction>

namespace {

const QString kApplication = QStringLiteral("Brantel");
const QString kSection = QStringLiteral("Recent Files");
constexpr int kItems = 4;

// Whether this run has already said that the list cannot be kept.
bool g_toldUnsaved = false;

QString Key(int number) {
    return QStringLiteral("RecentFile%1").arg(number);
}

bool IsRecentKey(const QString& key) {
    for (int i = 1; i <= kItems; ++i)
        if (key == Key(i)) return true;
    return false;
}

// Once per run: the editor goes on working, but the user should know that files are not being
// remembered, and where the store is that could not be written.
void TellListNotSaved() {
    if (g_toldUnsaved) return;
    g_toldUnsaved = true;
    MsgBox(QStringLiteral("The list of recent files could not be saved in %1.\nThe editor goes "
                          "on working, but the files opened now may not be listed next time.")
               .arg(SettingsStorePath(kApplication)),
           vbExclamation, AppTitle());
}

void FillItems(const std::array<QAction*, 5>& items, int index, const QString& path) {
    items[0]->setVisible(true);
    SetRecentCaption(items[index], path);
    items[index]->setVisible(true);
}

} // namespace

void ResetRecentFilesState() {
    g_toldUnsaved = false;
}

void NoteRecentFile(const QString& path) {
    if (!IsListedRecent(path)) PushRecentFile(path);
    ShowRecentFiles();
}

bool IsListedRecent(const QString& path) {
    const auto& items = MDIFrame()->Menus.mnuRecentFile;
    for (int i = 1; i <= kItems; ++i)
        if (RecentCaption(items[i]) == path) return true;
    return false;
}

void PushRecentFile(const QString& path) {
    // Once a write fails, the rest are not tried: the list stays as it was rather than half moved.
    for (int i = kItems - 1; i >= 1; --i) {
        const QString value = ReadSetting(kApplication, kSection, Key(i));
        if (value.isEmpty()) continue;
        if (!WriteSetting(kApplication, kSection, Key(i + 1), value)) return TellListNotSaved();
    }
    if (!WriteSetting(kApplication, kSection, Key(1), path)) TellListNotSaved();
}

void ShowRecentFiles() {
    if (ReadSetting(kApplication, kSection, Key(1)).isEmpty()) return;
    frmMDI* frame = MDIFrame();
    int index = 0;
    for (const auto& [key, value] : ListSection(kApplication, kSection)) {
        // Only the editor's own four keys, in the order listed; anything else someone put in the
        // section has no item to go to.
        if (!IsRecentKey(key) || value.isEmpty()) continue;
        ++index;
        FillItems(frame->Menus.mnuRecentFile, index, value);
        for (int slot = 1; slot <= SlotCount(); ++slot) {
            if (SlotStates[slot].Closed || !DocWindows[slot]) continue;
            FillItems(DocWindows[slot]->Menus.mnuRecentFile, index, value);
        }
    }
}

void RecentFileClicked(const std::array<QAction*, 5>& items, int index) {
    if (index < 1 || index > kItems) return;
    // No size test here, and the edit buttons stay as they are.
    const QString path = RecentCaption(items[index]);
    LoadDocument(path);
    ShowRecentFiles();
}
