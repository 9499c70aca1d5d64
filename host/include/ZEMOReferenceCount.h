// Reference counting and handles of the host framework.
//
// Every shared object of the translator (entities, scanners, records, tags) derives from
// ZEMOReferenceCount and is held through handle classes. An object is destroyed through its
// virtual destructor when its last handle lets go of it.
#pragma once

#include <functional>
#include <type_traits>

/// Base of every reference-counted object. A new object (and a copy) starts at count 0.
class ZEMOReferenceCount {
public:
    ZEMOReferenceCount() = default;
    ZEMOReferenceCount(const ZEMOReferenceCount&) : m_refCount(0) {}
    ZEMOReferenceCount& operator=(const ZEMOReferenceCount&) { return *this; }
    virtual ~ZEMOReferenceCount() = default;

    /// Adds one holder.
    virtual void RaiseReference() { ++m_refCount; }
    /// Removes one holder; the object destroys itself when none is left.
    virtual void LowerReference()
    {
        if (--m_refCount <= 0)
            delete this;
    }
    /// Class name, for diagnostics.
    virtual const char* GetName() const { return "ZEMOReferenceCount"; }

    /// Current number of holders.
    int GetReferenceCount() const { return m_refCount; }

private:
    int m_refCount = 0;
};

/// Untyped handle: one object pointer whose count it holds. It has no virtual operation (no
/// handle is ever destroyed through a pointer to its base), so a handle is one pointer wide.
class ZEMOReferenceHandle {
public:
    ZEMOReferenceHandle() = default;
    explicit ZEMOReferenceHandle(ZEMOReferenceCount* object) : m_object(object) { raise(); }
    ZEMOReferenceHandle(const ZEMOReferenceHandle& other) : m_object(other.m_object) { raise(); }
    ZEMOReferenceHandle(ZEMOReferenceHandle&& other) noexcept : m_object(other.m_object)
    {
        other.m_object = nullptr;
    }
    ~ZEMOReferenceHandle() { lower(); }

    ZEMOReferenceHandle& operator=(const ZEMOReferenceHandle& other)
    {
        reset(other.m_object);
        return *this;
    }
    ZEMOReferenceHandle& operator=(ZEMOReferenceHandle&& other) noexcept
    {
        if (this != &other) {
            ZEMOReferenceCount* old = m_object;
            m_object = other.m_object;
            other.m_object = nullptr;
            if (old)
                old->LowerReference();
        }
        return *this;
    }

    /// True when an object is held.
    bool IsValid() const { return m_object != nullptr; }
    bool operator==(const ZEMOReferenceHandle& other) const { return m_object == other.m_object; }
    bool operator!=(const ZEMOReferenceHandle& other) const { return m_object != other.m_object; }
    bool operator<(const ZEMOReferenceHandle& other) const
    {
        return std::less<const ZEMOReferenceCount*>()(m_object, other.m_object);
    }

    /// Holds `object` instead of the current one (null empties the handle).
    void reset(ZEMOReferenceCount* object = nullptr)
    {
        if (object)
            object->RaiseReference();
        ZEMOReferenceCount* old = m_object;
        m_object = object;
        if (old)
            old->LowerReference();
    }

    ZEMOReferenceCount* object() const { return m_object; }

private:
    void raise()
    {
        if (m_object)
            m_object->RaiseReference();
    }
    void lower()
    {
        if (m_object)
            m_object->LowerReference();
        m_object = nullptr;
    }

    ZEMOReferenceCount* m_object = nullptr;
};

/// Typed handle over ZEMOReferenceHandle. Per-class handles derive from it:
///   class iges_scanHandle : public ZEMOTypedHandle<iges_scan> {
///   public: using ZEMOTypedHandle::ZEMOTypedHandle; };
/// A handle of a derived class converts to a handle of its base; the other way round use
/// `ZEMOTypedHandle<Base>::cast<Derived>()`, which answers an empty handle on a type mismatch.
template <class T>
class ZEMOTypedHandle : public ZEMOReferenceHandle {
public:
    ZEMOTypedHandle() = default;
    ZEMOTypedHandle(T* object) : ZEMOReferenceHandle(object) {} // NOLINT: implicit by design
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    ZEMOTypedHandle(const ZEMOTypedHandle<U>& other) : ZEMOReferenceHandle(other.get())
    {
    }

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return IsValid(); }

    /// Handle on the same object seen as `U`, empty when the object is not a `U`.
    template <class U>
    ZEMOTypedHandle<U> cast() const
    {
        return ZEMOTypedHandle<U>(dynamic_cast<U*>(get()));
    }
};

