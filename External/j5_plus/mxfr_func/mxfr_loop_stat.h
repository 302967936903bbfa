#pragma once

#include <cstdint>
#include <list>

namespace j5_plus::mxfr_func {

// One finding of the loop check: which check failed, on which channel, the value judged and the
// limit it was judged against. The engine turns each into a notification.
//
// Codes: 1 ambient noise too high (input), 2 no control channel answers the output (output),
// 3 signal-to-noise ratio marginal (output), 4 initial drive too small (output), 5 response too
// small against the noise (input), 6 response does not grow with the drive (input), 7 response
// too large against the reference level (input).
class CMxfrLoopStat {
public:
    // Every member equal, the doubles as numbers (a NaN never equals, except in the very same
    // record).
    bool operator==(const CMxfrLoopStat& other) const;
    bool operator!=(const CMxfrLoopStat& other) const { return !(*this == other); }

    bool m_bLoopErr = false;
    uint32_t m_ui32LoopErrCode = 0;
    bool m_bOutch = false;  // true: the channel fields name an output channel
    uint32_t m_ui32ModuleID = 0;
    uint32_t m_ui32ChNo = 0;
    uint32_t m_ui32GroupNo = 0;
    double m_dRespLevel = 0.0;  // the value judged
    double m_dError = 0.0;      // the limit
    bool m_bErrLarge = false;   // true: the value fell below the limit; false: it exceeded it
};

// The loop-check findings of one measurement, in the order they were found.
class CMxfrLoopStatList {
public:
    bool operator==(const CMxfrLoopStatList& other) const;
    bool operator!=(const CMxfrLoopStatList& other) const { return !(*this == other); }

    void AppendMxfrLoopStat(const CMxfrLoopStat& stat) { m_lstStat.push_back(stat); }
    // An index at or beyond the count removes nothing.
    void DeleteMxfrLoopStat(uint64_t uipIndex);
    // An index at or beyond the count gives an empty record (no caller passes one).
    const CMxfrLoopStat& GetMxfrLoopStat(uint64_t uipIndex) const;
    uint64_t GetMxfrLoopStatNum() const { return m_lstStat.size(); }
    void Clear() { m_lstStat.clear(); }

private:
    std::list<CMxfrLoopStat> m_lstStat;
};

}  // namespace j5_plus::mxfr_func
