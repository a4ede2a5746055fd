#pragma once

// At start-up: the unsaved documents whose journals an editor left that did not end normally
// are offered once, in one question. Yes opens each in a window of its own, marked changed; No
// discards them; Cancel keeps them for the next start. Journals of a running editor are its own
// and are not looked at.
void offerLeftJournals();
