#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The script of the emulator panel: timed actions on the emulated board's switches and remote
// inputs, one a line: "<time in ms> <action> [<value>]".
//
//   estop-press, estop-release     emergency-stop switch (page byte 602, bit 0)
//   stop-press, stop-release       stop switch (page byte 602, bit 1)
//   remote-in <0..255>             all eight remote inputs (page byte 601)
//   remote-in-on <0..7>            one remote input on
//   remote-in-off <0..7>           one remote input off
//   exit                           the panel ends
//
// Times are milliseconds of the foundation clock (so `J5_TIME_SCALE` applies) from the start
// of the panel. Numbers are decimal or 0x-hexadecimal. In a file, "#" starts a comment and
// blank lines are skipped.
namespace plat_emu {

enum class PanelVerb : uint8_t {
    EStopPress,
    EStopRelease,
    StopPress,
    StopRelease,
    RemoteIn,
    RemoteInOn,
    RemoteInOff,
    Exit,
};

struct PanelAction {
    uint64_t ui64TimeMs = 0;
    PanelVerb eVerb = PanelVerb::Exit;
    uint8_t ui8Value = 0;  // the byte of `RemoteIn`, the bit of `RemoteInOn`/`RemoteInOff`
};

// Caps on outside input: a script larger than this is refused rather than read.
inline constexpr size_t kMaxScriptBytes = 1u << 20;
inline constexpr size_t kMaxScriptActions = 100000;

// Parses one action; false (with a reason) for anything malformed. A comment or blank line
// gives true with `*pbAction` false.
bool ParsePanelLine(std::string_view line, PanelAction* pAction, bool* pbAction, std::string* pError);

// Appends the actions of a script text (lines as above). False, with the line number in the
// reason and `aActions` unchanged, at the first malformed line or past the caps.
bool ParsePanelScript(std::string_view text, std::vector<PanelAction>& aActions, std::string* pError);

// Applies an action to the remote inputs and the switches as they stand (page bytes 601, 602).
void ApplyPanelAction(const PanelAction& action, uint8_t* pui8RemoteIn, uint8_t* pui8Switches);

}  // namespace plat_emu
