#pragma once

#include <QString>

class Document;

void saveCommand(Document* document);
void saveAsCommand(Document* document);

// Writes the document's text and CR LF to path; on success the caption names the file and the
// document is unchanged. A failure is reported and changes nothing; a fault the disk reports
// once the new text is in place is told after the save counts as done.
void WriteDocument(Document* document, const QString& path);
