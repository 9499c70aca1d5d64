// Entity factories: from a DE pointer to an entity object.
//
// While a file is read every reference from one entity to another is a DE pointer, the
// sequence number of the entity's first directory-entry line. The factories look the entry's
// type up in the scanner's directory-entry table, answer the object already built for the
// entry from the entity cache (the scanner's entity slot table) or build it with its class's
// row of the registry (iges_entity_registry.h) and put it into the cache. So an entity that
// several others name is one shared object. Transformation matrices and colour definitions are
// read anew for every referrer, and are never cached.
//
// Pointers: a DE pointer p addresses cache slot and directory entry (p - 1) / 2, so the even
// number of an entry's second line addresses the same entry as its first line; an entity is
// always built from the entry's first line. A pointer that is 0, negative or beyond the
// Directory Entry section addresses nothing: its type is 0, the factories answer nothing for
// it, and neither table is indexed with it.
//
// Reference cycles and nesting: while an entry is being built through a factory it is marked;
// a factory asked for a marked entry (an entity that reaches itself through its pointers)
// answers an empty handle, and so does a factory asked while kMaxReadNesting builds are
// already under way. Both are reported on the engine's log sink with the entry's DE number,
// and the referring entity keeps an empty reference.
//
// Annotations are built only when the host has registered the callback of their kind; the
// annotation dispatcher hands each one to its callback at once (see iges_readAnnotation).
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entityHandle.h"

class iges_scan;
struct iges_entity_slot;
class iges_curveHandle;
class iges_surfaceHandle;

/// Most factory builds that may be under way inside one another; a deeper one is refused.
constexpr int kMaxReadNesting = 64;

/// Type of the entry that DE pointer `p` addresses, from the directory-entry table; 0 when p
/// is below 1, beyond the D section's line count or there is no table.
int iges_getEntityType(int p, iges_scan& scan);

/// A copy of the handle cached for DE pointer `p`; empty when nothing is cached, p addresses no
/// entry or the slot holds a curve read ahead for its first reader (iges_curve_read_ahead.h).
iges_entityHandle iges_getCachedEntity(iges_scan& scan, int p);

/// Puts `entity` into `slot` and sets the slot's DE number to the entity's DE number, 0 for an
/// empty handle. A null slot changes nothing.
void iges_setEntitySlot(iges_entity_slot* slot, iges_entityHandle entity);

/// While alive (and `active`), the entity cache of `scan` is set aside: every entity reached
/// through the factories is read anew, and so shared with nothing read before; what is read
/// meanwhile is cached for the rest of the scope. At the end every slot the scope changed is
/// given back as it was, so that nothing read afterwards shares what was read meanwhile. Only
/// the slots the scope reaches are touched: the cost grows with what is read inside it, not
/// with the file. Scopes nest (the innermost one decides).
class iges_privateCacheScope {
public:
    iges_privateCacheScope(iges_scan& scan, bool active);
    ~iges_privateCacheScope();
    iges_privateCacheScope(const iges_privateCacheScope&) = delete;
    iges_privateCacheScope& operator=(const iges_privateCacheScope&) = delete;

private:
    bool m_active = false;
};

/// Any supported entity: the cached one, else a new one built by its class and cached (also
/// when it is empty or invalid; the caller tests the valid flag). The copious data 106 is
/// built by iges_readCopious and replaced by its composite of lines when the conversion gives
/// one; a group 402 is built whatever its form and an external reference 416 by
/// iges_readExternalRef. A transformation matrix 124 gives an empty handle without a message;
/// the colour definition 314, the annotation types other than the leader 214 and every type
/// without a class give message 832 and an empty handle.
iges_entityHandle iges_readEntity(int p, iges_scan& scan);

/// A curve (100, 102, 104, 106, 110, 112, 126, 130): empty without a message for any other
/// type. The cached curve, else a new one; an empty or invalid result answers an empty handle
/// and leaves the cache unchanged. While ir_copious_to_many is on, copious data of the curve
/// forms (not 20, 21, 31 to 38, 40) is converted into a composite curve (of lines when
/// ir_copious_to_str is on, else of B-splines), and the conversion's result, also when empty,
/// is cached and answered. A curve type without a class gives message 832.
iges_curveHandle iges_readCurve(int p, iges_scan& scan);

/// A surface (108, 114, 118, 120, 122, 128, 140, 190, 192, 194, 196, 198): the cached one,
/// else a new one, cached when valid; an invalid one answers an empty handle. Any other type
/// gives message 830 and an empty handle (832 for a surface type without a class). A cached
/// entity that is not a surface is not answered as one.
iges_surfaceHandle iges_readSurface(int p, iges_scan& scan);

/// The plane 108 that a trimmed surface 144 names as its base: the cached surface, else the
/// plane read in its trimmed-surface-base mode and cached whether valid or not. Empty for an
/// entry that is not a 108.
iges_surfaceHandle iges_readTrimBasePlane(int p, iges_scan& scan);

/// A new transformation matrix read from entry p (positive), when it is valid; an empty handle
/// otherwise. Never cached: every referrer holds its own.
iges_xform_124Handle iges_readXform(int p, iges_scan& scan);

/// A new colour definition read from entry p (positive), when it is valid; an empty handle
/// otherwise. Never cached.
iges_color_314Handle iges_readColor(int p, iges_scan& scan);

/// The copious-data class of the entry's form (form read from the entry's second
/// directory-entry line): 1, 11, 63; 2, 12; 13; 20, 21, 31 to 38; 40. Any other form gives
/// message 836 and an empty handle. Not cached here.
iges_curveHandle iges_readCopious(int p, iges_scan& scan);

/// A group 402 of form 1, 7, 14 or 15 read anew from entry p; any other form gives message 837
/// and an empty handle. Not cached.
iges_entityHandle iges_readAssociativity(int p, iges_scan& scan);

/// An external reference 416 of form 1 read anew from entry p; any other form gives an empty
/// handle without a message. Not cached.
iges_entityHandle iges_readExternalRef(int p, iges_scan& scan);

/// Parameter 1 of the singular subfigure instance 408 of entry p (the DE pointer of its
/// definition), read without building the instance; 0 when p addresses no entry, the entry is
/// not a 408 or its record cannot be opened.
int iges_readSubfigInstDefPtr(int p, iges_scan& scan);

/// The subordinate switch (status digits 3-4) of the entry that p addresses, read from its
/// directory entry without building it; -1 when the lines cannot be read.
int iges_readSubordinateSwitch(int p, iges_scan& scan);

/// True for the annotation types 202, 204, 206, 210, 212, 214, 216, 218, 220, 222, 228, 230.
bool iges_isAnnotationType(int type);

/// The annotation dispatcher. Empty for a type that is not an annotation type. The cached
/// entity when there is one (its callback is not called again). Otherwise, when the host has
/// registered the callback of the annotation's kind, the entity is built, its exchange record
/// filled and handed to the callback, and the entity is cached and answered; without a
/// registered callback nothing is built and the answer is empty. The general label 210, the
/// general symbol 228, the sectioned area 230 and every annotation type without a class give
/// message 832 and an empty handle.
iges_entityHandle iges_readAnnotation(int p, iges_scan& scan);

/// A deep copy of a curve made with its class's copy constructor (the copious data by the
/// class of its form); any other entity gives message 831 and an empty handle.
iges_curveHandle iges_cloneCurve(iges_curveHandle curve);

/// When both hold objects, `to` takes `from`'s subordinate switch, DE number, root flag,
/// level, line font, line weight, blank status, entity use, valid flag and label, its
/// transformation object, and its colour definition when it holds one (which makes `to`'s
/// colour 9), else its colour number.
void iges_copyDEAttributes(iges_entityHandle from, iges_entityHandle to);

/// Conversions of copious data into curves, provided by the source file that implements them,
/// which sets each hook once, at load. A hook left null converts nothing: the factories then
/// keep the copious-data entity, and the read driver hands out no lines for it.
struct iges_curveConversions {
    /// A composite curve of lines along the points of copious data (forms 1, 2, 11, 12, 13,
    /// 63); empty when there is none.
    static iges_curveHandle (*copiousToLineCompCurve)(iges_curveHandle copious);
    /// The same with degree-1 B-spline curves in place of lines.
    static iges_curveHandle (*copiousToBSplineCompCurve)(iges_curveHandle copious);
    /// The separate lines of copious data of forms 20, 21, 31 to 38 and 40, possibly none.
    static ZEMODynamicArray<iges_entityHandle> (*copiousAnnotToLines)(iges_curveHandle copious);
};
