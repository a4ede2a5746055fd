#pragma once

#include <QString>

class Document;

void saveCommand(Document* document);
void saveAsCommand(Document* document);

// Writes the document's text and CR LF to path; on success the caption names the file and the
// document is unchanged. A failure is reported and changes nothing.
void WriteDocument(Document* document, const QString& path);
