#pragma once

class QWidget;

// For timing the editor's start from outside: when the environment variable
// LUDWEN_EXIT_ON_FIRST_PAINT is set, the program ends as soon as the widget has painted once.
// Without it, nothing happens.
void endAfterFirstPaintIfAsked(QWidget* widget);
