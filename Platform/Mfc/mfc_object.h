#pragma once

// The root of the PC side's object model: `CObject` with run-time class records, dynamic
// creation by class name and the serialization hooks that `CArchive` drives.

#include "Platform/Win/win_types.h"

class CArchive;
class CObject;

// Diagnostic output of `CObject::Dump`; the PC side never writes anything through it.
class CDumpContext final {};

// One record per class that declares itself dynamic. Archives store the class name and the
// schema; loading finds the class again by name among the registered classes.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int32_t m_nObjectSize;
    UINT m_wSchema;                         // 0xFFFF for classes that cannot be serialized
    CObject* (*m_pfnCreateObject)();        // null when the class is not creatable
    CRuntimeClass* (*m_pfnGetBaseClass)();  // null for `CObject`

    // A new object of the class (the caller owns it), or null when it is not creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

    // The registered class of that name, or null.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CRuntimeClass* FromName(LPCWSTR lpszClassName);

    // The archive form of a class record: 16-bit schema, 16-bit name length, the 8-bit name.
    void Store(CArchive& ar) const;
    // Reads that form and finds the class; null (nothing found) with the schema read.
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Makes a class findable by name from the moment its library is loaded until it is unloaded.
class CRuntimeClassRegistrar final {
public:
    explicit CRuntimeClassRegistrar(CRuntimeClass* pClass);
    ~CRuntimeClassRegistrar();
    CRuntimeClassRegistrar(const CRuntimeClassRegistrar&) = delete;
    CRuntimeClassRegistrar& operator=(const CRuntimeClassRegistrar&) = delete;

private:
    CRuntimeClass* m_pClass;
};

// Schemas marked versionable accept any stored schema number; `CArchive::GetObjectSchema`
// then tells the class which one it is reading.
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000U;

class CObject {
public:
    virtual ~CObject();

    virtual CRuntimeClass* GetRuntimeClass() const;
    // Writes or reads the object's own fields; the base has none.
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;

    static CRuntimeClass* GetThisClass();
    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static CRuntimeClass class##class_name;                                                                  \
    static CRuntimeClass* GetThisClass();                                                                    \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                           \
    DECLARE_DYNCREATE(class_name)                                                                            \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define J5_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                              \
    CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int32_t>(sizeof(class_name)),    \
                                                   (wSchema), (pfnNew), &base_class_name::GetThisClass};     \
    CRuntimeClass* class_name::GetThisClass()                                                                \
    {                                                                                                        \
        return &class_name::class##class_name;                                                               \
    }                                                                                                        \
    CRuntimeClass* class_name::GetRuntimeClass() const                                                       \
    {                                                                                                        \
        return &class_name::class##class_name;                                                               \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    J5_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFU, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject()                                                                      \
    {                                                                                                        \
        return new class_name;                                                                               \
    }                                                                                                        \
    J5_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFU, &class_name::CreateObject)               \
    static const CRuntimeClassRegistrar s_j5Register##class_name(&class_name::class##class_name);

// Serializable classes are registered by name so that `CArchive::ReadObject` can create them.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                               \
    CObject* class_name::CreateObject()                                                                      \
    {                                                                                                        \
        return new class_name;                                                                               \
    }                                                                                                        \
    J5_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, (wSchema), &class_name::CreateObject)             \
    static const CRuntimeClassRegistrar s_j5Register##class_name(&class_name::class##class_name);            \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                                     \
    {                                                                                                        \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                            \
        return ar;                                                                                           \
    }
