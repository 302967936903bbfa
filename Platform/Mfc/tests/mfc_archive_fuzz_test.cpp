// Fuzz body for the archive readers (strings, counts, object records, collections, dates) and
// its replay under ASan/UBSan.

#include "mfc_test_objects.h"
#include "support/alloc_watch.h"
#include "support/bytes.h"
#include "support/fuzz.h"

#include "Platform/Mfc/mfc_archive.h"
#include "Platform/Mfc/mfc_coll_types.h"
#include "Platform/Mfc/mfc_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Readers allocate in step with the bytes they find: at most twice the input (growth by
// doubling) plus one reading piece and the archive's buffer.
constexpr size_t kSlack = 64 * 1024;

size_t g_nLargest = 0;

int ArchiveReadFuzz(const uint8_t* pData, size_t nSize)
{
    BYTE empty = 0;
    CMemFile file(nSize > 0 ? const_cast<BYTE*>(pData) : &empty, static_cast<UINT>(nSize));
    CObArray objects;
    {
        j5_test::CAllocWatch watch;
        try {
            CArchive ar(&file, CArchive::load);
            CString s;
            CStringA a;
            ar >> s >> a;
            (void)ar.ReadCount();
            CStringArray aStr;
            aStr.Serialize(ar);
            CDWordArray aDw;
            aDw.Serialize(ar);
            CMapStringToString map;
            map.Serialize(ar);
            COleDateTime dt;
            ar >> dt;
            (void)dt.Format(u"%Y/%m/%d %H:%M:%S");
            objects.Serialize(ar);
            CTestSelfTagged self;
            self.Serialize(ar);
        } catch (const CException&) {
            // Every failure of a damaged archive arrives here; only crashes and leaks count.
        }
        g_nLargest = watch.Largest();
    }
    std::set<CObject*> unique;
    for (INT_PTR i = 0; i < objects.GetSize(); ++i)
        if (objects[i] != nullptr)
            unique.insert(objects[i]);
    for (CObject* p : unique)
        delete p;
    return 0;
}

J5_FUZZ_ENTRY(ArchiveReadFuzz)

TEST(ArchiveFuzz, RandomAndMutatedArchivesFailCleanly)
{
    const std::string dir = J5_TEST_DATA_DIR;
    j5_test::Bytes seed = j5_test::HexFile(dir + "/str_wide_1.hex");
    for (const char* name : {"str_ansi_cp932.hex", "counts.hex", "collections.hex", "datetime.hex",
                             "objects_shared_counter.hex"}) {
        const j5_test::Bytes more = j5_test::HexFile(dir + "/" + name);
        seed.insert(seed.end(), more.begin(), more.end());
    }
    size_t nWorst = 0;
    j5_test::FeedRandomBuffers(
        [&](const uint8_t* p, size_t n) {
            ArchiveReadFuzz(p, n);
            EXPECT_LE(g_nLargest, 2 * n + kSlack) << "for " << n << " bytes";
            nWorst = std::max(nWorst, g_nLargest);
        },
        0x5EED, 3000, 512, seed);
    EXPECT_LE(nWorst, 2 * 4096 + kSlack);
}

}  // namespace
