// Handles of the IGES entity classes.
//
// Every entity is a reference-counted object (ZEMOReferenceCount) and lives as long as a handle
// holds it. Each entity class has a handle class named after it with "Handle" appended. They
// are all made the same way, from the template iges_handle:
//
//   class iges_arc_100;
//   class iges_arc_100Handle : public iges_handle<iges_arc_100> {
//   public:
//       using iges_handle::iges_handle;
//   };
//
// A handle is built from a raw pointer (none by default: an empty handle), copied, assigned,
// compared (equality and order by the object held) and asked IsValid(); it gives the object
// through ->, *, get() and the conversion to the raw pointer. A handle of a derived class
// converts to the handle of a base class; the other way, once the type number has told the
// class, construct the target handle from the handle (explicitly, no type test) or from the
// raw pointer:
//
//   iges_curveHandle curve(entity);
//   iges_curveHandle same(static_cast<iges_curve*>(entity.get()));
//
// This header only declares; the classes themselves may be incomplete where a handle is
// declared, copied or destroyed.
#pragma once

#include "ZEMOReferenceCount.h"

#include <type_traits>

/// Handle on an entity object of class T: the host's typed handle with the conversion to the
/// raw pointer that entity code uses.
template <class T>
class iges_handle : public ZEMOTypedHandle<T> {
public:
    using ZEMOTypedHandle<T>::ZEMOTypedHandle;
    iges_handle() = default;

    /// A view as T of the object of a handle of a base class of T, without a type test: for
    /// callers that know the class from the type number. The object must be a T (or none).
    // (A non-type enabling parameter, so that this template does not hide the inherited
    // converting constructor from handles of derived classes.)
    template <class U, std::enable_if_t<std::conjunction<std::negation<std::is_same<U, T>>,
                                                         std::is_base_of<U, T>>::value, int> = 0>
    explicit iges_handle(const ZEMOTypedHandle<U>& other) : ZEMOTypedHandle<T>(static_cast<T*>(other.get()))
    {
    }

    /// The object held, or null.
    operator T*() const { return this->get(); } // NOLINT: implicit by design
};

class iges_ent_info;
class iges_base_entity;
class iges_entity;
class iges_xform_124;
class iges_color_314;

/// Handle on the directory-entry part of an entity as the host reads it.
class iges_ent_infoHandle : public iges_handle<iges_ent_info> {
public:
    using iges_handle::iges_handle;
};

/// Handle on any entity, the transformation matrix and the colour definition included.
class iges_base_entityHandle : public iges_handle<iges_base_entity> {
public:
    using iges_handle::iges_handle;
};

/// Handle on an entity that can carry a transformation and a colour definition: the currency
/// of the factories, the read driver, the writer and the host binding.
class iges_entityHandle : public iges_handle<iges_entity> {
public:
    using iges_handle::iges_handle;
};

/// Handle on a transformation matrix (type 124). Declared here because every entity holds one.
class iges_xform_124Handle : public iges_handle<iges_xform_124> {
public:
    using iges_handle::iges_handle;
};

/// Handle on a colour definition (type 314). Declared here because every entity holds one.
class iges_color_314Handle : public iges_handle<iges_color_314> {
public:
    using iges_handle::iges_handle;
};
