#include "mfc_test_objects.h"
#include "support/bytes.h"

#include "Platform/Mfc/mfc_archive.h"
#include "Platform/Mfc/mfc_coll_types.h"
#include "Platform/Mfc/mfc_file.h"
#include "Platform/Win/win_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using j5_test::Bytes;

Bytes Fixture(const std::string& name)
{
    return j5_test::HexFile(std::string(J5_TEST_DATA_DIR) + "/" + name);
}

Bytes Store(const std::function<void(CArchive&)>& fn)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    fn(ar);
    ar.Close();
    Bytes out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    (void)file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& fn)
{
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    fn(ar);
}

// Expects `fn` to fail with an archive exception of `cause`.
::testing::AssertionResult ThrowsArchive(const std::function<void()>& fn, int cause)
{
    try {
        fn();
    } catch (const CArchiveException& e) {
        if (e.m_cause == cause)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cause " << CArchiveException::GetCauseName(e.m_cause);
    }
    return ::testing::AssertionFailure() << "no exception";
}

std::u16string Pattern16(size_t n)
{
    std::u16string s(n, u'\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char16_t>(u'A' + i % 26);
    return s;
}

std::string Pattern8(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i % 26);
    return s;
}

Bytes Le16(const std::u16string& s)
{
    Bytes b;
    for (char16_t c : s) {
        b.push_back(static_cast<uint8_t>(c & 0xFF));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
}

struct WideStringCase {
    const char* name;
    const char* file;
    size_t nUnits;         // pattern units following the fixture (0: the fixture is complete)
    const char16_t* text;  // the whole text when the fixture is complete
    bool bWritten;         // our writer produces this form (else it is accepted on reading only)
};

class ArchiveWideString : public ::testing::TestWithParam<WideStringCase> {
protected:
    Bytes Expected() const
    {
        Bytes b = Fixture(GetParam().file);
        if (GetParam().nUnits > 0) {
            const Bytes body = Le16(Pattern16(GetParam().nUnits));
            b.insert(b.end(), body.begin(), body.end());
        }
        return b;
    }
    std::u16string Text() const
    {
        return GetParam().nUnits > 0 ? Pattern16(GetParam().nUnits) : std::u16string(GetParam().text);
    }
};

// Forms accepted on reading only are never written: the writer takes the canonical form.
TEST_P(ArchiveWideString, WritesTheExactForm)
{
    const CString str{std::u16string_view(Text())};
    const Bytes written = Store([&](CArchive& ar) { ar << str; });
    if (GetParam().bWritten) {
        EXPECT_TRUE(j5_test::SameBytes(Expected(), written));
    } else {
        EXPECT_NE(written, Expected());
        CString back;
        Load(written, [&](CArchive& ar) { ar >> back; });
        EXPECT_TRUE(back == str);
    }
}

TEST_P(ArchiveWideString, ReadsBackTheText)
{
    CString str(u"old");
    Load(Expected(), [&](CArchive& ar) { ar >> str; });
    EXPECT_TRUE(str.View() == Text());
}

TEST_P(ArchiveWideString, TruncationRaisesEndOfFileAndEmpties)
{
    const Bytes full = Expected();
    // Every cut inside the header, and a few inside the text (all cuts of a long text read
    // the same code path).
    const size_t nHead = full.size() - 2 * GetParam().nUnits;
    for (size_t n : {size_t{0}, nHead / 2, nHead - 1, nHead, nHead + 1, full.size() - 1}) {
        if (n >= full.size())
            continue;
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        CString str(u"old");
        EXPECT_TRUE(
            ThrowsArchive([&] { Load(cut, [&](CArchive& ar) { ar >> str; }); }, CArchiveException::endOfFile))
            << "cut at " << n;
        EXPECT_TRUE(str.IsEmpty()) << "cut at " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ArchiveWideString,
    ::testing::Values(WideStringCase{"Empty", "str_wide_0.hex", 0, u"", true},
                      WideStringCase{"One", "str_wide_1.hex", 0, u"語", true},
                      WideStringCase{"Len254", "str_wide_254_head.hex", 254, nullptr, true},
                      WideStringCase{"Len255", "str_wide_255_head.hex", 255, nullptr, true},
                      WideStringCase{"Len65534", "str_wide_65534_head.hex", 65534, nullptr, true},
                      WideStringCase{"Len65535", "str_wide_65535_head.hex", 65535, nullptr, true},
                      WideStringCase{"Len65534In16Bits", "str_wide_fffe16_head.hex", 65534, nullptr, false},
                      WideStringCase{"Length64Bits", "str_wide_64bit.hex", 0, u"abc", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct NarrowStringCase {
    const char* name;
    const char* file;
    size_t nBytes;        // pattern bytes following the fixture (0: complete)
    const char* pszUtf8;  // the text as UTF-8 when complete
};

class ArchiveNarrowString : public ::testing::TestWithParam<NarrowStringCase> {
protected:
    Bytes Expected() const
    {
        Bytes b = Fixture(GetParam().file);
        const std::string body = Pattern8(GetParam().nBytes);
        b.insert(b.end(), body.begin(), body.end());
        return b;
    }
    std::string Utf8() const
    {
        return GetParam().nBytes > 0 ? Pattern8(GetParam().nBytes) : std::string(GetParam().pszUtf8);
    }
};

TEST_P(ArchiveNarrowString, CStringAWritesTheUntaggedForm)
{
    const CStringA str(CString(std::u16string_view(plat_win::Utf8ToUtf16(Utf8()))));
    EXPECT_TRUE(j5_test::SameBytes(Expected(), Store([&](CArchive& ar) { ar << str; })));
}

TEST_P(ArchiveNarrowString, CStringReadsItThroughTheCodePage)
{
    CString str(u"old");
    Load(Expected(), [&](CArchive& ar) { ar >> str; });
    EXPECT_EQ(plat_win::Utf16ToUtf8(str.View()), Utf8());
}

TEST_P(ArchiveNarrowString, TruncationRaisesEndOfFileAndEmpties)
{
    const Bytes full = Expected();
    // Every cut of the header and the first bytes of the text; the rest of a long text reads
    // through the same path, so its last cut stands for it.
    for (size_t n = 0; n < full.size(); n = (n < 16 ? n + 1 : std::max(n + 1, full.size() - 1))) {
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        cut.shrink_to_fit();
        CStringA str("old");
        EXPECT_TRUE(
            ThrowsArchive([&] { Load(cut, [&](CArchive& ar) { ar >> str; }); }, CArchiveException::endOfFile))
            << "cut at " << n;
        EXPECT_TRUE(str.IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ArchiveNarrowString,
                         ::testing::Values(NarrowStringCase{"Empty", "str_ansi_0.hex", 0, ""},
                                           NarrowStringCase{"Cp932", "str_ansi_cp932.hex", 0, "日本語ABC"},
                                           NarrowStringCase{"Len255", "str_ansi_255_head.hex", 255, nullptr},
                                           NarrowStringCase{"Len65535", "str_ansi_65535_head.hex", 65535,
                                                            nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveCount, FormsAtTheBoundaries)
{
    const Bytes expected = Fixture("counts.hex");
    EXPECT_TRUE(j5_test::SameBytes(expected, Store([](CArchive& ar) {
                                       ar.WriteCount(0);
                                       ar.WriteCount(0xFFFE);
                                       ar.WriteCount(0xFFFF);
                                       ar.WriteCount(0x10000);
                                   })));
    Load(expected, [](CArchive& ar) {
        EXPECT_EQ(ar.ReadCount(), 0u);
        EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
        EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
        EXPECT_EQ(ar.ReadCount(), 0x10000u);
    });
    j5_test::ForEachTruncation(expected, [](const Bytes& cut, size_t n) {
        EXPECT_TRUE(ThrowsArchive(
            [&] {
                Load(cut, [](CArchive& ar) {
                    for (int i = 0; i < 4; ++i)
                        (void)ar.ReadCount();
                });
            },
            CArchiveException::endOfFile))
            << "cut at " << n;
    });
}

TEST(ArchiveValues, EveryWidthLittleEndian)
{
    const Bytes expected = Fixture("values.hex");
    EXPECT_TRUE(j5_test::SameBytes(expected, Store([](CArchive& ar) {
                                       ar << BYTE{0x12} << WORD{0x3456} << DWORD{0x789ABCDE} << LONG{-2}
                                          << int{7} << UINT{0xFFFFFFFF} << SHORT{-1} << u'語' << 1.5f << -2.5
                                          << LONGLONG{-3} << ULONGLONG{0x0102030405060708} << true << false;
                                   })));
    auto ReadAll = [](CArchive& ar) {
        BYTE by = 0;
        WORD w = 0;
        DWORD dw = 0;
        LONG l = 0;
        int i = 0;
        UINT u = 0;
        SHORT sh = 0;
        char16_t ch = 0;
        float f = 0;
        double d = 0;
        LONGLONG ll = 0;
        ULONGLONG ull = 0;
        bool b1 = false;
        bool b2 = true;
        ar >> by >> w >> dw >> l >> i >> u >> sh >> ch >> f >> d >> ll >> ull >> b1 >> b2;
        EXPECT_EQ(by, 0x12);
        EXPECT_EQ(w, 0x3456);
        EXPECT_EQ(dw, 0x789ABCDEu);
        EXPECT_EQ(l, -2);
        EXPECT_EQ(i, 7);
        EXPECT_EQ(u, 0xFFFFFFFFu);
        EXPECT_EQ(sh, -1);
        EXPECT_EQ(ch, u'語');
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, -2.5);
        EXPECT_EQ(ll, -3);
        EXPECT_EQ(ull, 0x0102030405060708ULL);
        EXPECT_TRUE(b1);
        EXPECT_FALSE(b2);
    };
    Load(expected, ReadAll);
    j5_test::ForEachTruncation(expected, [&](const Bytes& cut, size_t n) {
        EXPECT_TRUE(ThrowsArchive([&] { Load(cut, ReadAll); }, CArchiveException::endOfFile))
            << "cut at " << n;
    });
}

TEST(ArchiveValues, WrongDirectionRaisesReadOnlyOrWriteOnly)
{
    const Bytes bytes = Fixture("values.hex");
    EXPECT_TRUE(ThrowsArchive([&] { Load(bytes, [](CArchive& ar) { ar << LONG{1}; }); },
                              CArchiveException::readOnly));
    EXPECT_TRUE(ThrowsArchive(
        [&] {
            (void)Store([](CArchive& ar) {
                LONG l = 0;
                ar >> l;
            });
        },
        CArchiveException::writeOnly));
}

TEST(ArchiveObjects, ClassesAndObjectsShareOneCounter)
{
    const Bytes expected = Fixture("objects_shared_counter.hex");
    CTestX a(0x11);
    CTestY b(0x22);
    CTestX c(0x33);
    EXPECT_TRUE(j5_test::SameBytes(expected, Store([&](CArchive& ar) { ar << &a << &b << &c << &a; })));

    Load(expected, [](CArchive& ar) {
        CTestX* pA = nullptr;
        CTestY* pB = nullptr;
        CTestX* pC = nullptr;
        CTestX* pA2 = nullptr;
        ar >> pA >> pB >> pC >> pA2;
        std::unique_ptr<CTestX> ownA(pA);
        std::unique_ptr<CTestY> ownB(pB);
        std::unique_ptr<CTestX> ownC(pC);
        EXPECT_EQ(pA->m_n, 0x11);
        EXPECT_EQ(pB->m_n, 0x22);
        EXPECT_EQ(pB->m_nSchemaSeen, 2u);
        EXPECT_EQ(pC->m_n, 0x33);
        EXPECT_EQ(pA2, pA);  // the back-reference is the same object
    });
}

TEST(ArchiveObjects, TruncationLeavesNoObjectBehind)
{
    const int nLiveBefore = CTestX::s_nLive;
    j5_test::ForEachTruncation(Fixture("objects_shared_counter.hex"), [&](const Bytes& cut, size_t n) {
        std::vector<std::unique_ptr<CObject>> owned;
        EXPECT_TRUE(ThrowsArchive(
            [&] {
                Load(cut, [&](CArchive& ar) {
                    for (int i = 0; i < 3; ++i)
                        owned.emplace_back(ar.ReadObject(nullptr));
                    (void)ar.ReadObject(nullptr);  // A again: owned above
                });
            },
            CArchiveException::endOfFile))
            << "cut at " << n;
        owned.clear();
        EXPECT_EQ(CTestX::s_nLive, nLiveBefore) << "cut at " << n;
    });
}

TEST(ArchiveObjects, NullObjectIsTagZero)
{
    const Bytes bytes = Store([](CArchive& ar) { ar << static_cast<const CObject*>(nullptr); });
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("00 00"), bytes));
    Load(bytes, [](CArchive& ar) {
        CTestX* p = reinterpret_cast<CTestX*>(uintptr_t{1});
        ar >> p;
        EXPECT_EQ(p, nullptr);
    });
}

// From index 0x7FFF on, references take the big form: 7FFF then 32 bits (bit 31 for classes).
TEST(ArchiveObjects, BigIndexForm)
{
    std::vector<std::unique_ptr<CTestX>> xs;
    for (int i = 0; i < 0x7FFF; ++i)
        xs.push_back(std::make_unique<CTestX>(i));  // class CTestX 1, objects 2 .. 0x8000
    CTestY y1(1);
    CTestY y2(2);
    const Bytes bytes = Store([&](CArchive& ar) {
        for (const auto& p : xs)
            ar << p.get();
        ar << &y1;          // new class CTestY: index 0x8001; y1 0x8002
        ar << &y2;          // class reference in big form, y2 0x8003
        ar << xs[0].get();  // object 2: small form
        ar << &y1;          // object 0x8002: big form
    });
    // 12 bytes of class record and 4 per X object, 0x7FFE further X objects of 2 + 4 bytes.
    const size_t iY = 2 + 2 + 2 + 6 + 4 + (0x7FFE) * 6;
    const Bytes tail(bytes.begin() + static_cast<std::ptrdiff_t>(iY), bytes.end());
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("ff ff 02 00 06 00 43 54 65 73 74 59  01 00 00 00"
                                                     "ff 7f 01 80 00 80  02 00 00 00"
                                                     "02 00"
                                                     "ff 7f 02 80 00 00"),
                                   tail));
    Load(bytes, [&](CArchive& ar) {
        std::vector<std::unique_ptr<CObject>> owned;
        for (int i = 0; i < 0x7FFF; ++i)
            owned.emplace_back(ar.ReadObject(RUNTIME_CLASS(CTestX)));
        CTestY* pY1 = nullptr;
        CTestY* pY2 = nullptr;
        ar >> pY1 >> pY2;
        owned.emplace_back(pY1);
        owned.emplace_back(pY2);
        EXPECT_EQ(pY2->m_n, 2);
        EXPECT_EQ(ar.ReadObject(nullptr), owned[0].get());
        EXPECT_EQ(ar.ReadObject(nullptr), pY1);
    });
}

TEST(ArchiveObjects, VersionableSchemaTellsTheStoredNumber)
{
    // CTestY is versionable with schema 2; a record of schema 1 is read and reported.
    const Bytes bytes = j5_test::HexBytes("ff ff 01 00 06 00 43 54 65 73 74 59  05 00 00 00");
    Load(bytes, [](CArchive& ar) {
        std::unique_ptr<CObject> p(ar.ReadObject(RUNTIME_CLASS(CTestY)));
        EXPECT_EQ(static_cast<CTestY*>(p.get())->m_nSchemaSeen, 1u);
    });
}

struct BadRecordCase {
    const char* name;
    const char* hex;
    int cause;
};

class ArchiveBadRecord : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(ArchiveBadRecord, IsRefusedWithItsCause)
{
    const Bytes bytes = j5_test::HexBytes(GetParam().hex);
    const int nLiveBefore = CTestX::s_nLive;
    EXPECT_TRUE(ThrowsArchive(
        [&] {
            Load(bytes, [](CArchive& ar) {
                std::unique_ptr<CObject> a(ar.ReadObject(RUNTIME_CLASS(CTestX)));
                std::unique_ptr<CObject> b(ar.ReadObject(RUNTIME_CLASS(CTestX)));
            });
        },
        GetParam().cause));
    EXPECT_EQ(CTestX::s_nLive, nLiveBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveBadRecord,
    ::testing::Values(
        BadRecordCase{"UnknownClass", "ff ff 01 00 06 00 43 4e 6f 6e 65 58", CArchiveException::badClass},
        BadRecordCase{"SchemaMismatch", "ff ff 02 00 06 00 43 54 65 73 74 58 00 00 00 00",
                      CArchiveException::badSchema},
        BadRecordCase{"OtherClassThanAsked", "ff ff 02 00 06 00 43 54 65 73 74 59 00 00 00 00",
                      CArchiveException::badClass},
        BadRecordCase{"ObjectIndexPastTheMap", "05 00", CArchiveException::badIndex},
        BadRecordCase{"ClassIndexPastTheMap", "03 80", CArchiveException::badIndex},
        // Index 2 names an object: a class reference to it must not be taken for a class.
        BadRecordCase{"ClassReferenceToAnObject", "ff ff 01 00 06 00 43 54 65 73 74 58 01 00 00 00 02 80",
                      CArchiveException::badIndex},
        // Index 1 names a class: an object reference to it must not be taken for an object.
        BadRecordCase{"ObjectReferenceToAClass", "ff ff 01 00 06 00 43 54 65 73 74 58 01 00 00 00 01 00",
                      CArchiveException::badIndex},
        BadRecordCase{"NameTooLong", "ff ff 01 00 80 00", CArchiveException::badClass}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveObjects, SerializeClassInsideSerialize)
{
    CTestSelfTagged a;
    a.m_n = 9;
    // Through WriteObject the record is written first, so Serialize adds a back-reference.
    const Bytes viaObject = Store([&](CArchive& ar) { ar << &a; });
    EXPECT_TRUE(j5_test::SameBytes(
        j5_test::HexBytes(
            "ff ff 01 00 0f 00 43 54 65 73 74 53 65 6c 66 54 61 67 67 65 64  01 80  09 00 00 00"),
        viaObject));
    // Serialized directly, the record is written in full by Serialize itself.
    const Bytes direct = Store([&](CArchive& ar) { a.Serialize(ar); });
    EXPECT_TRUE(j5_test::SameBytes(
        j5_test::HexBytes("ff ff 01 00 0f 00 43 54 65 73 74 53 65 6c 66 54 61 67 67 65 64  09 00 00 00"),
        direct));
    Load(viaObject, [](CArchive& ar) {
        std::unique_ptr<CObject> p(ar.ReadObject(RUNTIME_CLASS(CTestSelfTagged)));
        EXPECT_EQ(static_cast<CTestSelfTagged*>(p.get())->m_n, 9);
        EXPECT_EQ(static_cast<CTestSelfTagged*>(p.get())->m_nSchemaSeen, 1u);
    });
    Load(direct, [](CArchive& ar) {
        CTestSelfTagged b;
        b.Serialize(ar);
        EXPECT_EQ(b.m_n, 9);
    });
}

TEST(ArchiveDates, ArchiveForms)
{
    const Bytes expected = Fixture("datetime.hex");
    COleDateTime dtNull;
    dtNull.SetStatus(COleDateTime::null);
    EXPECT_TRUE(j5_test::SameBytes(expected, Store([&](CArchive& ar) {
                                       ar << COleDateTime(2.5) << COleDateTimeSpan(1.25) << dtNull
                                          << CTime(86400) << CTimeSpan(-60);
                                   })));
    Load(expected, [](CArchive& ar) {
        COleDateTime dt;
        COleDateTimeSpan span;
        COleDateTime dt2;
        CTime t;
        CTimeSpan ts;
        ar >> dt >> span >> dt2 >> t >> ts;
        EXPECT_EQ(dt.GetYear(), 1900);
        EXPECT_EQ(dt.GetHour(), 12);
        EXPECT_EQ(span.GetTotalHours(), 30.0);
        EXPECT_EQ(dt2.GetStatus(), COleDateTime::null);
        EXPECT_EQ(t.GetTime(), 86400);
        EXPECT_EQ(ts.GetTotalSeconds(), -60);
    });
}

TEST(ArchiveCollections, ReadyMadeCollectionForms)
{
    const Bytes expected = Fixture("collections.hex");
    CStringArray aStr;
    aStr.Add(u"a");
    aStr.Add(u"語");
    CDWordArray aDw;
    aDw.Add(1);
    aDw.Add(0xFFFFFFFFu);
    CWordArray aW;
    aW.Add(0x1234);
    CByteArray aB;
    aB.Add(0xAB);
    aB.Add(0xCD);
    CStringList lStr;
    lStr.AddTail(u"x");
    CMapStringToString map;
    map.SetAt(u"k", u"v");
    CTestX a(0x44);
    CObArray aOb;
    aOb.Add(&a);
    aOb.Add(nullptr);
    aOb.Add(&a);
    EXPECT_TRUE(j5_test::SameBytes(expected, Store([&](CArchive& ar) {
                                       aStr.Serialize(ar);
                                       aDw.Serialize(ar);
                                       aW.Serialize(ar);
                                       aB.Serialize(ar);
                                       lStr.Serialize(ar);
                                       map.Serialize(ar);
                                       aOb.Serialize(ar);
                                   })));

    Load(expected, [](CArchive& ar) {
        CStringArray s;
        CDWordArray d;
        CWordArray w;
        CByteArray b;
        CStringList l;
        CMapStringToString m;
        CObArray o;
        s.Serialize(ar);
        d.Serialize(ar);
        w.Serialize(ar);
        b.Serialize(ar);
        l.Serialize(ar);
        m.Serialize(ar);
        o.Serialize(ar);
        ASSERT_EQ(s.GetSize(), 2);
        EXPECT_TRUE(s[1] == u"語");
        ASSERT_EQ(d.GetSize(), 2);
        EXPECT_EQ(d[1], 0xFFFFFFFFu);
        EXPECT_EQ(w[0], 0x1234);
        EXPECT_EQ(b[1], 0xCD);
        EXPECT_TRUE(l.GetHead() == u"x");
        CString v;
        EXPECT_TRUE(m.Lookup(u"k", v));
        EXPECT_TRUE(v == u"v");
        ASSERT_EQ(o.GetSize(), 3);
        EXPECT_EQ(o[1], nullptr);
        EXPECT_EQ(o[0], o[2]);
        EXPECT_EQ(static_cast<CTestX*>(o[0])->m_n, 0x44);
        delete o[0];
    });
}

// A value collection read from a cut archive comes back empty; an object collection keeps
// exactly the objects read whole, so their owner can delete them.
TEST(ArchiveCollections, TruncationEmptiesOrKeepsWholeObjects)
{
    const Bytes full = Fixture("collections.hex");
    const int nLiveBefore = CTestX::s_nLive;
    j5_test::ForEachTruncation(full, [&](const Bytes& cut, size_t n) {
        CStringArray s;
        CDWordArray d;
        CWordArray w;
        CByteArray b;
        CStringList l;
        CMapStringToString m;
        CObArray o;
        std::vector<CObject*> aSerial = {&s, &d, &w, &b, &l, &m, &o};
        int nDone = 0;
        EXPECT_TRUE(ThrowsArchive(
            [&] {
                Load(cut, [&](CArchive& ar) {
                    for (CObject* p : aSerial) {
                        p->Serialize(ar);
                        ++nDone;
                    }
                });
            },
            CArchiveException::endOfFile))
            << "cut at " << n;
        ASSERT_LT(nDone, 7);
        const std::vector<std::function<INT_PTR()>> aSize = {
            [&] { return s.GetSize(); }, [&] { return d.GetSize(); },  [&] { return w.GetSize(); },
            [&] { return b.GetSize(); }, [&] { return l.GetCount(); }, [&] { return m.GetCount(); }};
        if (nDone < 6) {
            EXPECT_EQ(aSize[static_cast<size_t>(nDone)](), 0) << "cut at " << n;
        }
        for (INT_PTR i = 0; i < o.GetSize(); ++i) {
            if (o[i] != nullptr && (i == 0 || o[i] != o[0]))
                delete o[i];
        }
        EXPECT_EQ(CTestX::s_nLive, nLiveBefore) << "cut at " << n;
    });
}

TEST(ArchiveCollections, HugeCountAllocatesOnlyWhatIsThere)
{
    // A count of 0xFFFFFFFE DWORDs followed by two: the reader fails at the end of the bytes
    // instead of reserving 16 GiB first.
    const Bytes bytes = j5_test::HexBytes("ff ff fe ff ff ff 01 00 00 00 02 00 00 00");
    CDWordArray d;
    EXPECT_TRUE(ThrowsArchive([&] { Load(bytes, [&](CArchive& ar) { d.Serialize(ar); }); },
                              CArchiveException::endOfFile));
    EXPECT_EQ(d.GetSize(), 0);
    const Bytes str = j5_test::HexBytes("ff fe ff ff ff ff fe ff ff 7f 61 00");
    CString s;
    EXPECT_TRUE(
        ThrowsArchive([&] { Load(str, [&](CArchive& ar) { ar >> s; }); }, CArchiveException::endOfFile));
}

TEST(ArchiveBuffering, LoadingFlushPutsTheFileBackAtTheConsumedPosition)
{
    const Bytes bytes = Fixture("values.hex");
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    {
        CArchive ar(&file, CArchive::load);
        BYTE b = 0;
        WORD w = 0;
        ar >> b >> w;
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 3u);
}

TEST(ArchiveText, WriteStringAndReadStringLines)
{
    const Bytes bytes = Store([](CArchive& ar) { ar.WriteString(u"ab\r\ncd\n"); });
    EXPECT_TRUE(j5_test::SameBytes(j5_test::HexBytes("61 00 62 00 0d 00 0a 00 63 00 64 00 0a 00"), bytes));
    Load(bytes, [](CArchive& ar) {
        CString s;
        EXPECT_TRUE(ar.ReadString(s));
        EXPECT_TRUE(s == u"ab");
        EXPECT_TRUE(ar.ReadString(s));
        EXPECT_TRUE(s == u"cd");
        EXPECT_FALSE(ar.ReadString(s));
    });
}

}  // namespace
