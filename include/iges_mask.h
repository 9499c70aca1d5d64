// Entity masks: process-wide lists of entity types and of directory-entry pointers that later
// reads apply. With the read option ir_mask_inclusive off the listed entries are skipped; with
// it on only the listed entries are read (the read driver decides; the scan summary counts the
// listed entries as masked).
#pragma once

/// Replaces the entity-type mask: the count becomes `count` (also when it is 0 or negative)
/// and, for a positive count, the first `count` values of `types` are copied. A positive count
/// with a null array empties the mask and answers 0; otherwise answers 1.
int api_iges_mask_entities(int count, const int* types);
/// The same for the directory-entry mask (DE pointers, the odd sequence numbers of first
/// directory-entry lines).
int api_iges_mask_entities_with_DE(int count, const int* dePointers);

/// Gives the entity-type mask's count and, when it is at least 1, a new array (allocated with
/// new[], released by the caller with delete[]) with a copy of the list; with a count below 1
/// `types` is left unchanged. Answers 1.
int api_iges_get_mask_entities(int& count, int*& types);
/// The same for the directory-entry mask.
int api_iges_get_mask_entities_with_DE(int& count, int*& dePointers);

/// True when the entity-type mask lists `type`.
bool iges_typeMaskContains(int type);
/// True when the directory-entry mask lists `dePointer`.
bool iges_deMaskContains(int dePointer);
/// True when the entity-type mask lists nothing (its count is below 1).
bool iges_typeMaskIsEmpty();
/// True when the directory-entry mask lists nothing.
bool iges_deMaskIsEmpty();
/// Releases both mask lists; each count becomes 0 when its list existed.
void iges_releaseMaskLists();
