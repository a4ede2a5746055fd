#pragma once

// Memory of a large block (a file read whole, its decoded text, the bytes of a save, a copied
// selection) goes back to the system as soon as the block is freed. The C library otherwise raises
// its threshold for that to the size of the largest block freed so far, and a document's open then
// leaves tens of megabytes resident that nothing uses. Called first thing at start-up.
void returnLargeBlocksWhenFreed();
