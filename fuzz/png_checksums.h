// Rewrites the checksum of every whole chunk of a PNG file, so that a mutated chunk reaches the
// decoder. Bytes that are no PNG file are left as they are.
#pragma once

#include "app/data_files.h"

void repairPngChecksums(DataBytes& bytes);
