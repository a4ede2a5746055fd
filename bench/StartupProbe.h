#pragma once

class QWidget;

// For timing a start from outside: the program ends as soon as the widget has painted once (and
// that paint has gone to the screen), with status 0.
void endAfterFirstPaint(QWidget* widget);
