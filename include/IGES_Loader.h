// The library's entry points for the host translation framework, looked up by name (C linkage,
// no name decoration) once the host has loaded the library.
//
// The host calls ZEMOIgesLoader after loading the library and ZEMOIgesUnloader before
// unloading it; in between it creates reader and writer documents through the two factories.
// Each function answers a 32-bit result code: 0 for success.
#pragma once

class ZEMODocument;

extern "C" {

/// Creates a reader document (an IGES_DocumentTag that is a reader and not a writer) and
/// stores it through `document`; answers 0, or 0x1000002 with null stored when no memory is
/// left. The library keeps no reference: the host owns the document through its reference
/// count. A null `document` answers 0x1000002 and creates nothing.
int ZEMOIgesCreateReaderDocument(ZEMODocument** document);

/// The same for a writer document (a writer and not a reader).
int ZEMOIgesCreateWriterDocument(ZEMODocument** document);

/// Starts the engine (the first start registers the progress observables, every start resets
/// the translator's options to their defaults), then sets the host's architecture hook
/// ZEMOArchitecture_fct to its saved value ZEMOArchitecture_fctBackup. Answers 0.
int ZEMOIgesLoader();

/// Stops the engine: the Start-section text of the last file read is released and the start
/// count goes down (below 0 for an unmatched call). Answers 0.
int ZEMOIgesUnloader();

}
