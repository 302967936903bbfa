#pragma once

namespace j5_plus::j5_hw {

class CDevIo;
class CJ5HwModuleInfo;
class CJ5HwRmtInfo;

// The process-wide board objects, shared by every board object of the process: the device
// layer (on this platform's kernel-driver port; the emulator when a board object asks for it),
// the board module table and the remote-contact table. They are made together at the first use of any of
// them, in that order, and live until the process ends.
CDevIo& GetDevIo();
CJ5HwModuleInfo& GetHwModuleInfo();
CJ5HwRmtInfo& GetHwRmtInfo();

}  // namespace j5_plus::j5_hw
