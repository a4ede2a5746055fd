/*
 * Keeps the slots of the document windows in parallel vectors, indexed by slot number and grown
 * together. ClaimSlot opens a slot and closeSlot frees it for reuse, so a running count of
 * openings, not the slot number, tells which document is older. createDocumentTable must run
 * before a slot is claimed.
 */
#include "shell/DocumentTable.h"

#include "shell/frmNotePad.h"

#include <algorithm>

std::vector<QPointer<frmNotePad>> DocWindows;
std::vector<SlotState> SlotStates;

namespace {
// When each slot's document was opened, by a count that only goes up; indexed like SlotStates.
std::vector<quint64> g_openedAt;
quint64 g_openings = 0;
int g_activeSlot = 0;

bool isOpen(int slot) {
    return slot >= 1 && slot <= slotCount() && !SlotStates[slot].Closed;
}
} // namespace

int slotCount() {
    // Element 0 is not a slot, hence the minus 1. Before createDocumentTable the result is -1, so
    // no slot number passes a range check.
    return static_cast<int>(SlotStates.size()) - 1;
}

void createDocumentTable() {
    DocWindows.assign(2, nullptr);
    SlotStates.assign(2, SlotState{});
    g_openings = 1;
    g_openedAt.assign(2, 0);
    g_openedAt[1] = g_openings;
    g_activeSlot = 1;
}

int ClaimSlot() {
    const int n = slotCount();
    for (int slot = 1; slot <= n; ++slot) {
        if (SlotStates[slot].Closed) {
            SlotStates[slot].Closed = false;
            // A reused slot gets a new number: with slots 1 to 3 opened in turn, closing and
            // claiming 1 gives it 4, so the opening order becomes 2, 3, 1.
            g_openedAt[slot] = ++g_openings;
            return slot;
        }
    }
    DocWindows.emplace_back(nullptr);
    SlotStates.push_back(SlotState{});
    g_openedAt.push_back(++g_openings);
    return n + 1;
}

bool HasOpenDocuments() {
    const int n = slotCount();
    for (int slot = 1; slot <= n; ++slot)
        if (!SlotStates[slot].Closed) return true;
    return false;
}

int slotFromTag(const QString& tag) {
    bool ok = false;
    const int slot = tag.toInt(&ok);
    return (ok && slot >= 1 && slot <= slotCount()) ? slot : 0;
}

bool Changed(int slot) {
    return slot >= 1 && slot <= slotCount() && SlotStates[slot].Changed;
}

void SetChanged(int slot, bool changed) {
    if (slot >= 1 && slot <= slotCount()) SlotStates[slot].Changed = changed;
}

void closeSlot(int slot) {
    if (slot < 1 || slot > slotCount()) return;
    SlotStates[slot].Closed = true;
    DocWindows[slot] = nullptr;
    // No other slot is chosen here; frmMDI::documentClosing does that.
    if (g_activeSlot == slot) g_activeSlot = 0;
}

std::vector<int> openSlotsInOpeningOrder() {
    std::vector<int> open;
    for (int slot = 1; slot <= slotCount(); ++slot)
        if (!SlotStates[slot].Closed) open.push_back(slot);
    std::sort(open.begin(), open.end(), [](int a, int b) { return g_openedAt[a] < g_openedAt[b]; });
    return open;
}

int activeSlot() {
    return isOpen(g_activeSlot) ? g_activeSlot : 0;
}

void setActiveSlot(int slot) {
    // A closed or unknown slot leaves the active one as it was.
    if (isOpen(slot)) g_activeSlot = slot;
}
