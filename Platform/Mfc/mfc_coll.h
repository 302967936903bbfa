#pragma once

// The collection templates: `CArray` (contiguous, indexed), `CList` (doubly linked, walked by
// `POSITION`) and `CMap` (hashed, walked by `POSITION`). Indexes and counts are `INT_PTR`; an
// index or position that names no element raises `CInvalidArgException`, never touching
// memory outside the collection.
//
// Archive forms: the count (`CArchive::WriteCount`), then the elements through
// `SerializeElements`, which writes strings in their string form, `CObject` pointers as
// object records, date types field by field and other plain values as their bytes; other
// types raise `CNotSupportedException` when stored. A class with another form provides `template <> void
// SerializeElements<T>(CArchive&, T*, INT_PTR)`. A read that fails empties the collection before the
// exception passes on.

#include "Platform/Mfc/mfc_archive.h"
#include "Platform/Mfc/mfc_datetime.h"
#include "Platform/Mfc/mfc_exception.h"
#include "Platform/Mfc/mfc_object.h"
#include "Platform/Mfc/mfc_string.h"
#include "Platform/Win/win_types.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

struct J5Position__ {};
using POSITION = J5Position__*;

// Elements are read from an archive in pieces of this many, so a damaged count can only make
// the reader allocate in step with the bytes it really finds.
inline constexpr INT_PTR kJ5SerializeChunk = 4096;

template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    if (nCount <= 0)
        return;
    if constexpr (std::is_same_v<TYPE, CString> || std::is_same_v<TYPE, CStringA>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else if constexpr (std::is_pointer_v<TYPE> &&
                         std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<TYPE>>>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar.WriteObject(pElements[i]);
            else
                pElements[i] = static_cast<TYPE>(ar.ReadObject(nullptr));
        }
    } else if constexpr (std::is_same_v<TYPE, COleDateTime> || std::is_same_v<TYPE, COleDateTimeSpan> ||
                         std::is_same_v<TYPE, CTime> || std::is_same_v<TYPE, CTimeSpan>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else if constexpr (std::is_trivially_copyable_v<TYPE> && !std::is_pointer_v<TYPE>) {
        const size_t nBytes = static_cast<size_t>(nCount) * sizeof(TYPE);
        if (ar.IsStoring()) {
            ar.Write(pElements, static_cast<UINT>(nBytes));
        } else if (ar.Read(pElements, static_cast<UINT>(nBytes)) != nBytes) {
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        }
    } else {
        // Plain pointers and classes without a form of their own have nothing to store.
        (void)pElements;
        AfxThrowNotSupportedException();
    }
}

// The bucket hash of a key; provide a specialization for other key types.
template <class ARG_KEY>
UINT HashKey(ARG_KEY key)
{
    using K = std::remove_cvref_t<ARG_KEY>;
    auto HashText = [](auto p, size_t n) {
        UINT nHash = 0;
        for (size_t i = 0; i < n; ++i)
            nHash = (nHash << 5) + nHash + static_cast<UINT>(p[i]);
        return nHash;
    };
    if constexpr (std::is_same_v<K, CString> || std::is_same_v<K, CStringA>) {
        return HashText(key.GetString(), static_cast<size_t>(key.GetLength()));
    } else if constexpr (std::is_same_v<K, const char16_t*> || std::is_same_v<K, char16_t*>) {
        return key == nullptr ? 0 : HashText(key, std::char_traits<char16_t>::length(key));
    } else if constexpr (std::is_same_v<K, const char*> || std::is_same_v<K, char*>) {
        return key == nullptr ? 0 : HashText(key, std::char_traits<char>::length(key));
    } else if constexpr (std::is_pointer_v<K>) {
        const auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
        return static_cast<UINT>((v * 0x9E3779B97F4A7C15ULL) >> 32);
    } else {
        static_assert(std::is_integral_v<K> || std::is_enum_v<K>,
                      "provide HashKey<ARG_KEY> for this key type");
        const auto v = static_cast<uint64_t>(key);
        return static_cast<UINT>((v * 0x9E3779B97F4A7C15ULL) >> 32);
    }
}

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
    static_assert(!std::is_same_v<TYPE, bool>, "use BOOL elements");

public:
    CArray() = default;
    CArray(const CArray& other) : CObject(), m_aData(other.m_aData), m_nGrowBy(other.m_nGrowBy) {}
    CArray& operator=(const CArray& other)
    {
        if (this != &other)
            m_aData = other.m_aData;
        return *this;
    }
    ~CArray() override = default;

    INT_PTR GetSize() const noexcept { return static_cast<INT_PTR>(m_aData.size()); }
    INT_PTR GetCount() const noexcept { return GetSize(); }
    BOOL IsEmpty() const noexcept { return m_aData.empty() ? TRUE : FALSE; }
    INT_PTR GetUpperBound() const noexcept { return GetSize() - 1; }

    // New elements are value-initialized (0 for numbers); `nGrowBy` -1 keeps the setting.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        LclReserve(nNewSize);
        m_aData.resize(static_cast<size_t>(nNewSize));
    }
    void FreeExtra() { m_aData.shrink_to_fit(); }
    void RemoveAll() noexcept { m_aData.clear(); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_aData[LclIndex(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_aData[LclIndex(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_aData[LclIndex(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }
    const TYPE* GetData() const noexcept { return m_aData.empty() ? nullptr : m_aData.data(); }
    TYPE* GetData() noexcept { return m_aData.empty() ? nullptr : m_aData.data(); }

    // Grows the array when the index is past its end.
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            AfxThrowInvalidArgException();
        if (nIndex >= GetSize()) {
            TYPE copy(newElement);  // the argument may live in this array
            SetSize(nIndex + 1);
            m_aData[static_cast<size_t>(nIndex)] = std::move(copy);
            return;
        }
        m_aData[static_cast<size_t>(nIndex)] = newElement;
    }
    // Index of the new element.
    INT_PTR Add(ARG_TYPE newElement)
    {
        TYPE copy(newElement);
        LclReserve(GetSize() + 1);
        m_aData.push_back(std::move(copy));
        return GetSize() - 1;
    }
    // Index of the first appended element.
    INT_PTR Append(const CArray& src)
    {
        const INT_PTR nOld = GetSize();
        if (&src == this) {
            std::vector<TYPE> copy(m_aData);
            m_aData.insert(m_aData.end(), copy.begin(), copy.end());
        } else {
            LclReserve(nOld + src.GetSize());
            m_aData.insert(m_aData.end(), src.m_aData.begin(), src.m_aData.end());
        }
        return nOld;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            m_aData = src.m_aData;
    }

    // Past the end: the array grows to reach `nIndex` first.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0)
            AfxThrowInvalidArgException();
        TYPE copy(newElement);
        if (nIndex >= GetSize())
            SetSize(nIndex);
        LclReserve(GetSize() + nCount);
        m_aData.insert(m_aData.begin() + nIndex, static_cast<size_t>(nCount), copy);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (pNewArray == nullptr || nStartIndex < 0)
            AfxThrowInvalidArgException();
        if (pNewArray->IsEmpty())
            return;
        std::vector<TYPE> copy(pNewArray->m_aData);
        if (nStartIndex >= GetSize())
            SetSize(nStartIndex);
        m_aData.insert(m_aData.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0 || nIndex > GetSize() - nCount)
            AfxThrowInvalidArgException();
        m_aData.erase(m_aData.begin() + nIndex, m_aData.begin() + nIndex + nCount);
    }

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
            SerializeElements<TYPE>(ar, GetData(), GetSize());
            return;
        }
        RemoveAll();
        try {
            const auto nCount = static_cast<INT_PTR>(ar.ReadCount());
            for (INT_PTR nDone = 0; nDone < nCount;) {
                const INT_PTR n = std::min(kJ5SerializeChunk, nCount - nDone);
                SetSize(nDone + n);
                SerializeElements<TYPE>(ar, GetData() + nDone, n);
                nDone += n;
            }
        } catch (...) {
            RemoveAll();
            throw;
        }
    }

protected:
    size_t LclIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<size_t>(nIndex);
    }
    // Growth in steps of the grow-by setting (default: an eighth of the size, 4 to 1024).
    void LclReserve(INT_PTR nNeeded)
    {
        if (static_cast<size_t>(nNeeded) <= m_aData.capacity())
            return;
        INT_PTR nGrowBy = m_nGrowBy;
        if (nGrowBy <= 0)
            nGrowBy = std::clamp<INT_PTR>(GetSize() / 8, 4, 1024);
        m_aData.reserve(static_cast<size_t>(std::max(nNeeded, GetSize() + nGrowBy)));
    }

    std::vector<TYPE> m_aData;
    INT_PTR m_nGrowBy = -1;
};

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct CNode {
        std::unique_ptr<CNode> pNext;
        CNode* pPrev = nullptr;
        TYPE data;
        explicit CNode(ARG_TYPE value) : data(value) {}
    };

public:
    explicit CList(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    CList(const CList& other) : CObject(), m_nBlockSize(other.m_nBlockSize) { LclAppend(other); }
    CList& operator=(const CList& other)
    {
        if (this != &other) {
            RemoveAll();
            LclAppend(other);
        }
        return *this;
    }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const noexcept { return m_nCount; }
    INT_PTR GetSize() const noexcept { return m_nCount; }
    BOOL IsEmpty() const noexcept { return m_nCount == 0 ? TRUE : FALSE; }

    TYPE& GetHead() { return LclNonEmpty(m_pHead.get())->data; }
    const TYPE& GetHead() const { return LclNonEmpty(m_pHead.get())->data; }
    TYPE& GetTail() { return LclNonEmpty(m_pTail)->data; }
    const TYPE& GetTail() const { return LclNonEmpty(m_pTail)->data; }

    TYPE RemoveHead()
    {
        CNode* p = LclNonEmpty(m_pHead.get());
        TYPE value = std::move(p->data);
        RemoveAt(Pos(p));
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* p = LclNonEmpty(m_pTail);
        TYPE value = std::move(p->data);
        RemoveAt(Pos(p));
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return LclInsertBefore(m_pHead.get(), newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return LclInsertBefore(nullptr, newElement); }
    void AddHead(CList* pNewList)
    {
        if (pNewList == nullptr)
            AfxThrowInvalidArgException();
        const CList copy(*pNewList);
        for (CNode* p = copy.m_pTail; p != nullptr; p = p->pPrev)
            (void)AddHead(p->data);
    }
    void AddTail(CList* pNewList)
    {
        if (pNewList == nullptr)
            AfxThrowInvalidArgException();
        LclAppend(CList(*pNewList));
    }

    // Iterative, so that a long list cannot exhaust the stack.
    void RemoveAll() noexcept
    {
        std::unique_ptr<CNode> p = std::move(m_pHead);
        while (p)
            p = std::move(p->pNext);
        m_pTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const noexcept { return Pos(m_pHead.get()); }
    POSITION GetTailPosition() const noexcept { return Pos(m_pTail); }
    // The element at `rPosition`, which then moves on (null after the last).
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* p = LclNode(rPosition);
        rPosition = Pos(p->pNext.get());
        return p->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* p = LclNode(rPosition);
        rPosition = Pos(p->pNext.get());
        return p->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* p = LclNode(rPosition);
        rPosition = Pos(p->pPrev);
        return p->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* p = LclNode(rPosition);
        rPosition = Pos(p->pPrev);
        return p->data;
    }
    TYPE& GetAt(POSITION position) { return LclNode(position)->data; }
    const TYPE& GetAt(POSITION position) const { return LclNode(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { LclNode(pos)->data = newElement; }
    void RemoveAt(POSITION position)
    {
        CNode* p = LclNode(position);
        CNode* pPrev = p->pPrev;
        std::unique_ptr<CNode>& owner = pPrev != nullptr ? pPrev->pNext : m_pHead;
        std::unique_ptr<CNode> removed = std::move(owner);
        owner = std::move(removed->pNext);
        if (owner)
            owner->pPrev = pPrev;
        else
            m_pTail = pPrev;
        --m_nCount;
    }
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddHead(newElement);
        return LclInsertBefore(LclNode(position), newElement);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddTail(newElement);
        return LclInsertBefore(LclNode(position)->pNext.get(), newElement);
    }

    // First element equal to `searchValue` after `startAfter` (null: from the head).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        CNode* p = startAfter == nullptr ? m_pHead.get() : LclNode(startAfter)->pNext.get();
        for (; p != nullptr; p = p->pNext.get())
            if (p->data == searchValue)
                return Pos(p);
        return nullptr;
    }
    // Null outside 0..count-1.
    POSITION FindIndex(INT_PTR nIndex) const noexcept
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* p = m_pHead.get();
        while (nIndex-- > 0)
            p = p->pNext.get();
        return Pos(p);
    }

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (CNode* p = m_pHead.get(); p != nullptr; p = p->pNext.get())
                SerializeElements<TYPE>(ar, &p->data, 1);
            return;
        }
        RemoveAll();
        try {
            const DWORD_PTR nCount = ar.ReadCount();
            for (DWORD_PTR i = 0; i < nCount; ++i) {
                TYPE value{};
                SerializeElements<TYPE>(ar, &value, 1);
                (void)AddTail(value);
            }
        } catch (...) {
            RemoveAll();
            throw;
        }
    }

protected:
    static POSITION Pos(const CNode* p) noexcept { return reinterpret_cast<POSITION>(const_cast<CNode*>(p)); }
    static CNode* LclNode(POSITION pos)
    {
        if (pos == nullptr)
            AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(pos);
    }
    static CNode* LclNonEmpty(CNode* p)
    {
        if (p == nullptr)
            AfxThrowInvalidArgException();
        return p;
    }
    POSITION LclInsertBefore(CNode* pNext, ARG_TYPE newElement)
    {
        auto pNode = std::make_unique<CNode>(newElement);
        CNode* pRaw = pNode.get();
        CNode* pPrev = pNext != nullptr ? pNext->pPrev : m_pTail;
        std::unique_ptr<CNode>& owner = pPrev != nullptr ? pPrev->pNext : m_pHead;
        pNode->pNext = std::move(owner);
        pNode->pPrev = pPrev;
        owner = std::move(pNode);
        if (pNext != nullptr)
            pNext->pPrev = pRaw;
        else
            m_pTail = pRaw;
        ++m_nCount;
        return Pos(pRaw);
    }
    void LclAppend(const CList& other)
    {
        for (CNode* p = other.m_pHead.get(); p != nullptr; p = p->pNext.get())
            (void)AddTail(p->data);
    }

    std::unique_ptr<CNode> m_pHead;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
    INT_PTR m_nBlockSize = 10;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    class CPair {
    public:
        const KEY key;
        VALUE value;

    protected:
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

private:
    class CAssoc : public CPair {
    public:
        CAssoc(ARG_KEY keyval, UINT nHash) : CPair(keyval), nHashValue(nHash) {}
        std::unique_ptr<CAssoc> pNext;
        UINT nHashValue;
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    CMap(const CMap& other) : CObject(), m_nHashTableSize(other.m_nHashTableSize) { LclCopyFrom(other); }
    CMap& operator=(const CMap& other)
    {
        if (this != &other) {
            RemoveAll();
            LclCopyFrom(other);
        }
        return *this;
    }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const noexcept { return m_nCount; }
    INT_PTR GetSize() const noexcept { return m_nCount; }
    BOOL IsEmpty() const noexcept { return m_nCount == 0 ? TRUE : FALSE; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        const CAssoc* p = LclFind(key);
        if (p == nullptr)
            return FALSE;
        rValue = p->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const { return LclFind(key); }
    CPair* PLookup(ARG_KEY key) { return LclFind(key); }
    // The value of `key`, added (value-initialized) when missing.
    VALUE& operator[](ARG_KEY key)
    {
        if (CAssoc* p = LclFind(key))
            return p->value;
        if (m_aBuckets.empty())
            InitHashTable(m_nHashTableSize);
        const UINT nHash = HashKey<ARG_KEY>(key);
        auto pNew = std::make_unique<CAssoc>(key, nHash);
        CAssoc* pRaw = pNew.get();
        std::unique_ptr<CAssoc>& head = m_aBuckets[nHash % m_aBuckets.size()];
        pNew->pNext = std::move(head);
        head = std::move(pNew);
        ++m_nCount;
        return pRaw->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_aBuckets.empty())
            return FALSE;
        std::unique_ptr<CAssoc>* pLink = &m_aBuckets[HashKey<ARG_KEY>(key) % m_aBuckets.size()];
        while (*pLink) {
            if ((*pLink)->key == key) {
                std::unique_ptr<CAssoc> removed = std::move(*pLink);
                *pLink = std::move(removed->pNext);
                --m_nCount;
                return TRUE;
            }
            pLink = &(*pLink)->pNext;
        }
        return FALSE;
    }
    void RemoveAll() noexcept
    {
        for (auto& head : m_aBuckets) {
            std::unique_ptr<CAssoc> p = std::move(head);
            while (p)
                p = std::move(p->pNext);
        }
        m_aBuckets.clear();
        m_nCount = 0;
    }

    // Bucket by bucket, newest first within a bucket; null when empty.
    POSITION GetStartPosition() const noexcept { return m_nCount == 0 ? nullptr : Pos(LclFirstFrom(0)); }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        if (rNextPosition == nullptr)
            AfxThrowInvalidArgException();
        const CAssoc* p = reinterpret_cast<const CAssoc*>(rNextPosition);
        rKey = p->key;
        rValue = p->value;
        rNextPosition = Pos(LclNext(p));
    }
    const CPair* PGetFirstAssoc() const noexcept { return m_nCount == 0 ? nullptr : LclFirstFrom(0); }
    CPair* PGetFirstAssoc() noexcept { return m_nCount == 0 ? nullptr : LclFirstFrom(0); }
    const CPair* PGetNextAssoc(const CPair* pAssoc) const
    {
        return LclNext(static_cast<const CAssoc*>(pAssoc));
    }
    CPair* PGetNextAssoc(const CPair* pAssoc) { return LclNext(static_cast<const CAssoc*>(pAssoc)); }

    UINT GetHashTableSize() const noexcept { return m_nHashTableSize; }
    // Sets the bucket count for an empty map (ignored once the map holds entries).
    void InitHashTable(UINT nHashSize, BOOL /*bAllocNow*/ = TRUE)
    {
        if (m_nCount != 0 || nHashSize == 0)
            return;
        m_nHashTableSize = nHashSize;
        m_aBuckets.clear();
        m_aBuckets.resize(nHashSize);
    }

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (const CAssoc* p = LclFirstFrom(0); p != nullptr; p = LclNext(p)) {
                KEY key(p->key);
                VALUE value(p->value);
                SerializeElements<KEY>(ar, &key, 1);
                SerializeElements<VALUE>(ar, &value, 1);
            }
            return;
        }
        RemoveAll();
        try {
            const DWORD_PTR nCount = ar.ReadCount();
            for (DWORD_PTR i = 0; i < nCount; ++i) {
                KEY key{};
                VALUE value{};
                SerializeElements<KEY>(ar, &key, 1);
                SerializeElements<VALUE>(ar, &value, 1);
                SetAt(key, value);
            }
        } catch (...) {
            RemoveAll();
            throw;
        }
    }

private:
    static POSITION Pos(const CAssoc* p) noexcept
    {
        return reinterpret_cast<POSITION>(const_cast<CAssoc*>(p));
    }
    CAssoc* LclFind(ARG_KEY key) const
    {
        if (m_aBuckets.empty())
            return nullptr;
        for (CAssoc* p = m_aBuckets[HashKey<ARG_KEY>(key) % m_aBuckets.size()].get(); p != nullptr;
             p = p->pNext.get())
            if (p->key == key)
                return p;
        return nullptr;
    }
    CAssoc* LclFirstFrom(size_t iBucket) const noexcept
    {
        for (; iBucket < m_aBuckets.size(); ++iBucket)
            if (m_aBuckets[iBucket])
                return m_aBuckets[iBucket].get();
        return nullptr;
    }
    CAssoc* LclNext(const CAssoc* p) const noexcept
    {
        if (p->pNext)
            return p->pNext.get();
        return LclFirstFrom(p->nHashValue % m_aBuckets.size() + 1);
    }
    void LclCopyFrom(const CMap& other)
    {
        for (const CAssoc* p = other.m_nCount > 0 ? other.LclFirstFrom(0) : nullptr; p != nullptr;
             p = other.LclNext(p))
            (*this)[p->key] = p->value;
    }

    std::vector<std::unique_ptr<CAssoc>> m_aBuckets;
    INT_PTR m_nCount = 0;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nBlockSize = 10;
};
