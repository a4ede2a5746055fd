#include "shell/DocumentTable.h"

#include "shell/frmNotePad.h"

std::vector<QPointer<frmNotePad>> DocWindows;
std::vector<SlotState> SlotStates;

int SlotCount() {
    return static_cast<int>(SlotStates.size()) - 1;
}

void CreateDocumentTable() {
    DocWindows.assign(2, nullptr);
    SlotStates.assign(2, SlotState{});
}

int ClaimSlot() {
    const int n = SlotCount();
    for (int slot = 1; slot <= n; ++slot) {
        if (SlotStates[slot].Closed) {
            SlotStates[slot].Closed = false;
            return slot;
        }
    }
    DocWindows.emplace_back(nullptr);
    SlotStates.push_back(SlotState{});
    return n + 1;
}

bool HasOpenDocuments() {
    const int n = SlotCount();
    for (int slot = 1; slot <= n; ++slot)
        if (!SlotStates[slot].Closed) return true;
    return false;
}

int SlotFromTag(const QString& tag) {
    bool ok = false;
    const int slot = tag.toInt(&ok);
    return (ok && slot >= 1 && slot <= SlotCount()) ? slot : 0;
}
