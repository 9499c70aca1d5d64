// The plain read interface: reading an IGES file into root entities, reading its header, and
// scanning it into a per-type summary, without the host framework.
//
// Each call creates one scanner on the file, runs the file check and the scan, and, for a
// full read, the sending-system recognition and tolerances (stream form) and the read driver,
// then reports its totals as messages 873, 910 and 854. Results of the reads: 1 success,
// 0 failure or client abort, 6 binary file, 7 compressed file. Files opened from a path are
// closed before the call returns; a stream given by the caller stays open.
#pragma once

#include "ZEMODynamicArray.h"
#include "ZEMOFilePath.h"
#include "iges_entityHandle.h"
#include "iges_scan_info.h"

#include <cstdio>

struct IGES_FILE_INFO;

/// Reads the file at `path` (opened in byte mode) into its root entities, appended to
/// `entities`; `roots` receives their count. The int before `roots` is not used. A path that
/// cannot be opened gives message 820 and 0.
int api_iges_read(const ZEMOFilePath& path, int, int& roots,
                  ZEMODynamicArray<iges_entityHandle>& entities);
/// The same, filling `header` (when not null) with the Global section.
int api_iges_read(const ZEMOFilePath& path, IGES_FILE_INFO* header, int, int& roots,
                  ZEMODynamicArray<iges_entityHandle>& entities);
/// Reads an open stream; `name` (optional) names the file in the messages and becomes the
/// scanner's file name. Recognises the sending system and sets the tolerances and the read
/// unit from the header before the entities are read. `header` receives the Global section;
/// a null `header` is read into a record of the call's own. A null stream gives message 820
/// with "\"Name not known\"" and 0.
int api_iges_read(FILE* stream, const char* name, IGES_FILE_INFO* header, int, int& roots,
                  ZEMODynamicArray<iges_entityHandle>& entities);

/// Checks and scans the file at `path` into `header` and recognises its sending system;
/// iges_options::ir_total_entcount receives its number of entries. Messages 820 (path cannot
/// be opened) and 875.
int api_iges_read_header(const ZEMOFilePath& path, IGES_FILE_INFO* header);
/// The same on an open stream, without the sending-system recognition. A null stream gives
/// message 820 with "\"Name not known\"" and 0.
int api_iges_read_header(FILE* stream, IGES_FILE_INFO* header);
/// The file check and the Global section of the file at `path` only (no directory entries),
/// then the sending-system recognition. A path that cannot be opened answers 0 silently.
int api_iges_read_header_only(const ZEMOFilePath& path, IGES_FILE_INFO* header);
/// Checks and scans an open stream into `header`, silently: no message of its own and no
/// totals. A null stream answers 0.
int api_iges_scan_header(FILE* stream, IGES_FILE_INFO* header);

/// Checks and scans the file at `path` into the summary list `info`, which the caller keeps;
/// `roots` receives the number of independent entries and `header` (when not null) the
/// Global section. iges_options::ir_total_entcount and ir_no_lines receive the file's entries
/// and lines.
int api_iges_scan_file(const ZEMOFilePath& path, iges_scan_infoHandle& info, int& roots,
                       IGES_FILE_INFO* header);
/// The same on an open stream.
int api_iges_scan_file(FILE* stream, iges_scan_infoHandle& info, int& roots,
                       IGES_FILE_INFO* header);

/// Prints the ENTITY SUMMARY table of a summary list (message 921, then one message 895 line
/// for the column head and one per record); every record of a type that is not supported adds
/// 1 to iges_options::ir_unsupported_entcount. Nothing for an empty list.
void iges_print_entity_summary(iges_scan_infoHandle list);
