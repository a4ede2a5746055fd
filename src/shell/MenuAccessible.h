#pragma once

// What a screen reader finds in a menu: the items it shows, in order. A hidden item (a recent-file
// item the list has not filled, the font menu's placeholder) keeps its place among the menu's
// actions, where the program reaches it by index, but is not in the accessibility tree. Installed
// once, before the first menu is asked for.
void installMenuAccessibility();
