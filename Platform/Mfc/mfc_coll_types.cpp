#include "Platform/Mfc/mfc_coll_types.h"

namespace {

// Little-endian elements of a value array, read in pieces so that a damaged count cannot
// allocate more than the archive holds.
template <typename TArray, typename TValue>
void SerializeValues(CArchive& ar, TArray& a)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(a.GetSize()));
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            ar << static_cast<TValue>(a[i]);
        return;
    }
    a.RemoveAll();
    try {
        const DWORD_PTR nCount = ar.ReadCount();
        for (DWORD_PTR i = 0; i < nCount; ++i) {
            TValue v{};
            ar >> v;
            (void)a.Add(v);
        }
    } catch (...) {
        a.RemoveAll();
        throw;
    }
}

}  // namespace

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CUIntArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)

void CByteArray::Serialize(CArchive& ar)
{
    SerializeValues<CByteArray, BYTE>(ar, *this);
}

void CWordArray::Serialize(CArchive& ar)
{
    SerializeValues<CWordArray, WORD>(ar, *this);
}

void CDWordArray::Serialize(CArchive& ar)
{
    SerializeValues<CDWordArray, DWORD>(ar, *this);
}

void CUIntArray::Serialize(CArchive& ar)
{
    SerializeValues<CUIntArray, UINT>(ar, *this);
}

void CStringArray::Serialize(CArchive& ar)
{
    SerializeValues<CStringArray, CString>(ar, *this);
}

void CObArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (INT_PTR i = 0; i < GetSize(); ++i)
            ar.WriteObject(m_aData[static_cast<size_t>(i)]);
        return;
    }
    RemoveAll();
    const DWORD_PTR nCount = ar.ReadCount();
    for (DWORD_PTR i = 0; i < nCount; ++i)
        (void)Add(ar.ReadObject(nullptr));
}

void CObList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
        for (POSITION pos = GetHeadPosition(); pos != nullptr;)
            ar.WriteObject(GetNext(pos));
        return;
    }
    RemoveAll();
    const DWORD_PTR nCount = ar.ReadCount();
    for (DWORD_PTR i = 0; i < nCount; ++i)
        (void)AddTail(ar.ReadObject(nullptr));
}

void CStringList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
        for (POSITION pos = GetHeadPosition(); pos != nullptr;)
            ar << GetNext(pos);
        return;
    }
    RemoveAll();
    try {
        const DWORD_PTR nCount = ar.ReadCount();
        for (DWORD_PTR i = 0; i < nCount; ++i) {
            CString str;
            ar >> str;
            (void)AddTail(str);
        }
    } catch (...) {
        RemoveAll();
        throw;
    }
}
