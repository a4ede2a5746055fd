#pragma once

// A write the system refuses can end the process with a signal: SIGXFSZ past a file-size limit,
// SIGPIPE into a pipe nobody reads. Ignored, the write fails with EFBIG or EPIPE instead, which a
// save reports like a full disk, and no unsaved document is lost. Called first thing at start-up.
void ignoreWriteSignals();
