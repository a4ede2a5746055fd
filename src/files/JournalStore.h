#pragma once

#include "files/JournalFormat.h"

#include <QByteArray>
#include <memory>

class DocumentJournal;

// The journals of this run: the folder they are kept in (made with the first, removed with the
// last), the thread that writes them, and what the user is told when they cannot be kept.

// One journal's file, as the writing thread knows it.
struct JournalFile;

// A new journal's file, not yet written; named by a number of its own for the run.
std::shared_ptr<JournalFile> newJournalFile(DocumentJournal* owner);
// Whether there is a folder to keep journals in; the first time there is none, the user is told.
bool journalsHaveAPlace();
// Writes the whole text in place of what the file held.
void writeWholeJournal(const std::shared_ptr<JournalFile>& file, const JournalMeta& meta,
                       QByteArray text, JournalText kind);
// Adds a change to a file written whole before; skipped while a write of it failed.
void writeJournalChange(const std::shared_ptr<JournalFile>& file, qint64 from, qint64 removed,
                        QByteArray text, JournalText kind);
// The journal goes; with the last one, the folder.
void removeJournal(const std::shared_ptr<JournalFile>& file);
// The journal no longer belongs to a document window: what it was told is not for anyone.
void forgetJournalOwner(const std::shared_ptr<JournalFile>& file);

// Every journal written up to the last change and on the disk: the editor is about to end
// without asking (a signal), or journals left by another are about to go.
void completeJournals();
// The editor ends normally: every journal goes, and the folder with them.
void endJournals();
// At the frame's start: what has been said is said again once more.
void resetJournalState();

// How long after a change its journal is written: under a second, so that with the key's own
// handling and the write's sync no more than a second of typing is ever lost. And how long a
// journal waits to try again after a write that failed.
constexpr int kJournalIntervalMs = 900;
constexpr int kJournalRetryMs = 5000;
