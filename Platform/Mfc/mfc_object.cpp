#include "Platform/Mfc/mfc_object.h"

#include "Platform/Mfc/mfc_archive.h"
#include "Platform/Win/win_text.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Registered classes, newest first, so a class registered again by a later library wins.
// Guarded by its mutex: libraries may be loaded from any thread.
struct CClassRegistry {
    std::mutex mtx;
    std::vector<CRuntimeClass*> aClasses;
};

CClassRegistry& Registry()
{
    static CClassRegistry s_registry;
    return s_registry;
}

// Longest class name an archive may name; longer records are damaged.
constexpr WORD kMaxClassName = 64;

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int32_t>(sizeof(CObject)), 0xFFFFU, nullptr,
                                       nullptr};

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (pBaseClass == nullptr)
        return FALSE;
    for (const CRuntimeClass* p = this; p != nullptr; p = p->GetBaseClass())
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    CClassRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mtx);
    for (auto it = reg.aClasses.rbegin(); it != reg.aClasses.rend(); ++it)
        if (std::strcmp((*it)->m_lpszClassName, lpszClassName) == 0)
            return *it;
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    return FromName(plat_win::Utf16ToUtf8(lpszClassName).c_str());
}

void CRuntimeClass::Store(CArchive& ar) const
{
    const auto nLen = static_cast<WORD>(std::strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema & ~VERSIONABLE_SCHEMA);
    ar << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema;
    ar >> nLen;
    if (pwSchemaNum != nullptr)
        *pwSchemaNum = wSchema;
    if (nLen >= kMaxClassName)
        return nullptr;
    char szName[kMaxClassName + 1] = {};
    if (ar.Read(szName, nLen) != nLen)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    szName[nLen] = 0;
    if (std::strlen(szName) != nLen)
        return nullptr;  // a name with a NUL inside names no class
    return FromName(static_cast<LPCSTR>(szName));
}

CRuntimeClassRegistrar::CRuntimeClassRegistrar(CRuntimeClass* pClass) : m_pClass(pClass)
{
    CClassRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mtx);
    reg.aClasses.push_back(pClass);
}

CRuntimeClassRegistrar::~CRuntimeClassRegistrar()
{
    CClassRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mtx);
    const auto it = std::find(reg.aClasses.rbegin(), reg.aClasses.rend(), m_pClass);
    if (it != reg.aClasses.rend())
        reg.aClasses.erase(std::next(it).base());
}

CObject::~CObject() = default;

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &CObject::classCObject;
}

CRuntimeClass* CObject::GetThisClass()
{
    return &CObject::classCObject;
}

void CObject::Serialize(CArchive& /*ar*/) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& /*dc*/) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFFU ? TRUE : FALSE;
}
