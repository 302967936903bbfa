#pragma once

#include <cstdint>
#include <vector>

namespace j5_plus::com_system {
class CComEnvExcSys;
class CComEnvInpInfo;
class CComModuleInfo;
}  // namespace j5_plus::com_system

namespace j5_plus::j5_hw {

// One input channel that the test uses: its channel number on the module (from 0) and its
// input type (`CComEnvInpChInfo::INPCH_TYPE` code; 0 not in use, 5 IEPE).
class CJ5HwInputChInfo {
public:
    CJ5HwInputChInfo() = default;
    CJ5HwInputChInfo(int32_t i32ChNo, int32_t i32Type) : m_i32ChNo(i32ChNo), m_i32Type(i32Type) {}
    CJ5HwInputChInfo(const CJ5HwInputChInfo&) = default;
    CJ5HwInputChInfo& operator=(const CJ5HwInputChInfo&) = default;
    virtual ~CJ5HwInputChInfo();

    int32_t GetChNo() const { return m_i32ChNo; }
    void SetChNo(int32_t i32ChNo) { m_i32ChNo = i32ChNo; }
    int32_t GetType() const { return m_i32Type; }
    void SetType(int32_t i32Type) { m_i32Type = i32Type; }

private:
    int32_t m_i32ChNo = 0;
    int32_t m_i32Type = 0;
};

// One output channel that the test uses: its channel number on the module and its output type
// (`CComEnvOutChInfo::OUTCH_TYPE` code; 3 is a level (DC) output, not a drive).
class CJ5HwOutputChInfo {
public:
    CJ5HwOutputChInfo() = default;
    CJ5HwOutputChInfo(int32_t i32ChNo, int32_t i32Type) : m_i32ChNo(i32ChNo), m_i32Type(i32Type) {}
    CJ5HwOutputChInfo(const CJ5HwOutputChInfo&) = default;
    CJ5HwOutputChInfo& operator=(const CJ5HwOutputChInfo&) = default;
    virtual ~CJ5HwOutputChInfo();

    int32_t GetChNo() const { return m_i32ChNo; }
    void SetChNo(int32_t i32ChNo) { m_i32ChNo = i32ChNo; }
    int32_t GetType() const { return m_i32Type; }
    void SetType(int32_t i32Type) { m_i32Type = i32Type; }

private:
    int32_t m_i32ChNo = 0;
    int32_t m_i32Type = 0;
};

// One module of the board and the channels of it that the test uses, each list in ascending
// channel position: drive outputs, level outputs (type 3) and inputs.
class CJ5HwModuleInfoElm {
public:
    static constexpr int32_t sm_i32LevelOutType = 3;  // `OUTCH_TYPE` of a level output

    CJ5HwModuleInfoElm() = default;
    CJ5HwModuleInfoElm(int32_t i32ModuleID, int32_t i32ModuleType)
        : m_i32ModuleID(i32ModuleID), m_i32ModuleType(i32ModuleType)
    {
    }
    CJ5HwModuleInfoElm(const CJ5HwModuleInfoElm&) = default;
    CJ5HwModuleInfoElm& operator=(const CJ5HwModuleInfoElm&) = default;
    // The lists move; the source keeps its ID and type with empty lists.
    CJ5HwModuleInfoElm(CJ5HwModuleInfoElm&& src) noexcept;
    CJ5HwModuleInfoElm& operator=(CJ5HwModuleInfoElm&& src) noexcept;
    virtual ~CJ5HwModuleInfoElm();

    // ID and type 0, all three lists empty.
    void Clear();

    int32_t GetModuleID() const { return m_i32ModuleID; }
    void SetModuleID(int32_t i32ModuleID) { m_i32ModuleID = i32ModuleID; }
    // `CComModuleInfoElm::MODULE_TYPE` code.
    int32_t GetModuleType() const { return m_i32ModuleType; }
    void SetModuleType(int32_t i32ModuleType) { m_i32ModuleType = i32ModuleType; }

    // Appends to the drive-output list, or to the level-output list for type 3.
    void AddOutCh(const CJ5HwOutputChInfo& ch);
    void AddInpCh(const CJ5HwInputChInfo& ch) { m_vctInpCh.push_back(ch); }

    // Drive outputs only; level outputs are not counted. Indexes below the count.
    uint64_t GetOutChNum() const { return m_vctOutCh.size(); }
    const CJ5HwOutputChInfo& GetOutCh(uint64_t ui64Index) const;
    uint64_t GetLevelOutChNum() const { return m_vctLevelOutCh.size(); }
    const CJ5HwOutputChInfo& GetLevelOutCh(uint64_t ui64Index) const;
    // 0: every input; otherwise the inputs of that `INPCH_TYPE`.
    uint64_t GetInpChNum(int32_t i32Type) const;
    const CJ5HwInputChInfo& GetInpCh(uint64_t ui64Index) const;

    // The first entry with that channel number, or null with `*pui64Index` (optional) set to
    // the list's count.
    const CJ5HwInputChInfo* FindInpCh(int32_t i32ChNo, uint64_t* pui64Index) const;
    const CJ5HwOutputChInfo* FindOutCh(int32_t i32ChNo, uint64_t* pui64Index) const;

private:
    int32_t m_i32ModuleID = 0;
    int32_t m_i32ModuleType = 0;
    std::vector<CJ5HwOutputChInfo> m_vctOutCh;
    std::vector<CJ5HwOutputChInfo> m_vctLevelOutCh;
    std::vector<CJ5HwInputChInfo> m_vctInpCh;
};

// The board module table: the modules of the controller's configuration with the channels of
// each that the test uses, and the board generation. One process-wide instance (see
// `dev_io_global.h`) is rebuilt by the board object while no real-time thread runs and read by
// the board's threads while a test runs; it is not locked.
class CJ5HwModuleInfo {
public:
    CJ5HwModuleInfo() = default;
    CJ5HwModuleInfo(const CJ5HwModuleInfo&) = default;
    CJ5HwModuleInfo& operator=(const CJ5HwModuleInfo&) = default;
    CJ5HwModuleInfo(CJ5HwModuleInfo&&) noexcept = default;
    CJ5HwModuleInfo& operator=(CJ5HwModuleInfo&&) noexcept = default;
    virtual ~CJ5HwModuleInfo();

    // Rebuilds the table: one element per module of `moduleInfo` in its order (sorted by module
    // ID when the generation found by the previous call was 3), each with the channels that
    // the excitation system (optional) and the input configuration assign to it; then the
    // generation from the first module's type. Always true.
    bool Set(const com_system::CComModuleInfo& moduleInfo, const com_system::CComEnvExcSys* pExcSys,
             const com_system::CComEnvInpInfo& inpInfo);

    uint64_t GetElmNum() const { return m_vctElm.size(); }
    // The index stays below the count.
    const CJ5HwModuleInfoElm& GetElm(uint64_t ui64Index) const;
    // The first module with that ID, or null with `*pui64Index` (optional) set to the count.
    const CJ5HwModuleInfoElm* FindByModuleId(int32_t i32ModuleID, uint64_t* pui64Index) const;

    // Drive outputs of every module: the channels of an output DMA frame.
    uint64_t GetOutChNum() const;
    // 0: every input (the channels of an input DMA frame); otherwise inputs of that type.
    uint64_t GetInpChNum(int32_t i32Type) const;
    bool HasIepeCh() const;
    // 0 none or unrecognised; 1, 2 or 3.
    int32_t GetGeneration() const { return m_i32Generation; }

    // Generation of a `MODULE_TYPE` code: 0x200xx 1, 0x201xx 2, 0x202xx and 0x203xx 3 (kinds
    // 1 to 3 only), anything else 0.
    static int32_t GenerationOfType(int32_t i32ModuleType);

private:
    int32_t m_i32Generation = 0;
    std::vector<CJ5HwModuleInfoElm> m_vctElm;
};

}  // namespace j5_plus::j5_hw
