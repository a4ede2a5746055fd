#pragma once

#include <QPointer>
#include <QString>
#include <vector>

class frmNotePad;

// Whether a slot is free, and whether its document has edits not yet written to a file.
struct SlotState {
    bool Closed = false;
    bool Changed = false;
};

// The document table: one slot per document window, numbered from 1. Element 0 of both tables
// stays unused, so that a slot number indexes them directly. Slot numbers are ints, so the table
// has no limit a user could reach.
extern std::vector<QPointer<frmNotePad>> DocWindows;
extern std::vector<SlotState> SlotStates;

// N, the number of slots.
int SlotCount();

// A fresh table holding slot 1, open and unchanged.
void CreateDocumentTable();

// Hands out the lowest closed slot, or a new one at the end, marked not closed. The caller creates
// the slot's window at once by setting its Tag.
int ClaimSlot();

bool HasOpenDocuments();

// The slot number a window keeps in its Tag, as decimal text; 0 for anything else.
int SlotFromTag(const QString& tag);
