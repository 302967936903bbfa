#include "Platform/Mfc/mfc_coll_types.h"
#include "Platform/Mfc/mfc_file.h"
#include "Platform/Win/win_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::vector<DWORD> Values(const CDWordArray& a)
{
    return std::vector<DWORD>(a.GetData(), a.GetData() + a.GetSize());
}

TEST(CollArray, SizeGrowInsertRemove)
{
    CDWordArray a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.GetData(), nullptr);
    a.SetSize(3, 16);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{0, 0, 0}));  // new elements are zero
    EXPECT_EQ(a.Add(7), 3);
    a.SetAtGrow(6, 9);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{0, 0, 0, 7, 0, 0, 9}));
    a.InsertAt(1, 5, 2);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{0, 5, 5, 0, 0, 7, 0, 0, 9}));
    a.InsertAt(11, 1);  // past the end: grows first
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_EQ(a[11], 1u);
    a.RemoveAt(0, 9);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{0, 0, 1}));
    CDWordArray b;
    b.Add(4);
    b.Add(5);
    EXPECT_EQ(a.Append(b), 3);
    a.InsertAt(0, &b);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{4, 5, 0, 0, 1, 4, 5}));
    EXPECT_EQ(a.Append(a), 7);  // appending itself doubles it
    EXPECT_EQ(a.GetSize(), 14);
    a.Copy(b);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{4, 5}));
    a.ElementAt(0) = 8;
    a.SetAt(1, 9);
    EXPECT_EQ(a.GetAt(0) + a.GetAt(1), 17u);
    a.SetSize(0);
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CollArray, IndexesOutsideRaiseInvalidArgument)
{
    CStringArray a;
    a.Add(u"x");
    EXPECT_THROW((void)a[1], CInvalidArgException);
    EXPECT_THROW((void)a.GetAt(-1), CInvalidArgException);
    EXPECT_THROW(a.SetAt(3, u"y"), CInvalidArgException);
    EXPECT_THROW(a.RemoveAt(0, 2), CInvalidArgException);
    EXPECT_THROW(a.RemoveAt(-1), CInvalidArgException);
    EXPECT_THROW(a.InsertAt(-1, u"z"), CInvalidArgException);
    EXPECT_THROW(a.SetSize(-1), CInvalidArgException);
    EXPECT_THROW(a.InsertAt(0, static_cast<const CArray<CString, const CString&>*>(nullptr)),
                 CInvalidArgException);
    EXPECT_EQ(a.GetSize(), 1);
    // An element of the array itself can be added to it.
    a.Add(a[0]);
    a.SetAtGrow(5, a[0]);
    EXPECT_TRUE(a[5] == u"x");
}

TEST(CollArray, TemplateOfRecordsSerializesTheirBytes)
{
    struct SPoint {
        int32_t x;
        int32_t y;
    };
    CArray<SPoint> a;
    a.Add(SPoint{1, -1});
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        a.Serialize(ar);
    }
    EXPECT_EQ(f.GetLength(), 2u + 8u);
    f.SeekToBegin();
    CArray<SPoint> b;
    CArchive ar(&f, CArchive::load);
    b.Serialize(ar);
    ASSERT_EQ(b.GetSize(), 1);
    EXPECT_EQ(b[0].y, -1);
}

TEST(CollList, PositionsWalkBothWays)
{
    CStringList l;
    const POSITION pB = l.AddTail(u"b");
    l.AddHead(u"a");
    l.AddTail(u"d");
    l.InsertAfter(pB, u"c");
    l.InsertBefore(l.GetHeadPosition(), u"0");
    EXPECT_EQ(l.GetCount(), 5);
    std::u16string forward;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;)
        forward += l.GetNext(pos).View();
    EXPECT_EQ(forward, u"0abcd");
    std::u16string backward;
    for (POSITION pos = l.GetTailPosition(); pos != nullptr;)
        backward += l.GetPrev(pos).View();
    EXPECT_EQ(backward, u"dcba0");
    EXPECT_EQ(l.Find(u"c"), l.FindIndex(3));
    EXPECT_EQ(l.Find(u"a", l.Find(u"a")), nullptr);
    EXPECT_EQ(l.FindIndex(5), nullptr);
    l.RemoveAt(pB);
    EXPECT_TRUE(l.RemoveHead() == u"0");
    EXPECT_TRUE(l.RemoveTail() == u"d");
    EXPECT_TRUE(l.GetHead() == u"a");
    EXPECT_TRUE(l.GetTail() == u"c");
    l.SetAt(l.GetHeadPosition(), u"A");
    EXPECT_TRUE(l.GetAt(l.GetHeadPosition()) == u"A");
    CStringList copy(l);
    l.AddTail(&copy);
    l.AddHead(&l);  // a list can take itself
    EXPECT_EQ(l.GetCount(), 8);
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_THROW((void)l.GetHead(), CInvalidArgException);
    POSITION none = nullptr;
    EXPECT_THROW((void)l.GetNext(none), CInvalidArgException);
}

TEST(CollList, LongListsAreFreedWithoutRecursion)
{
    CPtrList l;
    for (int i = 0; i < 1000000; ++i)
        l.AddTail(static_cast<void*>(nullptr));
    EXPECT_EQ(l.GetCount(), 1000000);
}

TEST(CollMap, LookupSetRemoveAndWalk)
{
    CMapStringToString m;
    m.SetAt(u"one", u"1");
    m[u"two"] = u"2";
    m.SetAt(u"one", u"uno");
    EXPECT_EQ(m.GetCount(), 2);
    CString v;
    EXPECT_TRUE(m.Lookup(u"one", v));
    EXPECT_TRUE(v == u"uno");
    EXPECT_FALSE(m.Lookup(u"three", v));
    EXPECT_NE(m.PLookup(u"two"), nullptr);
    std::map<std::u16string, std::u16string> seen;
    for (POSITION pos = m.GetStartPosition(); pos != nullptr;) {
        CString key;
        CString value;
        m.GetNextAssoc(pos, key, value);
        seen[std::u16string(key.View())] = std::u16string(value.View());
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[u"two"], u"2");
    EXPECT_TRUE(m.RemoveKey(u"one"));
    EXPECT_FALSE(m.RemoveKey(u"one"));
    EXPECT_EQ(m.GetCount(), 1);

    CMapWordToPtr w;
    int x = 0;
    for (WORD k = 0; k < 1000; ++k)
        w.SetAt(k, &x);
    EXPECT_EQ(w.GetCount(), 1000);
    int n = 0;
    for (const auto* p = w.PGetFirstAssoc(); p != nullptr; p = w.PGetNextAssoc(p))
        ++n;
    EXPECT_EQ(n, 1000);
    void* pv = nullptr;
    EXPECT_TRUE(w.Lookup(999, pv));
    EXPECT_EQ(pv, &x);
    w.RemoveAll();
    EXPECT_EQ(w.GetStartPosition(), nullptr);
}

TEST(CollTypes, RuntimeClassesAreRegistered)
{
    EXPECT_EQ(CRuntimeClass::FromName("CStringArray"), RUNTIME_CLASS(CStringArray));
    EXPECT_EQ(CRuntimeClass::FromName(u"CDWordArray"), RUNTIME_CLASS(CDWordArray));
    CStringArray a;
    EXPECT_TRUE(a.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(a.IsSerializable());
    CPtrArray p;
    EXPECT_FALSE(p.IsSerializable());
    EXPECT_FALSE(p.IsKindOf(RUNTIME_CLASS(CStringArray)));
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CStringList)->CreateObject());
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CStringList)));
}

}  // namespace
