#pragma once

#include "com_def/comdef_system_const.h"
#include "j5_hw/dev_access_base.h"
#include "j5_hw/j5_hw_const_def.h"

#include <array>
#include <cstdint>
#include <string>

// The request records of the board's kernel driver (first and second board generation), byte
// by byte in little-endian order, and its control codes.
namespace j5_plus::j5_hw::dev_access_1st2nd_record {

// Device type 0x8000, buffered transfer, any access, function numbers from 0x801 upward.
constexpr uint32_t IoCtlCode(uint32_t ui32Function)
{
    return 0x80002004u + 4u * (ui32Function - 0x801u);
}

enum IOCTL_CODE : uint32_t {
    IOCTL_INITIALIZE = IoCtlCode(0x801),
    IOCTL_GET_STATUS = IoCtlCode(0x802),
    IOCTL_SET_SAMP_FREQ = IoCtlCode(0x803),
    IOCTL_EXT_IO_RESET = IoCtlCode(0x804),  // with one byte of input
    IOCTL_ASSERT_FAULT = IoCtlCode(0x804),  // the same code without input
    IOCTL_CLEAR_FAULT = IoCtlCode(0x806),
    IOCTL_CTRL_INTERRUPT = IoCtlCode(0x807),
    IOCTL_ENABLE_EVENT = IoCtlCode(0x808),
    IOCTL_SEND_CMD = IoCtlCode(0x809),
    IOCTL_RECV_CMD = IoCtlCode(0x80A),
    IOCTL_SET_DMA_INFO = IoCtlCode(0x80B),
    IOCTL_CLEAR_DMA_BUF = IoCtlCode(0x80C),
    IOCTL_START_DMA = IoCtlCode(0x80D),
    IOCTL_STOP_DMA = IoCtlCode(0x80E),
    IOCTL_FLUSH_DMA_OUT_BUF = IoCtlCode(0x80F),
    IOCTL_FLUSH_DMA_INP_BUF = IoCtlCode(0x810),
    IOCTL_GET_DMA_OUT_FRAME_CNT_EX = IoCtlCode(0x815),
    IOCTL_GET_DMA_INP_FRAME_CNT_EX = IoCtlCode(0x816),
    IOCTL_NOTIFY_FINISH_TRANSMIT = IoCtlCode(0x817),
    IOCTL_NOTIFY_FINISH_RECEIVE = IoCtlCode(0x818),
    IOCTL_START_TIMER = IoCtlCode(0x81B),
    IOCTL_STOP_TIMER = IoCtlCode(0x81C),
    IOCTL_WDT_ENABLE = IoCtlCode(0x821),
    IOCTL_WDT_DISABLE = IoCtlCode(0x822),
    IOCTL_WDT_WRITE = IoCtlCode(0x823),
    IOCTL_WDT_GET_STATUS = IoCtlCode(0x824),
    IOCTL_GET_VERSION = IoCtlCode(0x825),
    IOCTL_MMAP = IoCtlCode(0x826),
    IOCTL_MUNMAP = IoCtlCode(0x827),
};

inline constexpr size_t STATUS_RECORD_SIZE = 16;
inline constexpr size_t DMA_INFO_RECORD_SIZE = 52;
inline constexpr size_t FRAME_COUNT_RECORD_SIZE = 8;
inline constexpr size_t VERSION_RECORD_SIZE = 40;
inline constexpr size_t VERSION_TEXT_UNITS = 18;  // UTF-16 units of the version text field
inline constexpr size_t MAP_RECORD_SIZE = 24;
inline constexpr size_t UNMAP_RECORD_SIZE = 16;

using StatusRecord = std::array<uint8_t, STATUS_RECORD_SIZE>;
using DmaInfoRecord = std::array<uint8_t, DMA_INFO_RECORD_SIZE>;
using FrameCountRecord = std::array<uint8_t, FRAME_COUNT_RECORD_SIZE>;
using VersionRecord = std::array<uint8_t, VERSION_RECORD_SIZE>;
using MapRecord = std::array<uint8_t, MAP_RECORD_SIZE>;
using UnmapRecord = std::array<uint8_t, UNMAP_RECORD_SIZE>;
// The 32-bit inputs and answers (rate code, command word, frame index, timer period, the
// response word and the passed-back answers).
using WordRecord = std::array<uint8_t, 4>;

WordRecord EncodeWord(uint32_t ui32Value);
uint32_t DecodeWord(const WordRecord& rec);

// The set-up record; the reserved bytes 9 to 11 stay 0.
DmaInfoRecord EncodeDmaInfo(const DMA_INFO& info);

// The irregular-stop reason of a status record, the first rule that applies: output underrun
// (byte 12) 21; input overrun (byte 13) 22; the lowest set error bit n of 1 to 16 gives n (bit
// 0 is ignored); fault bits 0, 4, 8, 12 give 17, 18, 19, 20; otherwise 0.
j5_hw_const_def::DEV_IRREG_STOP DecodeStatusReason(const StatusRecord& rec);
// Byte 15: the DMA runs.
bool DecodeStatusDmaRunning(const StatusRecord& rec);

// Frames the board has transferred (offset 0) and frames the controller has reported (offset 4).
void DecodeFrameCount(const FrameCountRecord& rec, uint32_t* pui32Transferred, uint32_t* pui32Reported);

// The version text (UTF-16 up to its terminator or the end of its 36 bytes) in UTF-8, and the
// interface-board number at offset 36. False, writing nothing, when the text is not valid
// UTF-16 (an unpaired surrogate).
bool DecodeVersion(const VersionRecord& rec, std::string* pstrText, uint32_t* pui32Number);

// Ring addresses in the calling process: input at offset 0, output at offset 12.
void DecodeMap(const MapRecord& rec, uint64_t* pui64InpAddr, uint64_t* pui64OutAddr);
UnmapRecord EncodeUnmap(uint64_t ui64InpAddr, uint64_t ui64OutAddr);

// The driver's rate code of a sampling-frequency code; false for a code the driver does not
// serve (only 51200 to 5120 Hz, codes 4 to 11).
bool ConvFsampToDrvRate(com_def::comdefsystemconst::FSAMP eFsamp, uint32_t* pui32Rate);

}  // namespace j5_plus::j5_hw::dev_access_1st2nd_record
