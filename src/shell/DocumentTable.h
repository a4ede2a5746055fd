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
// has no limit a user could reach. The table is the program's one list of its documents: the
// window list, the active document and the menu bar on screen all follow from it.
extern std::vector<QPointer<frmNotePad>> DocWindows;
extern std::vector<SlotState> SlotStates;

// N, the number of slots.
int slotCount();

// A fresh table holding slot 1, open, unchanged and active.
void createDocumentTable();

// Hands out the lowest closed slot, or a new one at the end, marked not closed. The caller creates
// the slot's window at once by setting its Tag.
int ClaimSlot();

bool HasOpenDocuments();

// The slot number a window keeps in its Tag, as decimal text; 0 for anything else.
int slotFromTag(const QString& tag);

// The one way a document's Changed flag is read and set; slot 0 (a window not yet tagged) is
// never changed.
bool Changed(int slot);
void SetChanged(int slot, bool changed);

// The slot's window has closed: the slot is free again, holds no window, and is no longer the
// active one. Its Changed flag stays as it was.
void closeSlot(int slot);

// The open slots in the order their documents were opened, oldest first. Slots are reused
// lowest first, so this order is not the order of their numbers.
std::vector<int> openSlotsInOpeningOrder();

// The slot of the document the user works in: the one activated last, as long as it is open;
// 0 when none is. It stays while another window (the find dialog) has the focus.
int activeSlot();
void setActiveSlot(int slot);
