#include "j5_hw/j5_hw_dev_ctrl.h"

#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_inp_info.h"
#include "com_system/com_module_info.h"
#include "j5_hw/dev_access_private.h"
#include "j5_hw/dev_io.h"
#include "j5_hw/dev_io_global.h"
#include "j5_hw/iepe_steady_watch.h"
#include "j5_hw/j5_hw_dev_ctrl_private.h"
#include "j5_hw/j5_hw_module_info.h"

#include <algorithm>
#include <utility>

using j5_plus::j5_hw::CJ5HwDevCtrl;
using namespace j5_plus::j5_hw::j5_hw_const_def;
namespace te = j5_plus::common::thread_event;
namespace mrf = j5_plus::common::matmrf;
namespace dev_ctrl_private = j5_plus::j5_hw::dev_ctrl_private;

namespace {

using FSAMP = CJ5HwDevCtrl::FSAMP;
using OVS_RAT = CJ5HwDevCtrl::OVS_RAT;

constexpr int32_t kLevelOutType = 3;  // `OUTCH_TYPE` of a level output
constexpr int32_t kIepeType = 5;      // `INPCH_TYPE` of an IEPE input

// Hardware rate and ratio of one FSAMP code, for each of the two rate tables.
struct HW_RATE {
    int32_t i32HwCode;
    OVS_RAT eRatio;
};
struct HW_RATE_ROW {
    HW_RATE first;   // selector false
    HW_RATE second;  // selector true
};

// FSAMP codes 1 to 24. The board samples only at codes 1 to 11; slower rates run at a faster
// hardware rate and the engine decimates by the ratio.
constexpr HW_RATE_ROW kHwRate[24] = {
    {{1, mrf::OVS_RAT_1}, {1, mrf::OVS_RAT_1}},     {{2, mrf::OVS_RAT_1}, {2, mrf::OVS_RAT_1}},
    {{3, mrf::OVS_RAT_1}, {3, mrf::OVS_RAT_1}},     {{4, mrf::OVS_RAT_1}, {4, mrf::OVS_RAT_1}},
    {{5, mrf::OVS_RAT_1}, {5, mrf::OVS_RAT_1}},     {{6, mrf::OVS_RAT_1}, {4, mrf::OVS_RAT_2}},
    {{7, mrf::OVS_RAT_1}, {5, mrf::OVS_RAT_2}},     {{8, mrf::OVS_RAT_1}, {4, mrf::OVS_RAT_4}},
    {{9, mrf::OVS_RAT_1}, {5, mrf::OVS_RAT_4}},     {{10, mrf::OVS_RAT_1}, {5, mrf::OVS_RAT_5}},
    {{11, mrf::OVS_RAT_1}, {4, mrf::OVS_RAT_10}},   {{10, mrf::OVS_RAT_2}, {5, mrf::OVS_RAT_10}},
    {{11, mrf::OVS_RAT_2}, {4, mrf::OVS_RAT_20}},   {{10, mrf::OVS_RAT_4}, {5, mrf::OVS_RAT_20}},
    {{11, mrf::OVS_RAT_4}, {4, mrf::OVS_RAT_40}},   {{11, mrf::OVS_RAT_5}, {5, mrf::OVS_RAT_40}},
    {{10, mrf::OVS_RAT_10}, {5, mrf::OVS_RAT_50}},  {{11, mrf::OVS_RAT_10}, {4, mrf::OVS_RAT_100}},
    {{10, mrf::OVS_RAT_20}, {5, mrf::OVS_RAT_100}}, {{11, mrf::OVS_RAT_20}, {6, mrf::OVS_RAT_100}},
    {{11, mrf::OVS_RAT_25}, {7, mrf::OVS_RAT_100}}, {{11, mrf::OVS_RAT_40}, {8, mrf::OVS_RAT_100}},
    {{11, mrf::OVS_RAT_50}, {9, mrf::OVS_RAT_100}}, {{10, mrf::OVS_RAT_100}, {10, mrf::OVS_RAT_100}},
};

bool IsDisconnectModule(int32_t i32Type)
{
    return i32Type == 0x20301 || i32Type == 0x20302 || i32Type == 0x20303;
}

// One channel of an order walk: where it sits on the board and its number in the walk.
struct ORDER_CH {
    int32_t i32ModuleId;
    int32_t i32ChNo;
    size_t uipWalkNo;
};

// The walk numbers in board order: by module ID, then channel number; equal places keep the
// walk order.
void SortToBoardOrder(std::vector<ORDER_CH>& vctCh, CJ5HwDevCtrl::SizeArray& aOrder)
{
    std::stable_sort(vctCh.begin(), vctCh.end(), [](const ORDER_CH& a, const ORDER_CH& b) {
        return a.i32ModuleId != b.i32ModuleId ? a.i32ModuleId < b.i32ModuleId : a.i32ChNo < b.i32ChNo;
    });
    aOrder.clear();
    for (const ORDER_CH& ch : vctCh)
        aOrder.push_back(ch.uipWalkNo);
}

}  // namespace

CJ5HwDevCtrl::CJ5HwDevCtrl()
{
    for (auto& ev : m_aEvent)
        ev.reset(te::CreateEventW(true, false));
    LclClearLoad(m_mtxInLoad, m_inLoad);
    LclClearLoad(m_mtxOutLoad, m_outLoad);
}

CJ5HwDevCtrl::~CJ5HwDevCtrl()
{
    // Only the holder releases the board: a query object that is dropped while an engine holds
    // the board must not close it under the running test.
    if (m_bHolder && !Detach(nullptr))
        (void)LclRelease(nullptr);
}

bool CJ5HwDevCtrl::SetEmulation(bool bOn)
{
    return GetDevIo().SetEmulation(bOn);
}

bool CJ5HwDevCtrl::GetEmulation() const
{
    return GetDevIo().GetEmulation();
}

bool CJ5HwDevCtrl::Attach(IO_RESULT* peResult)
{
    LclClearRunState(DRV_STAT_ACTIVE);
    m_pi32InBuf = nullptr;
    m_pi32OutBuf = nullptr;
    m_ui64InTimeNs.store(0);
    m_ui64OutTimeNs.store(0);
    m_i32IepeWaitStatus.store(0);
    m_i32IepeWaitEnd.store(0);
    LclClearDisconnectMap();

    CDevIo& dev = GetDevIo();
    if (dev.IsOpen()) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Attach 他でデバイスを確保済み errno:");
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    }
    IO_RESULT eResult = IO_RESULT_NONE;
    if (!dev.Open(&eResult)) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Attach デバイスの確保失敗 errno:");
        return ReportIoResult(peResult, eResult);
    }
    m_bHolder = true;

    // Without the rings nobody could use the board, and `Detach` cannot unmap what was never
    // mapped: close it again so that it does not stay reserved for the rest of the process.
    int32_t* pi32In = nullptr;
    int32_t* pi32Out = nullptr;
    if (!dev.MMap(&pi32In, &pi32Out, &eResult)) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Attach ドライバと DMAバッファのアドレス取得失敗 errno:");
        (void)LclRelease(nullptr);
        return ReportIoResult(peResult, eResult);
    }
    m_pi32InBuf = pi32In;
    m_pi32OutBuf = pi32Out;
    if (pi32In == nullptr || pi32Out == nullptr) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Attach NULLチェックエラー errno:");
        (void)LclRelease(nullptr);
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
    if (!dev.IsOpen()) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Attach デバイスの未確保 errno:");
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    }

    GetIepeSteadyWatch().Reset();
    LclResetOwnEvents();
    m_bRmtResetReq.store(false);
    m_thWaveOut = std::thread(&CJ5HwDevCtrl::LclThreadWaveOut, this);
    m_thWaveIn = std::thread(&CJ5HwDevCtrl::LclThreadWaveIn, this);
    m_thRmtCtrl = std::thread(&CJ5HwDevCtrl::LclThreadRmtCtrl, this);
    m_thErrFltEmgStopSW = std::thread(&CJ5HwDevCtrl::LclThreadErrFltEmgStopSW, this);
    m_thCheckDisconnect = std::thread(&CJ5HwDevCtrl::LclThreadCheckDisconnect, this);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::IsAttach() const
{
    return GetDevIo().IsOpen();
}

bool CJ5HwDevCtrl::Detach(IO_RESULT* peResult)
{
    if (!GetDevIo().IsOpen()) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Detach デバイスの未確保 errno:");
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    }
    IO_RESULT eResult = IO_RESULT_NONE;
    if (IsRealIoBusy()) {
        // A stop that ended without the drive at rest has still stopped: go on releasing.
        if (!StopRealIo(&eResult)) {
            J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Detach リアルタイム波形入出力の停止失敗 errno:");
            if (IsRealIoBusy())
                return ReportIoResult(peResult, eResult);
        }
        if (!EndOperation(&eResult)) {
            J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Detach リアルタイム波形入出力後処理失敗 errno:");
            return ReportIoResult(peResult, eResult);
        }
    }
    if (!LclRelease(&eResult))
        return ReportIoResult(peResult, eResult);

    LclClearRunState(DRV_STAT_REST);
    m_pi32InBuf = nullptr;
    m_pi32OutBuf = nullptr;
    LclClearDisconnectMap();
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::LclRelease(IO_RESULT* peResult)
{
    (void)te::SetEvent(LclEvent(EV_EXIT_REQ));
    for (std::thread* pth :
         {&m_thWaveOut, &m_thWaveIn, &m_thRmtCtrl, &m_thErrFltEmgStopSW, &m_thCheckDisconnect})
        if (pth->joinable())
            pth->join();

    CDevIo& dev = GetDevIo();
    IO_RESULT eResult = IO_RESULT_NONE;
    if (m_pi32InBuf != nullptr || m_pi32OutBuf != nullptr) {
        if (!dev.MUnMap(m_pi32InBuf, m_pi32OutBuf, &eResult)) {
            J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Detach DMAバッファの解放失敗 errno:");
            return ReportIoResult(peResult, eResult);
        }
        m_pi32InBuf = nullptr;
        m_pi32OutBuf = nullptr;
    } else if (!m_bHolder) {
        // Nothing mapped and nothing opened by this object: the board belongs to another one.
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Detach DMAバッファの解放失敗 errno:");
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    }
    if (!dev.Close(&eResult)) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::Detach デバイスの解放失敗 errno:");
        return ReportIoResult(peResult, eResult);
    }
    m_bHolder = false;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::InitAll(IO_RESULT* peResult)
{
    CDevIo& dev = GetDevIo();
    if (!dev.IsOpen()) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::InitAll デバイスの未確保 errno:");
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    }
    if (IsRealIoBusy()) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::InitAll DMA動作中 errno:");
        return ReportIoResult(peResult, IO_RESULT_REAL_IO_BUSY);
    }
    IO_RESULT eResult = IO_RESULT_NONE;
    if (!dev.InitDevice(&eResult)) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::InitAll デバイスの初期化失敗 errno:");
        return ReportIoResult(peResult, eResult);
    }
    // The scan writes the contact module's ID only when it finds one.
    com_system::CComModuleInfo scratch;
    int32_t i32RmtModuleId = -1;
    if (!dev.GetModuleConfig(&scratch, &i32RmtModuleId, &eResult)) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::InitAll モジュール構成の取得失敗 errno:");
        return ReportIoResult(peResult, eResult);
    }
    if (!dev.SetRmtModuleId(i32RmtModuleId, &eResult)) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::InitAll 1st2nd用接点を問い合わせるモジュールIDの設定失敗 errno:");
        return ReportIoResult(peResult, eResult);
    }
    const std::array<void*, 9> aBoardEvent = {dev.GetEvTimer(),   dev.GetEvError(),     dev.GetEvFault(),
                                              dev.GetEvCmdResp(), dev.GetEvOutBufChg(), dev.GetEvInBufChg(),
                                              dev.GetEvIoCmpl(),  dev.GetEvEmgStopSW(), dev.GetEvStopSW()};
    for (void* hEvent : aBoardEvent)
        if (hEvent == nullptr)
            return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    for (void* hEvent : aBoardEvent)
        (void)te::ResetEvent(hEvent);
    LclResetOwnEvents();
    LclClearRunState(DRV_STAT_REST);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool j5_plus::j5_hw::dev_ctrl_private::HwRateOfFsamp(FSAMP eFsamp, bool bSelector, FSAMP* peHwFsamp,
                                                     OVS_RAT* peOvsRat)
{
    if (eFsamp < 1 || eFsamp > 24)
        return false;
    const HW_RATE_ROW& row = kHwRate[eFsamp - 1];
    const HW_RATE& rate = bSelector ? row.second : row.first;
    if (peHwFsamp != nullptr)
        *peHwFsamp = static_cast<FSAMP>(rate.i32HwCode);
    if (peOvsRat != nullptr)
        *peOvsRat = rate.eRatio;
    return true;
}

bool j5_plus::j5_hw::dev_ctrl_private::FiltersOfHwFsamp(FSAMP eHwFsamp, FC_HW* peFc, IN_LPF* peInLpf)
{
    if (eHwFsamp < 1 || eHwFsamp > 11)
        return false;
    if (peFc != nullptr)
        *peFc = eHwFsamp <= 5 ? FC_HW_1 : eHwFsamp <= 8 ? FC_HW_3 : FC_HW_2;
    if (peInLpf != nullptr)
        *peInLpf = eHwFsamp <= 6 ? IN_LPF_2 : IN_LPF_1;
    return true;
}

bool CJ5HwDevCtrl::LclConvFsampToHwGetOvsRat(FSAMP eFsamp, FSAMP* peHwFsamp, OVS_RAT* peOvsRat,
                                             bool bSelector)
{
    return dev_ctrl_private::HwRateOfFsamp(eFsamp, bSelector, peHwFsamp, peOvsRat);
}

bool CJ5HwDevCtrl::LclGetFcHwAndInLpf(FSAMP eHwFsamp, FC_HW* peFc, IN_LPF* peInLpf)
{
    return dev_ctrl_private::FiltersOfHwFsamp(eHwFsamp, peFc, peInLpf);
}

bool CJ5HwDevCtrl::SetFs(FSAMP eFsamp, OVS_RAT* peOvsRat, bool bSelector, IO_RESULT* peResult)
{
    CDevIo& dev = GetDevIo();
    if (!dev.IsOpen()) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::SetFs デバイスの未確保 errno:");
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    }
    if (IsIrregStop(nullptr)) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::SetFs イレギュラー停止停止発生 errno:");
        return ReportIoResult(peResult, IO_RESULT_IRREG_STOP);
    }
    FSAMP eHwFsamp = FSAMP{};
    OVS_RAT eOvsRat = mrf::OVS_RAT_1;
    if (!LclConvFsampToHwGetOvsRat(eFsamp, &eHwFsamp, &eOvsRat, bSelector))
        return ReportIoResult(peResult, IO_RESULT_OPE_ERR);
    if (peOvsRat != nullptr)
        *peOvsRat = eOvsRat;
    FC_HW eFc = FC_HW_NONE;
    IN_LPF eInLpf = IN_LPF_NONE;
    if (!LclGetFcHwAndInLpf(eHwFsamp, &eFc, &eInLpf))
        return ReportIoResult(peResult, IO_RESULT_OPE_ERR);
    if (!dev.IsOpen() || IsIrregStop(nullptr) || IsRealIoBusy())
        return ReportIoResult(peResult, IO_RESULT_OPE_ERR);
    m_eOutFc = eFc;
    m_eInLpf = eInLpf;
    if (!dev.IOCtlSetSampFreq(eHwFsamp, nullptr)) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::SetFs サンプリング周波数の設定失敗 errno:");
        return ReportIoResult(peResult, IO_RESULT_OPE_ERR);
    }
    m_eHwFsamp = eHwFsamp;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::SetFmax(FMAX eFmax, OVS_RAT* peOvsRat, bool bSelector, IO_RESULT* peResult)
{
    return SetFs(com_def::comdefsystemconst::ConvFmaxToFsamp(eFmax), peOvsRat, bSelector, peResult);
}

bool CJ5HwDevCtrl::SetFrameNum(size_t uipFrameNum, size_t uipFramePoint, size_t uipPreWriteFrameNum,
                               bool bRepeat, IO_RESULT* peResult)
{
    if (uipFrameNum < sm_uipMinFrame || uipFrameNum > sm_uipMaxFrame || uipFramePoint == 0 ||
        uipPreWriteFrameNum > uipFrameNum)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    const IO_RESULT eCheck = LclCheckState(true, true);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    m_uipFrameNum = uipFrameNum;
    m_uipFramePoint = uipFramePoint;
    m_uipPreWriteFrameNum = uipPreWriteFrameNum;
    m_bRepeat = bRepeat;
    m_bOpeBegin = false;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::SetCh(const com_system::CComModuleInfo& moduleInfo,
                         const com_system::CComEnvExcSys* pExcSys, const com_system::CComEnvInpInfo& inpInfo,
                         SizeArray* pOutOrder, SizeArray* pInpOrder, IO_RESULT* peResult)
{
    CJ5HwModuleInfo& table = GetHwModuleInfo();
    if (!table.Set(moduleInfo, pExcSys, inpInfo))
        return ReportIoResult(peResult, IO_RESULT_OPE_ERR);

    SizeArray aOutOrder;
    if (pExcSys != nullptr) {
        std::vector<ORDER_CH> vctCh;
        size_t uipWalkNo = 0;
        for (uint64_t g = 0; g < pExcSys->GetEnvExcGrpNum(); ++g) {
            const com_system::CComEnvExcGrp& grp = (*pExcSys)[g];
            for (uint64_t c = 0; c < grp.GetOutChInfoNum(); ++c) {
                const com_system::CComEnvOutChInfo& ch = grp[c];
                if (ch.GetOutChType() == kLevelOutType)
                    continue;
                vctCh.push_back({ch.GetModuleID(), ch.GetChNo(), uipWalkNo++});
            }
        }
        SortToBoardOrder(vctCh, aOutOrder);
    }

    SizeArray aInpOrder;
    if (table.GetGeneration() == 3) {
        std::vector<ORDER_CH> vctCh;
        for (uint64_t i = 0; i < inpInfo.GetInpChInfoNum(); ++i)
            vctCh.push_back({inpInfo[i].GetModuleID(), inpInfo[i].GetChNo(), static_cast<size_t>(i)});
        SortToBoardOrder(vctCh, aInpOrder);
    } else {
        for (uint64_t m = 0; m < moduleInfo.GetElmNum(); ++m) {
            const com_system::CComModuleInfoElm& elm = moduleInfo[m];
            const uint64_t ui64ChNum = com_system::CComModuleInfoElm::GetInpChNum(elm.GetModuleType());
            for (uint64_t c = 0; c < ui64ChNum; ++c) {
                const int64_t i64Index =
                    inpInfo.GetInpChInfoIndexByModuleID(elm.GetModuleID(), static_cast<int32_t>(c));
                if (i64Index != -1)
                    aInpOrder.push_back(static_cast<size_t>(i64Index));
            }
        }
    }
    if (pOutOrder != nullptr)
        *pOutOrder = std::move(aOutOrder);
    if (pInpOrder != nullptr)
        *pInpOrder = std::move(aInpOrder);

    std::map<DISCONNECT_KEY, bool> mapDisconnect;
    std::vector<std::pair<int32_t, int32_t>> vctDisconnectModule;
    for (uint64_t m = 0; m < table.GetElmNum(); ++m) {
        const CJ5HwModuleInfoElm& elm = table.GetElm(m);
        if (!IsDisconnectModule(elm.GetModuleType()))
            continue;
        vctDisconnectModule.emplace_back(elm.GetModuleID(), elm.GetModuleType());
        for (uint64_t c = 0; c < elm.GetInpChNum(0); ++c)
            if (elm.GetInpCh(c).GetType() == kIepeType)
                mapDisconnect.emplace(DISCONNECT_KEY{elm.GetModuleID(), elm.GetInpCh(c).GetChNo()}, false);
    }
    {
        std::lock_guard<std::mutex> lock(m_mtxDisconnect);
        m_mapDisconnect.swap(mapDisconnect);
        m_vctDisconnectModule.swap(vctDisconnectModule);
    }

    CDevIo& dev = GetDevIo();
    if (dev.GetEmulation())
        dev.SetEmuModuleInfo(moduleInfo);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::RefrectChCond(IO_RESULT* peResult)
{
    CDevIo& dev = GetDevIo();
    const CJ5HwModuleInfo& table = GetHwModuleInfo();
    IO_RESULT eResult = IO_RESULT_NONE;
    for (uint64_t m = 0; m < table.GetElmNum(); ++m) {
        const CJ5HwModuleInfoElm& elm = table.GetElm(m);
        const int32_t i32Type = elm.GetModuleType();
        const uint32_t ui32Id = static_cast<uint32_t>(elm.GetModuleID());

        std::array<bool, 4> abOutUse{};
        for (uint64_t c = 0; c < elm.GetOutChNum(); ++c) {
            const CJ5HwOutputChInfo& ch = elm.GetOutCh(c);
            if (ch.GetType() == 0 || ch.GetType() == kLevelOutType)
                continue;
            if (ch.GetChNo() < 0 || ch.GetChNo() > 3)
                return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
            abOutUse[static_cast<size_t>(ch.GetChNo())] = true;
        }
        std::array<bool, 8> abInUse{};
        std::array<uint32_t, 8> aui32Mode{};
        const bool bGen1 = i32Type >= 0x20001 && i32Type <= 0x20003;
        for (uint64_t c = 0; c < elm.GetInpChNum(0); ++c) {
            const CJ5HwInputChInfo& ch = elm.GetInpCh(c);
            if (ch.GetType() == 0)
                continue;
            if (ch.GetChNo() < 0 || ch.GetChNo() > 7)
                return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
            const size_t k = static_cast<size_t>(ch.GetChNo());
            abInUse[k] = true;
            // The first generation has no IEPE supply: its inputs take such a sensor as AC volts.
            aui32Mode[k] = bGen1 && ch.GetType() == kIepeType ? 1u : static_cast<uint32_t>(ch.GetType());
        }

        bool bOk = true;
        switch (i32Type) {
        case 0x20001:
        case 0x20002:
        case 0x20101:
        case 0x20102:
            bOk = dev.SetChUse54(ui32Id, abOutUse[0], abOutUse[1], abOutUse[2], abOutUse[3], &eResult) &&
                  dev.SetInChModeLow(ui32Id, aui32Mode[0], aui32Mode[1], aui32Mode[2], aui32Mode[3],
                                     &eResult) &&
                  dev.SetInChUse4(ui32Id, abInUse[0], abInUse[1], abInUse[2], abInUse[3], &eResult) &&
                  dev.SetOutFc(ui32Id, m_eOutFc, &eResult);
            break;
        case 0x20003:
            bOk = dev.SetInChMode8(ui32Id, aui32Mode[0], aui32Mode[1], aui32Mode[2], aui32Mode[3],
                                   aui32Mode[4], aui32Mode[5], aui32Mode[6], aui32Mode[7], &eResult) &&
                  dev.SetInChUse8(ui32Id, abInUse[0], abInUse[1], abInUse[2], abInUse[3], abInUse[4],
                                  abInUse[5], abInUse[6], abInUse[7], &eResult);
            break;
        case 0x20103:
            bOk = dev.SetInChModeLow(ui32Id, aui32Mode[0], aui32Mode[1], aui32Mode[2], aui32Mode[3],
                                     &eResult) &&
                  dev.SetInChModeHigh(ui32Id, aui32Mode[4], aui32Mode[5], aui32Mode[6], aui32Mode[7],
                                      &eResult) &&
                  dev.SetInChUse4(ui32Id, abInUse[0], abInUse[1], abInUse[2], abInUse[3], &eResult) &&
                  dev.SetChUse54(ui32Id, abInUse[4], abInUse[5], abInUse[6], abInUse[7], &eResult);
            break;
        case 0x20201:
        case 0x20202:
        case 0x20301:
        case 0x20302:
            bOk = dev.SetChUse54(ui32Id, abOutUse[0], abOutUse[1], abOutUse[2], abOutUse[3], &eResult) &&
                  dev.SetInChModeLow(ui32Id, aui32Mode[0], aui32Mode[1], aui32Mode[2], aui32Mode[3],
                                     &eResult) &&
                  dev.SetInChUse4(ui32Id, abInUse[0], abInUse[1], abInUse[2], abInUse[3], &eResult) &&
                  dev.SetCfgBits14(ui32Id, 1, &eResult) && dev.SetCfgBits12(ui32Id, 1, &eResult) &&
                  dev.SetOutFc(ui32Id, m_eOutFc, &eResult) && dev.SetInLpf(ui32Id, m_eInLpf, &eResult);
            break;
        case 0x20203:
        case 0x20303:
            bOk = dev.SetInChModeLow(ui32Id, aui32Mode[0], aui32Mode[1], aui32Mode[2], aui32Mode[3],
                                     &eResult) &&
                  dev.SetInChModeHigh(ui32Id, aui32Mode[4], aui32Mode[5], aui32Mode[6], aui32Mode[7],
                                      &eResult) &&
                  dev.SetInChUse4(ui32Id, abInUse[0], abInUse[1], abInUse[2], abInUse[3], &eResult) &&
                  dev.SetChUse54(ui32Id, abInUse[4], abInUse[5], abInUse[6], abInUse[7], &eResult) &&
                  dev.SetCfgBits12(ui32Id, 1, &eResult) && dev.SetInLpf(ui32Id, m_eInLpf, &eResult);
            break;
        default:
            return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
        }
        if (!bOk)
            return ReportIoResult(peResult, eResult);
    }
    // An emulator that cannot take the table would loop frames through channels it does not
    // know.
    if (dev.GetEmulation() && !dev.SetEmuChInfo(table))
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::SetInLpfAll(IN_LPF eInLpf, IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, true);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    m_eInLpf = eInLpf;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::SetOutFcAll(FC_HW eFc, IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, true);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    m_eOutFc = eFc;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

bool CJ5HwDevCtrl::EnableOutput(IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, false);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    return LclSetOutputRyAll(true, peResult);
}

bool CJ5HwDevCtrl::DisableOutput(IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(false, false);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    return LclSetOutputRyAll(false, peResult);
}

bool CJ5HwDevCtrl::SetLevelOutData(unsigned int uiModuleId, unsigned int uiCh, unsigned short usLevel,
                                   IO_RESULT* peResult)
{
    const IO_RESULT eCheck = LclCheckState(true, false);
    if (eCheck != IO_RESULT_SUCCESS)
        return ReportIoResult(peResult, eCheck);
    return GetDevIo().SetLevelOut(uiModuleId, uiCh, usLevel, peResult);
}

bool CJ5HwDevCtrl::LclSetOutputRyAll(bool bOn, IO_RESULT* peResult)
{
    CDevIo& dev = GetDevIo();
    const CJ5HwModuleInfo& table = GetHwModuleInfo();
    for (uint64_t m = 0; m < table.GetElmNum(); ++m)
        if (!dev.SetOutputRy(static_cast<uint32_t>(table.GetElm(m).GetModuleID()), bOn, peResult))
            return false;
    return ReportIoResult(peResult, IO_RESULT_SUCCESS);
}

CJ5HwDevCtrl::IO_RESULT CJ5HwDevCtrl::LclCheckState(bool bIrreg, bool bBusy) const
{
    if (!GetDevIo().IsOpen())
        return IO_RESULT_NOT_RESERVED;
    if (bIrreg && IsIrregStop(nullptr))
        return IO_RESULT_IRREG_STOP;
    if (bBusy && IsRealIoBusy())
        return IO_RESULT_REAL_IO_BUSY;
    return IO_RESULT_SUCCESS;
}

void CJ5HwDevCtrl::LclClearRunState(DRV_STAT eDrvStat)
{
    m_bRealIoBusy.store(false);
    m_eIrregStop.store(DEV_IRREG_STOP_NONE);
    m_bOpeBegin = false;
    m_uipFrameNum = 0;
    m_uipFramePoint = 0;
    m_uipPreWriteFrameNum = 0;
    m_bRepeat = false;
    m_ui64OutBufSamples.store(0);
    m_ui64InBufSamples = 0;
    m_uipNextOutFrame = 0;
    m_uipNextInFrame = 0;
    m_bPause.store(false);
    m_bStop.store(false);
    m_bSilence.store(false);
    m_eDrvStat.store(eDrvStat);
    m_eOutFc = FC_HW_NONE;
    m_eInLpf = IN_LPF_NONE;
}

void CJ5HwDevCtrl::LclClearDisconnectMap()
{
    std::lock_guard<std::mutex> lock(m_mtxDisconnect);
    m_mapDisconnect.clear();
    m_vctDisconnectModule.clear();
}

void CJ5HwDevCtrl::LclResetOwnEvents()
{
    for (auto& ev : m_aEvent)
        (void)te::ResetEvent(ev.get());
}
