#pragma once

#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_integer_t_private.h"
#include "common/mat_fir.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace j5_plus::common {

namespace matmrf {

// Over-sampling codes of the board: the ratio between the board's rate and the analysis rate.
enum OVS_RAT : int32_t {
    OVS_RAT_1 = 1,
    OVS_RAT_2 = 2,
    OVS_RAT_4 = 3,
    OVS_RAT_5 = 4,
    OVS_RAT_8 = 5,
    OVS_RAT_10 = 6,
    OVS_RAT_16 = 7,
    OVS_RAT_20 = 8,
    OVS_RAT_25 = 9,
    OVS_RAT_32 = 10,
    OVS_RAT_40 = 11,
    OVS_RAT_50 = 12,
    OVS_RAT_80 = 13,
    OVS_RAT_100 = 14,
    OVS_RAT_160 = 15,
    OVS_RAT_200 = 16,
    OVS_RAT_250 = 17,
    OVS_RAT_320 = 18,
    OVS_RAT_400 = 19,
    OVS_RAT_500 = 20,
};

}  // namespace matmrf

// Converts one channel's sample stream between the board's over-sampled rate and the
// analysis rate by a cascade of up to four `CMatFir` stages of ratio 2, 4 or 5, the long
// sharp filters at the low rate. Converted samples collect in an output ring that the caller
// empties. Owned by one engine and fed and read by its control thread; the feeding and
// reading forms allocate nothing (`SetConvCond` and `InitData` do).
//
// Input that would overwrite converted samples not yet taken is refused: the call returns
// false and changes nothing, so the caller reads and tries again, or reports the overrun.
class CMatMrf final {
public:
    static constexpr uint64_t kDefaultRingLen = 1024;

    CMatMrf();
    CMatMrf(const CMatMrf&) = default;
    CMatMrf& operator=(const CMatMrf&) = default;
    // The source is left with mode and code 0, no stages, an empty ring and all counts 0.
    CMatMrf(CMatMrf&& other) noexcept;
    CMatMrf& operator=(CMatMrf&& other) noexcept;
    ~CMatMrf() = default;

    // Same conditions, equal first chain stage, equal ring contents, delay and positions.
    bool operator==(const CMatMrf& other) const noexcept;
    bool operator!=(const CMatMrf& other) const noexcept { return !(*this == other); }

    // No conversion, a ring of 1024 samples.
    void Initialize();
    // Builds the cascade for the mode and code and clears the data. Mode none or code 1 means
    // no conversion; an unknown code leaves the object unchanged. A ring length of 0 makes
    // every input that would produce an output be refused.
    void SetConvCond(CMatFir::RATE_CONV eMode, matmrf::OVS_RAT eCode, uint64_t nRingLen, bool bThrough);
    // Clears the stages' memories and the ring; the start of each run.
    void InitData();
    // Forgets the unread samples; the stages and the ring's values stay.
    void ClearResult() noexcept;

    // The code's ratio; 0 for a code outside 1 to 20.
    static uint32_t ConvCodeToOvsRat(matmrf::OVS_RAT eCode) noexcept;
    // Group delay of the cascade in samples of the low (analysis) rate.
    double GetDelay() const noexcept { return m_dDelay; }
    uint64_t GetNumOutputData() const noexcept { return m_nUnread; }

    // One sample. False, with nothing changed, when its outputs would not fit in the ring.
    [[nodiscard]] bool SetInputData(double x) noexcept;
    // `nCount` samples from `pSrc[iStart]` on; with `nRingLen` > 0 the source is a ring of
    // that length (a start one ring length outside it is folded in once), with 0 it is read
    // straight on and must hold `iStart + nCount` values. False for a null source, a count of
    // 0 or a start outside the source; false with nothing taken when the converted samples of
    // the whole block would not fit in the ring.
    [[nodiscard]] bool SetInputData(const double* pSrc, uint64_t nCount, int64_t iStart,
                                    uint64_t nRingLen) noexcept;
    // As the pointer form; a count of 0 means the array's length, `bRing` reads the array as
    // a ring of its own length. Read straight on, the block must lie inside the array.
    [[nodiscard]] bool SetInputData(const CDataArrayFloatT<double>& src, uint64_t nCount, int64_t iStart,
                                    bool bRing) noexcept;
    // The same for 32-bit words, which must pass a `bThrough` converter unchanged.
    [[nodiscard]] bool SetInputDataUInt32(uint32_t v) noexcept;
    [[nodiscard]] bool SetInputDataUInt32(const uint32_t* pSrc, uint64_t nCount, int64_t iStart,
                                          uint64_t nRingLen) noexcept;
    [[nodiscard]] bool SetInputDataUInt32(const CDataArrayIntegerT<unsigned int>& src, uint64_t nCount,
                                          int64_t iStart, bool bRing) noexcept;

    // The oldest unread sample; 0.0 when there is none.
    double GetOutputData() noexcept;
    // Takes up to `nCount` unread samples (0: all of them) into `pDst` from `iStart` on, with
    // the ring rules of `SetInputData`; returns how many. 0 for a null destination or a start
    // outside it.
    uint64_t GetOutputData(double* pDst, uint64_t nCount, int64_t iStart, uint64_t nRingLen) noexcept;
    // As the pointer form on the array, which is never resized: read straight on, no more than
    // fit between `iStart` and the array's end are taken.
    uint64_t GetOutputData(CDataArrayFloatT<double>* pDst, uint64_t nCount, int64_t iStart,
                           bool bRing) noexcept;
    // The oldest unread sample truncated toward zero, low 32 bits; 0 when there is none.
    uint32_t GetOutputDataUInt32() noexcept;
    // As `GetOutputData`, except that a count of 0 takes nothing.
    uint64_t GetOutputDataUInt32(uint32_t* pDst, uint64_t nCount, int64_t iStart, uint64_t nRingLen) noexcept;
    uint64_t GetOutputDataUInt32(CDataArrayIntegerT<unsigned int>* pDst, uint64_t nCount, int64_t iStart,
                                 bool bRing) noexcept;

private:
    void LclFreeFirTbl() noexcept;
    bool LclHasRoomFor(uint64_t nIn) const noexcept;
    void LclPushRing(double v) noexcept;
    double LclPopRing() noexcept;
    template <typename T>
    bool LclSetBlock(const T* pSrc, uint64_t nCount, int64_t iStart, uint64_t nRingLen) noexcept;
    template <typename T, typename Conv>
    uint64_t LclGetBlock(T* pDst, uint64_t nCount, int64_t iStart, uint64_t nRingLen, Conv conv) noexcept;
    template <typename Array>
    bool LclSetArray(const Array& src, uint64_t nCount, int64_t iStart, bool bRing) noexcept;
    template <typename Array, typename Conv>
    uint64_t LclGetArray(Array* pDst, uint64_t nWant, int64_t iStart, bool bRing, Conv conv) noexcept;

    CMatFir::RATE_CONV m_eRateConv = CMatFir::RATE_CONV_NONE;
    matmrf::OVS_RAT m_eOvsRat = matmrf::OVS_RAT_1;
    uint64_t m_nRingLen = kDefaultRingLen;
    uint64_t m_nRatio = 1;
    uint64_t m_nStages = 0;
    std::vector<CMatFir> m_aFir;  // chain order; empty when there are no stages
    CDataArrayFloatT<double> m_aRing;
    double m_dDelay = 0.0;
    uint64_t m_iWrite = 0;
    uint64_t m_iRead = 0;
    uint64_t m_nUnread = 0;
};

}  // namespace j5_plus::common
