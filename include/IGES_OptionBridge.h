// The option bridge: the host's named options of a read or a write become the translator's
// settings (the option document, the option store and the entity masks), and the translator
// names the options it wants the host to use.
#pragma once

#include <vector>

#include "Hb_Unit.h"
#include "ZEMIResult.h"

class ZEMOOptions;
class ZEMOExportRepresentation;
class ZEMOImportRepresentation;
class ZEMORepresentation;

/// Adds the translator's default reader options (healing, sewing and trimming options of
/// the host) to `options`; for a file read as coming from the "ORMA" processor it also sets
/// the host's geometry tolerances to 1e-5 and its zero to 1e-6. Null `options` adds nothing.
/// Answers 0.
ZEMIResult addDefaultReadOptions(ZEMOOptions* options);

/// Copies the user's reader options of `rep` into the option document, and sets (or clears)
/// the directory-entry and entity-type masks from "MaskEntitiesByDE" and "MaskEntitiesByID".
/// An option the user did not give, or gave with a value of another type, is skipped; a null
/// `rep` gives no option, so both masks are cleared. Answers 0.
ZEMIResult applyReadOptions(ZEMOExportRepresentation* rep);

/// Sets the pre-processing options the translator needs on `source`, the representation the
/// host writes from, each only where `source` has that option. Answers 0; 0x1000001 without a
/// source.
ZEMIResult applyPreprocessOptions(ZEMORepresentation* source);

/// Copies the user's writer options of `rep` into the option document and the write header.
/// Answers 0; 0x100000b without a representation.
ZEMIResult applyWriteOptions(ZEMOImportRepresentation* rep);

/// The host unit of the IGES unit `name` ("IN" or "INCH", "MM", "FT", "MI", "M", "KM",
/// "MIL", "UM", "CM", "UIN"; exact and case-sensitive) into `unit`. Any other name, a null or
/// empty text and "UNSPECIFIED" answer false and leave `unit`.
bool unitFromIgesName(const char* name, ZEMOUnit& unit);

/// Parses a mask text: blanks are skipped, a "T" sets `inclusive` true and an "F" sets it
/// false, and any other character starts a number that runs to the next blank (a token that
/// is no number gives 0; one beyond the int range is clamped to it). The numbers are appended
/// to `list` and `count` becomes their number. `inclusive` is written only by a "T" or "F".
/// A null text gives none.
void parseMaskText(const char* text, bool& inclusive, int& count, std::vector<int>& list);
