// Board information queries of the board object: module configuration, versions, TEDS and
// the response delay.

#include "com_system/com_module_info.h"
#include "com_system/com_teds_data.h"
#include "j5_hw/dev_access_private.h"
#include "j5_hw/dev_io.h"
#include "j5_hw/dev_io_global.h"
#include "j5_hw/j5_hw_dev_ctrl.h"
#include "j5_hw/j5_hw_dev_ctrl_private.h"
#include "j5_hw/j5_hw_module_info.h"

#include <string>
#include <utility>

using j5_plus::j5_hw::CJ5HwDevCtrl;
using namespace j5_plus::j5_hw::j5_hw_const_def;

template <typename Query>
bool CJ5HwDevCtrl::LclQueryOnOwnOpening(const char* pszOpe, IO_RESULT* peResult, Query&& fnQuery)
{
    const std::string strHead = std::string("CJ5HwDevCtrl::") + pszOpe + " ";
    CDevIo& dev = GetDevIo();
    if (dev.IsOpen()) {
        J5_DEV_CTRL_ERROR(strHead + "デバイスの確保済み errno:");
        return ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
    }
    IO_RESULT eResult = IO_RESULT_NONE;
    if (!dev.Open(&eResult)) {
        J5_DEV_CTRL_ERROR(strHead + "デバイスの確保失敗 errno:");
        return ReportIoResult(peResult, eResult);
    }
    IO_RESULT eFirst = IO_RESULT_SUCCESS;
    if (!dev.IsOpen()) {
        J5_DEV_CTRL_ERROR(strHead + "デバイスの未確保 errno:");
        eFirst = IO_RESULT_NOT_RESERVED;
    } else if (!dev.InitDevice(&eResult)) {
        J5_DEV_CTRL_ERROR(strHead + "デバイスの初期化失敗 errno:");
        eFirst = eResult;
    } else if (!fnQuery(&eResult)) {
        eFirst = eResult;
    }
    // The board is released whatever happened, so that it never stays reserved by a query.
    IO_RESULT eClose = IO_RESULT_NONE;
    if (!dev.Close(&eClose)) {
        J5_DEV_CTRL_ERROR(strHead + "デバイスの解放失敗 errno:");
        if (eFirst == IO_RESULT_SUCCESS)
            eFirst = eClose != IO_RESULT_SUCCESS ? eClose : IO_RESULT_OPE_ERR;
    }
    return ReportIoResult(peResult, eFirst);
}

bool CJ5HwDevCtrl::GetModuleInfo(com_system::CComModuleInfo* pModuleInfo, std::string* pstrDrvVer,
                                 unsigned int* puiIfVer, std::vector<unsigned int>* pvctFpgaVer,
                                 IO_RESULT* peResult)
{
    return LclQueryOnOwnOpening("GetModuleInfo", peResult, [&](IO_RESULT* peStep) {
        CDevIo& dev = GetDevIo();
        std::string strDrvVer;
        uint32_t ui32IfVer = 0;
        if (!dev.GetVersion(&strDrvVer, &ui32IfVer, peStep)) {
            J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::GetModuleInfo ドライバとIFボードのバージョン取得失敗 errno:");
            return false;
        }
        com_system::CComModuleInfo scratch;
        int32_t i32RmtModuleId = -1;
        if (!dev.GetModuleConfig(&scratch, &i32RmtModuleId, peStep)) {
            J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::GetModuleInfo モジュール構成の取得失敗 errno:");
            return false;
        }
        std::vector<unsigned int> vctFpgaVer;
        if (pvctFpgaVer != nullptr) {
            for (uint64_t m = 0; m < scratch.GetElmNum(); ++m) {
                uint32_t ui32Ver = 0;
                if (!dev.GetFpgaVersion(static_cast<uint32_t>(scratch[m].GetModuleID()), &ui32Ver, peStep)) {
                    J5_DEV_CTRL_ERROR(
                        "CJ5HwDevCtrl::GetModuleInfo 入出力/入力ボードのFPGAバージョン取得失敗 errno:");
                    return false;
                }
                vctFpgaVer.push_back(ui32Ver);
            }
        }
        if (pModuleInfo != nullptr)
            *pModuleInfo = std::move(scratch);
        if (pstrDrvVer != nullptr)
            *pstrDrvVer = std::move(strDrvVer);
        if (puiIfVer != nullptr)
            *puiIfVer = ui32IfVer;
        if (pvctFpgaVer != nullptr)
            *pvctFpgaVer = std::move(vctFpgaVer);
        return true;
    });
}

bool CJ5HwDevCtrl::GetTedsData(unsigned int uiModuleId, unsigned int uiCh, com_system::CComTedsDataElm* pTeds,
                               IO_RESULT* peResult)
{
    if (pTeds == nullptr)
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    return LclQueryOnOwnOpening("GetTedsData", peResult, [&](IO_RESULT* peStep) {
        CDevIo& dev = GetDevIo();
        if (!dev.InitDeviceForTeds(peStep)) {
            J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::GetTedsData TEDS 用デバイスの初期化失敗 errno:");
            return false;
        }
        com_system::CComTedsDataElm scratch;
        if (!dev.GetTedsData(uiModuleId, uiCh, &scratch, peStep)) {
            J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::GetTedsData TEDS データの取得失敗 errno:");
            return false;
        }
        *pTeds = scratch;
        return true;
    });
}

bool CJ5HwDevCtrl::GetTedsDataList(const UintArray& aModuleId, const UintArray& aCh,
                                   com_system::CComTedsDataInfo* pList, IO_RESULT* peResult)
{
    if (pList == nullptr || aModuleId.GetNum() != aCh.GetNum())
        return ReportIoResult(peResult, IO_RESULT_INVALID_ARG);
    return LclQueryOnOwnOpening("GetTedsDataList", peResult, [&](IO_RESULT* peStep) {
        CDevIo& dev = GetDevIo();
        if (!dev.InitDeviceForTeds(peStep)) {
            J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::GetTedsDataList TEDS 用デバイスの初期化失敗 errno:");
            return false;
        }
        pList->DeleteAll();
        for (uint64_t i = 0; i < aModuleId.GetNum(); ++i) {
            com_system::CComTedsDataElm teds;
            if (!dev.GetTedsData(aModuleId[i], aCh[i], &teds, nullptr)) {
                J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::GetTedsDataList TEDS データの取得失敗 errno:");
                continue;  // a channel that does not answer is left out; the others still count
            }
            pList->Add(std::move(teds));
        }
        return true;
    });
}

size_t CJ5HwDevCtrl::GetRespDelay(IO_RESULT* peResult) const
{
    CDevIo& dev = GetDevIo();
    if (!dev.IsOpen()) {
        J5_DEV_CTRL_ERROR("CJ5HwDevCtrl::GetRespDelay デバイスの未確保 errno:");
        (void)ReportIoResult(peResult, IO_RESULT_NOT_RESERVED);
        return 0;
    }
    return dev.GetRespDelay(static_cast<uint32_t>(GetHwModuleInfo().GetGeneration()), peResult);
}

bool CJ5HwDevCtrl::CheckDriverVersion() const
{
    uint32_t ui32DrvVer = 0;
    GetDevIo().GetDriverVersionString(nullptr, &ui32DrvVer, nullptr, nullptr);
    return ui32DrvVer >= sm_ui32AvailableDrvVer;
}

void CJ5HwDevCtrl::GetDriverVersionString(std::string* pstrDrvVer, unsigned int* puiDrvVer,
                                          std::string* pstrIfVer, unsigned int* puiIfVer) const
{
    GetDevIo().GetDriverVersionString(pstrDrvVer, puiDrvVer, pstrIfVer, puiIfVer);
}
