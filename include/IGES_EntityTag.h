// Base of every tag, and the handles of tags and bodies.
//
// A tag stands for one IGES entity, or for one piece of the B-rep built from entities, and
// answers the host's geometry and topology questions. Every tag class derives from
// IGES_EntityTag, which gives it a reference count (the host's ZEMOReferenceCount), a kind
// (TypeEnm) and a way back to the IGES entity it was made from, with its display attributes.
//
// Virtual operations, in slot order: the destructor; RaiseReference, LowerReference and
// GetName (the host base's, kept); getType; setAttribs; getIGESEntity. Subclasses append
// their own virtual operations after getIGESEntity.
//
// Handles. Tags and the body representations are held through one handle class per class,
// all made from the same template as the entity handles (iges_handle, iges_entityHandle.h);
// each class declares its handle next to itself:
//
//   class IGES_FaceTag;
//   class IGES_FaceTagHandle : public iges_handle<IGES_FaceTag> {
//   public:
//       using iges_handle::iges_handle;
//   };
//
// A handle is built from a plain pointer (null by default: an empty handle), raising the
// object's count; copies raise it, the destructor and assignment over it lower it, and the
// object is destroyed when its count reaches 0. Two handles are equal when they hold the same
// object (or both none); operator< orders them by object. The conversion to the plain pointer
// and operator-> answer null for an empty handle. A plain pointer keeps nothing alive.
//
// A new tag starts with a count of 0; the first handle that takes it raises the count to 1.
// A tag whose construction hands out handles to itself (to the tags it builds) must already
// be held while it does so, or the count could fall back to 0 and destroy it half built: such
// a class builds its dependants in a step after construction, run by one static function that
// makes the tag, takes the first handle and then builds.
//
// Reference cycles. Beside the forward references (body to representations, lump to shells,
// shell to faces, face to loops, loop to coedges, coedge to edge, edge to vertices), tags hold
// handles back up or across the structure (a shell its lump, a loop its face, a coedge its
// loop and its neighbours, an edge its first coedge, a vertex its incident edges, an instance
// and an assembly each other). Such a cycle keeps its members alive after the last outside
// handle is gone, so it is broken explicitly: `unHook()` on a tag drops the handles it holds
// back up or across (each replaced by an empty handle, lists of incident tags emptied), then
// calls `unHook()` on the tags below it; it keeps the forward arrays and destroys nothing, so
// the tags stay readable until their handles go. A body's `release()` unhooks everything
// below the body, and the body's destructor calls it first.
//
// Copies. Every tag class has a public copy constructor that copies member by member: the
// count of the copy starts at 0 (the host base's copy), handles are shared, arrays of handles
// become new arrays of the same handles. Nothing in the library copies a tag.
#pragma once

#include "ZEMOReferenceCount.h"
#include "iges_entityHandle.h"

class iges_entity_attribs;

/// Base of every tag.
class IGES_EntityTag : public ZEMOReferenceCount {
public:
    /// Kind of a tag, values as stored.
    enum TypeEnm : int {
        BODY_TYPE = 0,     ///< IGES_BodyTag
        FACE_TYPE = 1,     ///< IGES_FaceTag
        EDGE_TYPE = 2,     ///< IGES_EdgeTag
        OTHER_TYPE = 3,    ///< every other tag (the base's answer)
        ASSEMBLY_TYPE = 4  ///< IGES_AssemblyTag
    };

    /// Count 0; every tag constructor starts here.
    IGES_EntityTag() = default;
    IGES_EntityTag(const IGES_EntityTag&) = default;
    IGES_EntityTag& operator=(const IGES_EntityTag&) = default;
    ~IGES_EntityTag() override = default;

    /// The tag's kind: OTHER_TYPE in the base.
    virtual TypeEnm getType() const;
    /// Hands `attribs` to the tag's IGES entity (iges_entity::setAttrib); does nothing for a
    /// tag without an entity.
    virtual void setAttribs(iges_entity_attribs& attribs);
    /// The IGES entity the tag was made from: an empty handle in the base.
    virtual iges_entityHandle getIGESEntity() const;

    /// Fills `attribs` from the tag's IGES entity (iges_entity::getAttrib) and answers true;
    /// without an entity answers false and leaves `attribs` as it was.
    bool getAttribs(iges_entity_attribs& attribs);
};

/// Handle on any tag.
class IGES_EntityTagHandle : public iges_handle<IGES_EntityTag> {
public:
    using iges_handle::iges_handle;
};
