#include "files/RecentFiles.h"

#include "files/FileHost.h"
#include "files/OpenFile.h"
#include "platform/MessageBox.h"
#include "platform/Program.h"
#include "platform/Settings.h"

#include <QAction>
#include <QStringList>
#include <algorithm>

namespace {

const QString kApplication = QStringLiteral("Brantel");
const QString kSection = QStringLiteral("Recent Files");
constexpr int kItems = 4;
// Where an item keeps its path, apart from the text it shows.
constexpr const char* kCaptionProperty = "recentCaption";

// Whether this run has already said that the list cannot be kept.
bool g_toldUnsaved = false;

QString recentKey(int number) {
    return QStringLiteral("RecentFile%1").arg(number);
}

// The listed paths, newest first: what the four keys hold, in their order. An entry that
// cannot be read leaves no gap, and keys past the fourth have no item to go to.
QStringList listedEntries(const SettingPairs& section) {
    QStringList entries;
    for (int i = 1; i <= kItems; ++i)
        for (const auto& [key, value] : section)
            if (key == recentKey(i) && !value.isEmpty()) entries << value;
    return entries;
}

QString whyNotKept(StoreTrouble trouble) {
    const QString store = settingsStorePath(kApplication);
    switch (trouble) {
    case StoreTrouble::NoFolder:
        return QStringLiteral("The list of recent files cannot be kept: neither HOME nor "
                              "XDG_CONFIG_HOME names a folder for it.\nThe editor goes on "
                              "working, but the files opened now will not be listed next time.");
    case StoreTrouble::TooLarge:
        return QStringLiteral("The list of recent files could not be read from %1: the file is "
                              "larger than 1 MiB.\nThe editor goes on working and leaves that "
                              "file as it is, but the files opened now will not be listed next "
                              "time.")
            .arg(store);
    case StoreTrouble::None:
        break;
    }
    return QStringLiteral("The list of recent files could not be saved in %1.\nThe editor goes "
                          "on working, but the files opened now may not be listed next time.")
        .arg(store);
}

// Once per run, whichever the fault: the editor goes on working, but the user should know that
// files are not being remembered, and where the store is that could not be used.
void tellListNotKept(StoreTrouble trouble) {
    if (g_toldUnsaved) return;
    g_toldUnsaved = true;
    MsgBox(whyNotKept(trouble), vbExclamation, appTitle());
}

// With nothing listed no menu changes; an entry shown is never hidden by a shorter list.
void showEntries(const QStringList& entries) {
    for (int index = 1; index <= entries.size(); ++index)
        fileHost()->showRecentEntry(index, entries[index - 1]);
}

// The path first, the listed ones after it, the fourth dropping off; all in one write of the
// store. The list as the store holds it afterwards.
QStringList pushed(const QString& path) {
    const SectionChange change =
        changeSection(kApplication, kSection, [&path](const SettingPairs& section) {
            const QStringList entries = QStringList{path} + listedEntries(section);
            SettingPairs values;
            for (int i = 1; i <= std::min<int>(kItems, entries.size()); ++i)
                values.append({recentKey(i), entries[i - 1]});
            return values;
        });
    if (!change.written) tellListNotKept(storeTrouble(kApplication));
    return listedEntries(change.pairs);
}

} // namespace

void resetRecentFilesState() {
    g_toldUnsaved = false;
}

void NoteRecentFile(const QString& path) {
    // One read of the store, and one write when the path is new to the list.
    if (IsListedRecent(path)) return ShowRecentFiles();
    showEntries(pushed(path));
}

bool IsListedRecent(const QString& path) {
    // The frame's own items: a document made by New shows none until the next refresh.
    const RecentFileItems items = fileHost()->frameRecentItems();
    for (int i = 1; i <= kItems; ++i)
        if (recentCaption(items[i]) == path) return true;
    return false;
}

void PushRecentFile(const QString& path) {
    pushed(path);
}

void ShowRecentFiles() {
    // A store too large to read is told of as soon as the list would be shown.
    if (storeTrouble(kApplication) == StoreTrouble::TooLarge)
        tellListNotKept(StoreTrouble::TooLarge);
    showEntries(listedEntries(ListSection(kApplication, kSection)));
}
void recentFileClicked(const std::array<QAction*, 5>& items, int index) {
    if (index < 1 || index > kItems) return;
    // No size test here, and the edit buttons stay as they are.
    const QString path = recentCaption(items[index]);
    LoadDocument(path);
    ShowRecentFiles();
}

void showRecentItem(const RecentFileItems& items, int index, const QString& path) {
    items[0]->setVisible(true);
    setRecentCaption(items[index], path);
    items[index]->setVisible(true);
}

void setRecentCaption(QAction* item, const QString& path) {
    item->setProperty(kCaptionProperty, path);
    QString shown = path;
    item->setText(shown.replace(u'&', QStringLiteral("&&")));
}

QString recentCaption(const QAction* item) {
    return item->property(kCaptionProperty).toString();
}
