// The stand-in host's write driver: what a host does to write the bodies and assemblies of a
// document it read into a new file of a writing translator.
//
// ZEMOHostWrite:
//   1. makes a writer document of `type` through `factory`, in a converter whose input is
//      `reader` and whose output is the new document, and attaches `path` as its save name;
//   2. takes the writer's "BRep" import representation, gives it the user options (by name),
//      lets it set the translator's writer options from them, takes the reader's "BRep" export
//      representation and lets the importer pre-process its options;
//   3. runs the import (ImportWithWriteUnit) of every body;
//   4. does the same through "OldAssembly" when the reader offers assemblies and the writer
//      takes them;
//   5. finishes the writer (PostProcess) and saves it (Save).
// Every representation and the writer document are released before it answers. The answer
// is the first failure: 0x1000001 when a document or representation cannot be had, the
// import's answer, or Save's; 0 when the file was written. The file at `path` is the only one
// written.
#pragma once

#include "ZEMIResult.h"
#include "ZEMOOption.h"

class ZEMODocument;
class ZEMODocumentFactory;

ZEMIResult ZEMOHostWrite(ZEMODocumentFactory& factory, const char* type, ZEMODocument& reader, const char* path,
                         const ZEMOOptions& userOptions);
