#pragma once
// Run-time class records: class name, creation function and base class, so that the
// framework can create documents, frames and views by class and test an object's kind.

#include <cstdint>
#include <ostream>

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    std::uint32_t m_wSchema;          // 0xFFFF: no archive version
    CObject* (*m_pfnCreateObject)();  // null for classes that cannot be created by class
    const CRuntimeClass* m_pBaseClass;

    // A fresh object of this class, or null when the class is not creatable.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const;
    // Debug checks; derived classes defer to their base.
    virtual void AssertValid() const {}
    virtual void Dump(std::ostream& out) const;

    static const CRuntimeClass classCObject;
};

#define TALO_RUNTIME_CLASS(cls) (&cls::class##cls)

// In a class body: the class has a run-time class record.
#define TALO_DECLARE_DYNAMIC(cls)          \
public:                                    \
    static const CRuntimeClass class##cls; \
    const CRuntimeClass* GetRuntimeClass() const override;

// In a class body: as above, and the framework can create the class by its record.
#define TALO_DECLARE_DYNCREATE(cls) \
    TALO_DECLARE_DYNAMIC(cls)       \
    static CObject* CreateObject();

#define TALO_IMPLEMENT_RUNTIMECLASS(cls, base, schema, create)                              \
    const CRuntimeClass cls::class##cls = {#cls, schema, create, TALO_RUNTIME_CLASS(base)}; \
    const CRuntimeClass* cls::GetRuntimeClass() const { return TALO_RUNTIME_CLASS(cls); }

#define TALO_IMPLEMENT_DYNAMIC(cls, base) TALO_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFF, nullptr)

#define TALO_IMPLEMENT_DYNCREATE(cls, base)          \
    CObject* cls::CreateObject() { return new cls; } \
    TALO_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFF, cls::CreateObject)
